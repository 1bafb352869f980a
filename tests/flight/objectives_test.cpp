#include <string>

#include "flight_fixture.h"

namespace {

struct GoalCase {
  const char* line;
  float type;  // of slot 12
  int hull;    // of slot 12
  int openNow;
  const char* lineAfter;
  int openNext;
};

class Goals : public FlightTest,
              public ::testing::WithParamInterface<GoalCase> {};

// One objective line against slot 12 in a given state: what counts as open
// in this frame, what the line reads afterwards, what counts in the next.
TEST_P(Goals, MarkAndCount) {
  GoalCase c = GetParam();
  w.ShipType[12] = c.type;
  w.ShipHealth[12] = static_cast<int16_t>(c.hull);
  w.Objective[3] = c.line;
  CheckObjectives(w);
  EXPECT_EQ(w.OpenObjectives, c.openNow);
  EXPECT_EQ(w.Objective[3], c.lineAfter);
  w.OpenObjectives = 0;
  CheckObjectives(w);
  EXPECT_EQ(w.OpenObjectives, c.openNext);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Goals,
    ::testing::Values(
        // destroyed: met, still open in the frame it is met
        GoalCase{"DESTROY 12", 0, -5, 1, "DESTROY 12 F", 0},
        GoalCase{"destroy 12", 0, 0, 1, "DESTROY 12 F", 0},
        GoalCase{"DESTROY 12", 5, 50, 1, "DESTROY 12", 1},      // alive
        GoalCase{"DESTROY 12", 0, 30, 1, "DESTROY 12", 1},      // warped out
        GoalCase{"DESTROY 12", 11, 0, 1, "DESTROY 12", 1},      // placeholder
        GoalCase{"DESTROY 12 F", 5, 50, 0, "DESTROY 12 F", 0},  // met already
        GoalCase{"DESTROY 12 X", 0, -5, 1, "DESTROY 12 X", 1},  // never met
        GoalCase{"DESTROY 12 f", 0, -5, 0, "DESTROY 12 f", 0},  // split: "F"
        GoalCase{"DESTROY 12.4", 0, -5, 1, "DESTROY 12.4 F", 0},
        // left the area alive
        GoalCase{"COMPLETE 12", 0, 30, 1, "COMPLETE 12 F", 0},
        GoalCase{"Complete 12", 0, 1, 1, "COMPLETE 12 F", 0},
        GoalCase{"COMPLETE 12", 0, -5, 1, "COMPLETE 12", 1},  // destroyed
        GoalCase{"COMPLETE 12", 0, 0, 1, "COMPLETE 12", 1},   // no hull left
        GoalCase{"COMPLETE 12", 4, 30, 1, "COMPLETE 12", 1},
        GoalCase{"COMPLETE 12 YES", 0, 30, 1, "COMPLETE 12 YES", 1},
        GoalCase{"COMPLETE 12 F", 0, 30, 0, "COMPLETE 12 F", 0},
        // slot 0 is always an empty slot with no hull
        GoalCase{"DESTROY 0", 5, 50, 1, "DESTROY 0 F", 0},
        GoalCase{"DESTROY NOTHING", 5, 50, 1, "DESTROY NOTHING F", 0},
        // slots beyond the tables name no ship: never met, always open
        GoalCase{"DESTROY 51", 0, -5, 1, "DESTROY 51", 1},
        GoalCase{"DESTROY -1", 0, -5, 1, "DESTROY -1", 1},
        GoalCase{"COMPLETE 99999", 0, 30, 1, "COMPLETE 99999", 1},
        GoalCase{"DESTROY 51 F", 0, -5, 0, "DESTROY 51 F", 0},
        // anything else is no objective
        GoalCase{"", 0, -5, 0, "", 0},
        GoalCase{"KILL 12", 0, -5, 0, "KILL 12", 0},
        GoalCase{" DESTROY 12", 0, -5, 0, " DESTROY 12", 0}));

TEST_F(FlightTest, AllEmptyObjectivesLeaveNothingOpen) {
  w.OpenObjectives = 0;
  CheckObjectives(w);
  EXPECT_EQ(w.OpenObjectives, 0);
}

TEST_F(FlightTest, OpenObjectivesAreCountedAcrossLines) {
  w.ShipType[4] = 5;
  w.ShipHealth[4] = 50;
  w.Objective[1] = "DESTROY 4";
  w.Objective[7] = "COMPLETE 4";
  w.Objective[20] = "DESTROY 4";
  w.Objective[9] = "DESTROY 4 F";
  CheckObjectives(w);
  EXPECT_EQ(w.OpenObjectives, 3);
}

TEST_F(FlightTest, MetObjectiveNeverReopens) {
  w.ShipType[12] = 0;
  w.ShipHealth[12] = -1;
  w.Objective[1] = "DESTROY 12";
  CheckObjectives(w);
  w.ShipType[12] = 5;  // brought back by a later CREATE
  w.ShipHealth[12] = 50;
  w.OpenObjectives = 0;
  CheckObjectives(w);
  EXPECT_EQ(w.OpenObjectives, 0);
  EXPECT_EQ(w.Objective[1], "DESTROY 12 F");
}

TEST_F(FlightTest, CreateFiresOnceAfterItsSecond) {
  w.ShipType[14] = 11;
  w.Objective[2] = "CREATE 30 14 5";
  w.MissionSecs = 30;
  CheckObjectives(w);
  EXPECT_EQ(w.ShipType[14], 11);
  EXPECT_EQ(w.Objective[2], "CREATE 30 14 5");
  w.MissionSecs = 31;
  CheckObjectives(w);
  EXPECT_EQ(w.ShipType[14], 5);
  EXPECT_EQ(w.Objective[2], "");
  EXPECT_EQ(w.OpenObjectives, 0);
  w.ShipType[14] = 0;
  CheckObjectives(w);
  EXPECT_EQ(w.ShipType[14], 0);
}

TEST_F(FlightTest, CreateGivesTheTypeUnrounded) {
  w.Objective[1] = "CREATE -1 3 5.5";
  CheckObjectives(w);
  EXPECT_FLOAT_EQ(w.ShipType[3], 5.5f);
}

TEST_F(FlightTest, CreateOfNoSlotIsUsedUpAndChangesNothing) {
  World before = w;
  w.MissionSecs = 10;
  w.Objective[1] = "CREATE 5 51 5";
  w.Objective[2] = "CREATE 5 -3 5";
  CheckObjectives(w);
  EXPECT_EQ(w.Objective[1], "");
  EXPECT_EQ(w.Objective[2], "");
  EXPECT_EQ(w.ShipType, before.ShipType);
}

TEST_F(FlightTest, CreateBeforeDestroyInTheSameFrameIsSeenByLaterLines) {
  // Line order matters: a CREATE above the DESTROY of the same slot revives
  // it before the DESTROY line looks at it.
  w.ShipType[6] = 0;
  w.ShipHealth[6] = 0;
  w.MissionSecs = 1;
  w.Objective[1] = "CREATE 0 6 2";
  w.Objective[2] = "DESTROY 6";
  CheckObjectives(w);
  EXPECT_EQ(w.Objective[2], "DESTROY 6");
  EXPECT_EQ(w.OpenObjectives, 1);
}

}  // namespace

