#include <gtest/gtest.h>

#include "core/codes.h"
#include "flight_fixture.h"

namespace {
constexpr int Esc = 1;

// Runs frames until the mission ends or the limit is reached; the number of
// frames run.
int FramesUntilOutcome(World& w, int limit) {
  int frames = 0;
  while (w.MissionOutcome == 0 && frames < limit) {
    MissionFrame(w);
    ++frames;
  }
  return frames;
}

// An objective that can never be met: its third word is neither empty nor
// "F". Both counts are set so the loop sees it open whether or not the
// objectives have been counted this frame.
void KeepAnObjectiveOpen(World& w) {
  w.Objective[1] = "DESTROY 5 X";
  w.OpenObjectives = 1;
}

TEST(RunMission, StartValuesByClass) {
  struct Case {
    int16_t playerClass;
    int16_t hull, torps;
  };
  const Case cases[] = {{1, 50, 6},
                        {2, 40, 2},
                        {3, 80, 12},
                        {4, 80, 8},
                        {7, 11, 22}};  // unknown class: kept
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    w->PlayerClass = c.playerClass;
    w->PlayerHull = 11;
    w->PlayerTorps = 22;
    w->PlayerAngle = 10;
    w->PlayerSpeed = 20;
    w->PlayerShield = 3;
    w->CamX = 500;
    w->CamY = -20;
    w->TargetSlot = 9;
    w->MissionSecs = 40;
    w->DoneCountdown = 50;
    w->KeyDelay = 30;
    Hold(Esc);
    RunMission(*w);
    EXPECT_EQ(w->PlayerHull, c.hull) << c.playerClass;
    EXPECT_EQ(w->PlayerTorps, c.torps) << c.playerClass;
    EXPECT_EQ(w->MissionOutcome, 2);
    EXPECT_EQ(w->CurrentScreen, Screen::Mission);
    // One frame ran from the start values with no flight keys held.
    EXPECT_EQ(w->PlayerAngle, 90);
    EXPECT_EQ(w->PlayerSpeed, 0);
    EXPECT_EQ(w->PlayerShield, 100);
    EXPECT_EQ(w->CamX, 0);
    EXPECT_EQ(w->CamY, 0);
    EXPECT_EQ(w->TargetSlot, 1);
    EXPECT_EQ(w->MissionSecs, 0);
    EXPECT_EQ(w->DoneCountdown, 1);  // no objectives: counting from frame 1
    EXPECT_EQ(w->KeyDelay, 29);      // not reset, only counted down
  }
}

TEST(RunMission, EndsCompletedAfterTheCountdownAndClearsTheScreen) {
  auto w = MakeFlightWorld();
  DrawPixel(Layers::Screen, 5, 5, 77);
  RunMission(*w);
  EXPECT_EQ(w->MissionOutcome, 1);
  EXPECT_EQ(w->DoneCountdown, 101);
  for (uint8_t p : Kit().layers[Layers::Screen])
    ASSERT_EQ(p, 0);
}

TEST(MissionFrame, NoOpenObjectiveCompletesAfter101Frames) {
  auto w = MakeFlightWorld();
  MissionFrame(*w);
  EXPECT_EQ(w->DoneCountdown, 1);
  EXPECT_EQ(FramesUntilOutcome(*w, 500), 100);
  EXPECT_EQ(w->MissionOutcome, 1);
}

TEST(MissionFrame, OpenObjectivesHoldTheCountdownAndTheHullEndsNothing) {
  auto w = MakeFlightWorld();
  KeepAnObjectiveOpen(*w);
  w->PlayerHull = -30;
  EXPECT_EQ(FramesUntilOutcome(*w, 300), 300);
  EXPECT_EQ(w->DoneCountdown, 0);
  EXPECT_EQ(w->MissionOutcome, 0);
}

TEST(MissionFrame, AnObjectiveOpeningAgainDoesNotStopTheCountdown) {
  auto w = MakeFlightWorld();
  MissionFrame(*w);
  KeepAnObjectiveOpen(*w);
  EXPECT_EQ(FramesUntilOutcome(*w, 500), 100);
  EXPECT_EQ(w->MissionOutcome, 1);
}

TEST(MissionFrame, EscAbandonsEvenAsTheCountdownEnds) {
  for (int escAt : {1, 50, 101}) {
    auto w = MakeFlightWorld();
    for (int f = 1; f < escAt; ++f)
      MissionFrame(*w);
    EXPECT_EQ(w->MissionOutcome, 0) << escAt;
    Hold(Esc);
    MissionFrame(*w);
    EXPECT_EQ(w->MissionOutcome, 2) << escAt;
  }
}

TEST(MissionFrame, RunsTheFrameParts) {
  auto w = MakeFlightWorld();
  KeepAnObjectiveOpen(*w);
  PlaceShip(*w, 2, {.angle = 90}, {"MOVE 1000 0 2"});
  w->StarX[1] = 100;
  w->StarZ[1] = 1;
  w->PlayerAngle = 90;
  w->PlayerSpeed = 40;
  MissionFrame(*w);
  EXPECT_NEAR(w->CamX, 4, 1e-5);
  EXPECT_NEAR(w->StarX[1], 99, 1e-5);
  EXPECT_FLOAT_EQ(w->ShipX[2], 2 * w->SinTab[90]);
}

// ---- the clock
// ------------------------------------------------------------------

TEST(FoldedClock, FoldsTheTimeOfDayAt30000Seconds) {
  struct Case {
    double timeOfDay;
    float folded;
  };
  const Case cases[] = {{100, 100},
                        {29999.75, 29999.75f},
                        {30000, 0},
                        {45000.5, 15000.5f},
                        {60000, 0},
                        {86399.5, 26399.5f},
                        {43200.1, 43200.1f - 30000.0f}};  // single precision
  for (const Case& c : cases) {
    KitReset();
    Kit().clockStart = c.timeOfDay;
    EXPECT_EQ(FoldedClock(), c.folded) << c.timeOfDay;
  }
}

TEST(RunMission, NextSecondIsTheRoundedClockPlusOne) {
  struct Case {
    double timeOfDay;
    int16_t next;
  };
  const Case cases[] = {{30100.25, 101},
                        {29999.5, 30000},  // 30000.5: even
                        {100.5, 102},
                        {90.4, 91}};
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    Kit().clockStart = c.timeOfDay;
    Hold(Esc);
    RunMission(*w);
    // The mission's single frame may have shown a picture and so moved the
    // clock by a frame; that is too little to reach the next second here.
    EXPECT_EQ(w->NextSecond, c.next) << c.timeOfDay;
  }
}
}  // namespace
