// Briefings: any bytes are shown as the briefing screen shows them. A fixed
// pattern of clicks scrolls each of the three sections down and back up and
// then starts the mission, so every line read is drawn.
#include "frontend/frontend.h"
#include "fuzz_support.h"

namespace {

struct Press {
  uint64_t from, to;  // ticks during which the left button is held here
  int x, y;
};

// The down and up arrows (292..300 x 78..90 and 18..30), the three section
// buttons and START.
const Press presses[] = {
    {2, 45, 296, 84},    {46, 60, 296, 24},  {62, 63, 60, 50},
    {65, 110, 296, 84},  {112, 113, 60, 65}, {115, 160, 296, 84},
    {161, 175, 296, 24}, {180, 181, 60, 95},
};
constexpr uint64_t LastTick = 200;

void Press(uint64_t tick) {
  KitInput& in = Kit().input;
  in.left = false;
  for (const auto& p : presses) {
    if (tick >= p.from && tick <= p.to) {
      in.mouseX = p.x;
      in.mouseY = p.y;
      in.left = true;
    }
  }
  if (tick >= LastTick)
    throw ProgramQuit{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartedWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  World& w = fuzz::FreshWorld();
  Kit().afterTick = Press;
  w.MissionNo = 1;
  fuzz::WriteFile("ZORVB1.TX1", data, size);
  try {
    FUZZ_CHECK(RunBriefing(w) == 5);
  } catch (const ProgramQuit&) {
    FUZZ_CHECK(!"the pattern of clicks reaches START");
  }
  for (int section = 1; section <= 3; ++section)
    FUZZ_CHECK(w.BriefLines[section] >= 0 &&
               w.BriefLines[section] <= MaxBriefLines);
  return 0;
}
