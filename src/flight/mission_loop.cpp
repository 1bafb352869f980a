// The mission loop: start values, one frame of the seven frame parts in
// their fixed order, the completion countdown and Esc; and the folded clock
// that the mission clock runs on.
#include <cmath>

#include "core/codes.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/crew.h"
#include "flight/flight.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {
// Frames the countdown runs after the last objective is met.
constexpr int CompletionFrames = 100;
// The bright white of the palette.
constexpr int PausedColour = 15;
}  // namespace

namespace {

// The clock is single precision, and each comparison reads the time of day
// again, so a fold that happens between two reads is seen as it happens.
template <typename Now>
float Fold(Now now) {
  float fold = 0;
  if (static_cast<float>(now()) >= 60000.0f) {
    fold = 60000.0f;
  } else if (static_cast<float>(now()) >= 30000.0f) {
    fold = 30000.0f;
  }
  return static_cast<float>(now()) - fold;
}

// A difference of times of day, or a time of day taken back, across
// midnight.
double AcrossMidnight(double seconds) {
  return seconds < 0 ? seconds + 86400.0 : seconds;
}

}  // namespace

float FoldedClock() {
  return Fold([] { return TimeOfDay(); });
}

float MissionClock(const World& w) {
  // Without a pause the lag is 0 and this is the folded clock to the bit.
  return Fold([&] { return AcrossMidnight(TimeOfDay() - w.ClockLag); });
}

void MissionFrame(World& w) {
  w.Heard.flown = true;
  PlayerControls(w);
  CrewControls(w);
  UpdateStars(w);
  UpdateShips(w);
  UpdateShots(w);
  UpdateExplosions(w);
  // Where the cockpit keeps the player's target valid, as it draws.
  KeepCrewTargetsValid(w);
  DrawCockpit(w);
  EndMissionFrame(w);
}

void EndMissionFrame(World& w) {
  CheckObjectives(w);

  if (w.DoneCountdown != 0) {
    w.DoneCountdown = ToInt16(w.DoneCountdown + 1);
    if (w.DoneCountdown > CompletionFrames)
      w.MissionOutcome = Outcome::Completed;
  }
  // An objective that opens again does not stop a running countdown.
  if (w.OpenObjectives == 0 && w.DoneCountdown == 0)
    w.DoneCountdown = 1;
  // Esc is tested last: held in the frame the countdown ends, it abandons.
  if (KeyDown(Scan::Esc))
    w.MissionOutcome = Outcome::Abandoned;
}

namespace {

// The frame stays as it was shown, the word on a dark band across it.
void ShowPaused() {
  const std::string word = "PAUSED";
  const int width = TextWidth(word);
  const int x = (ScreenW - width) / 2;
  DrawBox(Layers::Compose, x - 4, PausedBandTop, x + width + 3,
          PausedBandBottom, 0);
  DrawText(Layers::Compose, word, x, PausedBandTop + 2, PausedColour,
           TextPlain);
  LayerCopy(Layers::Compose, Layers::Screen);
}

}  // namespace

void MissionTurn(World& w, MissionPause& pause) {
  // One pause for all players: a crew member's P counts as the player's.
  const bool held = KeyDown(Scan::P) != 0 || CrewHoldsPause(w);
  const bool pressed = held && !pause.keyHeld;
  pause.keyHeld = held;
  if (pressed && !pause.paused) {
    pause.paused = true;
    pause.since = TimeOfDay();
  } else if (pressed) {
    pause.paused = false;
    // The time paused moves the clock's next second on by its whole
    // seconds; the fraction left over makes the mission clock run that much
    // behind, so that the seconds fall after the same frames of play as
    // without the pause.
    const double behind =
        w.ClockLag + AcrossMidnight(TimeOfDay() - pause.since);
    const double whole = std::floor(behind);
    w.NextSecond = ToInt16(w.NextSecond + whole);
    w.ClockLag = behind - whole;
  }
  if (!pause.paused) {
    MissionFrame(w);
    return;
  }
  ShowPaused();
  if (KeyDown(Scan::Esc))
    w.MissionOutcome = Outcome::Abandoned;
}

void RunMission(World& w) {
  w.CurrentScreen = Screen::Mission;
  w.MissionSecs = 0;
  w.MissionOutcome = Outcome::Running;
  w.PlayerAngle = 90;
  w.PlayerSpeed = 0;
  w.PlayerShield = 100;
  // Any other class keeps the hull and torpedoes it had.
  if (w.PlayerClass >= 1 && w.PlayerClass <= LastSmallCraft) {
    w.PlayerHull = ShipClasses[w.PlayerClass].fullHull;
    w.PlayerTorps = ShipClasses[w.PlayerClass].torpedoes;
  }
  w.CamX = 0;
  w.CamY = 0;
  w.Zoom = 1;
  w.TargetSlot = 1;
  w.NextSecond = ToInt16(FoldedClock() + 1.0f);
  w.ClockLag = 0;
  w.DoneCountdown = 0;
  w.Heard.warpFrom = {};  // the last mission's warps are over
  ClearCrew(w);           // a network game seats its crew once it runs

  MissionPause pause;
  FlyUntilOver(w, pause);
}

namespace {
// Device keys reach the game through the bindings while a mission runs.
struct FlightKeysOn {
  FlightKeysOn() { FlightKeys(true); }
  ~FlightKeysOn() { FlightKeys(false); }
  FlightKeysOn(const FlightKeysOn&) = delete;
  FlightKeysOn& operator=(const FlightKeysOn&) = delete;
};
}  // namespace

void ResumeMission(World& w, MissionPause& pause) {
  const FlightKeysOn flightKeys;
  // The frame's picture was shown, and what comes after it in the frame is
  // still to do: a paused turn tests only Esc.
  if (pause.paused) {
    if (KeyDown(Scan::Esc))
      w.MissionOutcome = Outcome::Abandoned;
  } else {
    EndMissionFrame(w);
  }
  FlyUntilOver(w, pause);
}

void FlyUntilOver(World& w, MissionPause& pause) {
  // The player's hull ends nothing: a mission ends by its objectives or Esc.
  const FlightKeysOn flightKeys;
  while (w.MissionOutcome == Outcome::Running)
    MissionTurn(w, pause);
  LayerClear(Layers::Screen);
}
