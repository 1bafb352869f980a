// What keeps an author's work: the recovery mission saved when the editor is
// left with a change, the notice that says how to get it back, and test flights
// that leave the tables exactly as they were.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "editor/editor.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/file_io.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int NoticeY = 180;
constexpr int NoticeColour = 15;
// Three seconds on entry.
constexpr int16_t AnnounceFrames = 90;

}  // namespace

const char* const RecoveryName = "EDITED";

namespace {

// The recovery mission as it stands on the disk, as a digest of its bytes;
// 0 when there is none, or none that can be read.
uint64_t RecoveryStamp() {
  std::string bytes;
  if (!ReadWholeFile(MissionFileName(RecoveryName), bytes))
    return 0;
  return std::hash<std::string>{}(bytes) | 1;
}

// The mission as the author made it. Where each script stands (its line and
// state) is left out: the editor itself sends a script back to its first
// line in every frame, which is no work of the author's.
std::string AuthoredText(const World& w) {
  const std::string text = MissionText(w);
  std::string kept;
  kept.reserve(text.size());
  constexpr int SlotLines = 31;
  constexpr int PlaceLine = 4 + MaxOrderLines;  // then the state
  int line = 0;
  for (size_t from = 0; from < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
    const int inSlot = line % SlotLines;
    if (line >= MaxShips * SlotLines ||
        (inSlot != PlaceLine && inSlot != PlaceLine + 1))
      kept.append(text, from, end - from);
    from = end;
  }
  return kept;
}

}  // namespace

bool SaveRecovery(const World& w, std::string& error) {
  // Leaving without a change would put an older mission (the campaign's, or
  // one just loaded) over work the author has not got back yet.
  if (AuthoredText(w) == w.EdKept)
    return true;
  // Another zorv on the same folder left a recovery that this author was
  // never shown: it is kept.
  if (RecoveryStamp() != w.EdRecoverySeen) {
    error = MissionFileName(RecoveryName) + ": ANOTHER RUN SAVED ONE";
    return false;
  }
  try {
    SaveMission(w, RecoveryName);
    return true;
  } catch (const FatalError& e) {
    error = e.message;
    return false;
  }
}

void NoteKept(World& w, const std::string& file) {
  w.EdKept = AuthoredText(w);
  if (file == MissionFileName(RecoveryName))
    w.EdRecoverySeen = RecoveryStamp();
}

void AnnounceRecovery(World& w) {
  w.EdKept = AuthoredText(w);
  w.EdRecoverySeen = RecoveryStamp();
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
