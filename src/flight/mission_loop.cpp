// The mission loop: start values, one frame of the seven frame parts in
// their fixed order, the completion countdown and Esc; and the folded clock
// that the mission clock runs on.
#include "core/numbers.h"
#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {
// Frames the countdown runs after the last objective is met.
constexpr int CompletionFrames = 100;
// The bright white of the palette.
constexpr int PausedColour = 15;

// Hull and torpedoes of each player craft class 1..4.
struct ClassStart {
  int16_t hull;
  int16_t torps;
};
constexpr ClassStart ClassStarts[5] = {
    {0, 0}, {50, 6}, {40, 2}, {80, 12}, {80, 8}};
}  // namespace

float FoldedClock() {
  // The clock is single precision, and each comparison reads the time of day
  // again, so a fold that happens between two reads is seen as it happens.
  float fold = 0;
  if (static_cast<float>(TimeOfDay()) >= 60000.0f) {
    fold = 60000.0f;
  } else if (static_cast<float>(TimeOfDay()) >= 30000.0f) {
    fold = 30000.0f;
  }
  return static_cast<float>(TimeOfDay()) - fold;
}

void MissionFrame(World& w) {
  w.Heard.flown = true;
  PlayerControls(w);
  UpdateStars(w);
  UpdateShips(w);
  UpdateShots(w);
  UpdateExplosions(w);
  DrawCockpit(w);
  CheckObjectives(w);

  if (w.DoneCountdown != 0) {
    w.DoneCountdown = ToInt16(w.DoneCountdown + 1);
    if (w.DoneCountdown > CompletionFrames)
      w.MissionOutcome = 1;
  }
  // An objective that opens again does not stop a running countdown.
  if (w.OpenObjectives == 0 && w.DoneCountdown == 0)
    w.DoneCountdown = 1;
  // Esc is tested last: held in the frame the countdown ends, it abandons.
  if (KeyDown(Scan::Esc))
    w.MissionOutcome = 2;
}

namespace {

// The frame stays as it was shown, the word on a dark band across it.
void ShowPaused() {
  const std::string word = "PAUSED";
  const int width = TextWidth(word);
  const int x = (ScreenW - width) / 2;
  DrawBox(1, x - 4, 95, x + width + 3, 106, 0);
  DrawText(1, word, x, 97, PausedColour, TextPlain);
  LayerCopy(1, 0);
}

}  // namespace

void MissionTurn(World& w, MissionPause& pause) {
  const bool held = KeyDown(Scan::P) != 0;
  const bool pressed = held && !pause.keyHeld;
  pause.keyHeld = held;
  if (pressed && !pause.paused) {
    pause.paused = true;
    pause.toNextSecond = static_cast<float>(w.NextSecond) - FoldedClock();
  } else if (pressed) {
    pause.paused = false;
    w.NextSecond = ToInt16(FoldedClock() + pause.toNextSecond);
  }
  if (!pause.paused) {
    MissionFrame(w);
    return;
  }
  ShowPaused();
  if (KeyDown(Scan::Esc))
    w.MissionOutcome = 2;
}

void RunMission(World& w) {
  w.CurrentScreen = Screen::Mission;
  w.MissionSecs = 0;
  w.MissionOutcome = 0;
  w.PlayerAngle = 90;
  w.PlayerSpeed = 0;
  w.PlayerShield = 100;
  // Any other class keeps the hull and torpedoes it had.
  if (w.PlayerClass >= 1 && w.PlayerClass <= 4) {
    w.PlayerHull = ClassStarts[w.PlayerClass].hull;
    w.PlayerTorps = ClassStarts[w.PlayerClass].torps;
  }
  w.CamX = 0;
  w.CamY = 0;
  w.Zoom = 1;
  w.TargetSlot = 1;
  w.NextSecond = ToInt16(FoldedClock() + 1.0f);
  w.DoneCountdown = 0;

  // The player's hull ends nothing: a mission ends by its objectives or Esc.
  MissionPause pause;
  struct FlightKeysOn {
    FlightKeysOn() { FlightKeys(true); }
    ~FlightKeysOn() { FlightKeys(false); }
  } flightKeys;
  while (w.MissionOutcome == 0)
    MissionTurn(w, pause);
  LayerClear(0);
}