namespace {

TEST_F(FlightTest, MissionWithNoObjectivesCompletesAfter101Frames) {
  for (int frame = 1; frame <= 100; ++frame) {
    MissionFrame(w);
    ASSERT_EQ(w.MissionOutcome, 0) << frame;
  }
  EXPECT_EQ(w.MsgText, "MISSION COMPLETE");
  MissionFrame(w);
  EXPECT_EQ(w.MissionOutcome, 1);
}

// The whole road of one torpedo: launched with Ctrl, it homes on the target,
// destroys it, the DESTROY objective is met, the countdown runs and the
// mission ends as completed.
TEST_F(FlightTest, TorpedoRoad) {
  PlaceShip(w, 1, {.type = 1, .x = 200, .health = 30});
  w.ShipPc[1] = 1;
  w.PlayerClass = 1;
  w.Objective[1] = "DESTROY 1";
  Kit().input.held[29] = 1;  // Ctrl, for the first frame only
  uint64_t destroyedAt = 0, markedAt = 0;
  Kit().afterTick = [&](uint64_t tick) {
    Kit().input.held[29] = 0;
    if (destroyedAt == 0 && w.ShipType[1] == 0)
      destroyedAt = tick;
    if (markedAt == 0 && w.Objective[1] == "DESTROY 1 F")
      markedAt = tick;
    if (tick > 1000)
      throw ProgramQuit{};
  };
  ASSERT_NO_THROW(RunMission(w));
  Kit().afterTick = nullptr;
  EXPECT_EQ(w.MissionOutcome, 1);
  EXPECT_EQ(w.PlayerTorps, 5);
  EXPECT_EQ(w.ShipHealth[1], -5);
  // 200 units at 8 a frame, hit once within 40: the 21st frame.
  EXPECT_EQ(destroyedAt, 21u);
  // The objective is marked at the end of that frame; the hook runs before
  // it, so the mark shows from the next tick on.
  EXPECT_EQ(markedAt, destroyedAt + 1);
  // Open in the frame it was met, none open in the next: the countdown
  // starts there and passes 100 a hundred frames later.
  EXPECT_EQ(Kit().tick, destroyedAt + 101);
}

}  // namespace
