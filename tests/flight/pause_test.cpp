#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/numbers.h"
#include "flight_fixture.h"
#include "platform/scan_codes.h"

namespace {

struct Snapshot {
  int16_t secs, countdown, msgTime, keyDelay;
  float shipX, shipY, camX, camY;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const World& w) {
  return {w.MissionSecs, w.DoneCountdown, w.MsgTime, w.KeyDelay,
          w.ShipX[2],    w.ShipY[2],      w.CamX,    w.CamY};
}

// A mission under way: a ship on its way, the player moving, a message
// showing, the clock started as the mission loop starts it.
std::unique_ptr<World> FlyingWorld() {
  auto w = MakeFlightWorld();
  LoadFont(std::string(ZORV_GAMEDATA_DIR) + "/BOX.FNT");
  PlaceShip(*w, 2, {.type = 1, .x = 300, .y = 0}, {"MOVE 3000 3000 4"});
  w->Objective[1] = "DESTROY 2";
  w->PlayerClass = 1;
  w->PlayerSpeed = 20;
  w->PlayerAngle = 90;
  w->MissionSecs = 0;
  w->NextSecond = ToInt16(FoldedClock() + 1.0f);
  return w;
}

void Turns(World& w, MissionPause& pause, int n) {
  for (int i = 0; i < n && w.MissionOutcome == 0; ++i)
    MissionTurn(w, pause);
}

// A press of P: held for one turn, then let go.
void PressP(World& w, MissionPause& pause) {
  Hold(Scan::P);
  MissionTurn(w, pause);
  Hold(Scan::P, false);
}

int LitInBand(int colour) {
  int n = 0;
  for (int y = PausedBandTop; y <= PausedBandBottom; ++y)
    for (int x = 0; x < ScreenW; ++x)
      n += Kit().layers[Layers::Screen][y * ScreenW + x] == colour;
  return n;
}

TEST(Pause, APausedMinuteMovesNeitherTheClockNorAnyShip) {
  auto w = FlyingWorld();
  MissionPause pause;
  Turns(*w, pause, 75);  // 2.5 s of play
  w->MsgText = "HELLO";
  w->MsgTime = 10;
  w->DoneCountdown = 40;
  const int16_t secsBefore = w->MissionSecs;
  EXPECT_GE(secsBefore, 2);

  PressP(*w, pause);
  EXPECT_TRUE(pause.paused);
  const Snapshot paused = Take(*w);
  const double clockAtPause = TimeOfDay();
  Turns(*w, pause, 1800);  // a minute of frames
  EXPECT_NEAR(TimeOfDay() - clockAtPause, 60.0, 0.1);
  EXPECT_EQ(Take(*w), paused);
  EXPECT_EQ(w->MissionOutcome, 0);
  EXPECT_GT(LitInBand(15), 20) << "PAUSED is shown";

  PressP(*w, pause);
  EXPECT_FALSE(pause.paused);
  // The paused minute is not counted: one second of play adds one second.
  Turns(*w, pause, 30);
  EXPECT_GE(w->MissionSecs, secsBefore);
  EXPECT_LE(w->MissionSecs, secsBefore + 2);
  EXPECT_NE(w->ShipX[2], paused.shipX);
  EXPECT_NE(w->CamX, paused.camX);
  EXPECT_GT(w->DoneCountdown, paused.countdown);
  EXPECT_EQ(LitInBand(15), 0) << "PAUSED is gone";
}

TEST(Pause, HeldPTogglesOnceAndEscStillAbandons) {
  auto w = FlyingWorld();
  MissionPause pause;
  Hold(Scan::P);
  Turns(*w, pause, 20);  // held: one press, not twenty
  EXPECT_TRUE(pause.paused);
  Hold(Scan::P, false);
  Turns(*w, pause, 5);
  EXPECT_TRUE(pause.paused);
  Hold(Scan::Esc);
  MissionTurn(*w, pause);
  EXPECT_EQ(w->MissionOutcome, 2);
}

TEST(Pause, ThePauseKeyIsPInAMissionThroughTheBindings) {
  auto w = FlyingWorld();
  FlightKeys(true);
  Kit().devices.keys[PauseKeyCode] = 1;
  ApplyKeyBindings();
  MissionPause pause;
  MissionTurn(*w, pause);
  EXPECT_TRUE(pause.paused);
  KitReset();
}

}  // namespace
