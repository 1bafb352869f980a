// Whole flights of fuzzed missions: the bytes are a mission file; one that
// loads is flown for 300 frames with the game's pictures and shapes, under a
// fixed pattern of keys that steers, fires bolts and torpedoes, changes
// target and asks for status reports.
#include "core/fatal.h"
#include "flight/flight.h"
#include "fuzz_support.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"

namespace {

constexpr uint64_t Frames = 300;

// Held from tick `from` to `to` of every `period` ticks.
struct Hold {
  int key;
  uint64_t period, from, to;
};

const Hold pattern[] = {
    {Scan::Up, 60, 0, 20},          {Scan::Down, 200, 150, 170},
    {Scan::Right, 90, 30, 50},      {Scan::Left, 120, 80, 95},
    {Scan::Alt, 7, 0, 2},           {Scan::Ctrl, 50, 10, 12},
    {Scan::Equals, 40, 0, 2},       {Scan::Minus, 100, 50, 52},
    {Scan::LeftShift, 150, 70, 75}, {Scan::R, 150, 72, 74},
};

void Keys(uint64_t tick) {
  KitInput& in = Kit().input;
  for (const Hold& h : pattern) {
    const uint64_t t = tick % h.period;
    in.held[h.key] = t >= h.from && t <= h.to;
  }
  if (tick >= Frames)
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
  w.Rnd.Seed(static_cast<uint32_t>(size));
  fuzz::WriteFile("F.ZMS", data, size);
  try {
    LoadMission(w, "F.ZMS");
  } catch (const FatalError&) {
    return 0;
  }
  Kit().afterTick = Keys;
  w.CurrentScreen = Screen::Mission;
  try {
    RunMission(w);
    FUZZ_CHECK(w.MissionOutcome == 1);
  } catch (const ProgramQuit&) {
  }
  return 0;
}
