// What keeps an author's work: the recovery mission saved whenever the
// editor is left, the notice that says how to get it back, and test flights
// that leave the tables exactly as they were.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "editor/editor.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int NoticeY = 180;
constexpr int NoticeColour = 15;
// Three seconds on entry.
constexpr int16_t AnnounceFrames = 90;

}  // namespace

const char* const RecoveryName = "EDITED";

bool SaveRecovery(const World& w, std::string& error) {
  try {
    SaveMission(w, RecoveryName);
    return true;
  } catch (const FatalError& e) {
    error = e.message;
    return false;
  }
}

void AnnounceRecovery(World& w) {
  w.EdNotice.clear();
  w.EdNoticeTime = 0;
  if (FindFile(MissionFileName(RecoveryName), 32).empty())
    return;
  w.EdNotice = "LAST SESSION: F3 AND EDITED.ZMS";
  w.EdNoticeTime = AnnounceFrames;
}

void ShowRecoveryFailure(World& w, const std::string& error) {
  w.EdNotice = error + "\nNOT SAVED: ESC AGAIN LEAVES WITHOUT IT";
  w.EdNoticeTime = INT16_MAX;
}

void DrawNotice(World& w) {
  if (w.EdNoticeTime <= 0)
    return;
  // One row a line of the notice.
  int y = NoticeY;
  for (size_t from = 0; from <= w.EdNotice.size(); y += 8) {
    const size_t end = std::min(w.EdNotice.find('\n', from), w.EdNotice.size());
    DrawText(Layers::Compose, w.EdNotice.substr(from, end - from), 0, y,
             NoticeColour, TextPlain);
    from = end + 1;
  }
  // The failure stays for as long as the editor is open.
  if (w.EdNoticeTime != INT16_MAX)
    --w.EdNoticeTime;
}

void TestFlight(World& w) {
  // The flight runs on the world itself, as any mission does, and the copy
  // taken before puts every table, the selection and the view back.
  const auto before = std::make_unique<World>(w);
  try {
    RunMission(w);
    while (KeyDown(Scan::Esc) || KeyDown(Scan::F5))
      KitWait();
  } catch (const ProgramQuit&) {
    // The window was closed in flight: the editor saves what it had.
    w = *before;
    throw;
  }
  w = *before;
}
