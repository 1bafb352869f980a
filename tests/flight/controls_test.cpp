/*
 * Sets up a flight world, holds keys and runs PlayerControls frame by frame, then checks speed,
 * heading, camera, target, shots and the status key. Keys stay held until a test releases them, so
 * repeated calls act like a key kept down. Target and launch keys share one counter, KeyDelay: it
 * is counted down first, a key acts only once it is 0, and acting sets it again. The order in
 * which keys are handled therefore decides which one wins when two are held.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/codes.h"
#include "flight_fixture.h"

namespace {
constexpr int Up = 72, Down = 80, Right = 77, Left = 75, Minus = 12,
              Equals = 13, Alt = 56, Ctrl = 29, LeftShift = 42, KeyR = 19;

// Nothing else runs between the frames, so shots neither move nor expire and KeyDelay changes only
// through PlayerControls.
void RunControls(World& w, int frames) {
  for (int f = 0; f < frames; ++f)
    PlayerControls(w);
}

TEST(PlayerControls, ClearsTheFrameLayer) {
  auto w = MakeFlightWorld();
  DrawPixel(Layers::Compose, 10, 10, 99);
  PlayerControls(*w);
  EXPECT_EQ(Kit().layers[Layers::Compose][10 * ScreenW + 10], 0);
}

TEST(PlayerControls, SpeedRisesInTwosToTheClassLimit) {
  struct Case {
    int16_t playerClass;
    int frames;
    int16_t speed;
  };
  // At two a frame, 30 frames give 60. Class 2 goes on to 80, classes 3 and 4 stop at 40, and the
  // unknown class 9 is held to 60, although 40 frames would give 80.
  const Case cases[] = {{1, 30, 60}, {1, 45, 60}, {2, 30, 60}, {2, 40, 80},
                        {2, 60, 80}, {3, 25, 40}, {4, 25, 40}, {9, 40, 60}};
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    w->PlayerClass = c.playerClass;
    Hold(Up);
    RunControls(*w, c.frames);
    EXPECT_EQ(w->PlayerSpeed, c.speed) << c.playerClass << " " << c.frames;
  }
}

TEST(PlayerControls, DownSlowsToZeroAndBothKeysHoldTheSpeed) {
  struct Case {
    int16_t before;
    bool up, down;
    int16_t after;
  };
  // Down is handled before Up. From 10 that gives 8 and then 10 again, but from 0 Down has nothing
  // to take away, so Up still gives 2.
  const Case cases[] = {{10, false, true, 8},
                        {0, false, true, 0},
                        {10, true, true, 10},
                        {0, true, true, 2},
                        {60, true, false, 60}};  // at the top: no more
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    w->PlayerSpeed = c.before;
    Hold(Up, c.up);
    Hold(Down, c.down);
    PlayerControls(*w);
    EXPECT_EQ(w->PlayerSpeed, c.after) << c.before;
  }
}

TEST(PlayerControls, TurnsByTheClassStepAndWrapsKeeping360) {
  struct Case {
    int16_t playerClass;
    int16_t before;
    bool right, left;
    int16_t after;
  };
  // The steps are 3, 5, 2 and 3 degrees for classes 1 to 4. Only a result above 360 or below 0
  // wraps: 358 + 5 = 363 becomes 3 and 2 - 5 = -3 becomes 357, while exactly 360 and exactly 0 are
  // kept.
  const Case cases[] = {
      {2, 358, true, false, 3},   {2, 2, false, true, 357},
      {1, 357, true, false, 360}, {1, 3, false, true, 0},
      {3, 90, true, false, 92},   {4, 90, false, true, 87},
      {1, 90, true, true, 90},    {1, 360, true, false, 3},
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    w->PlayerClass = c.playerClass;
    w->PlayerAngle = c.before;
    Hold(Right, c.right);
    Hold(Left, c.left);
    PlayerControls(*w);
    EXPECT_EQ(w->PlayerAngle, c.after) << c.playerClass << " " << c.before;
  }
}

TEST(PlayerControls, MovesTheCameraAlongTheHeading) {
  auto w = MakeFlightWorld();
  w->PlayerSpeed = 60;
  w->PlayerAngle = 90;
  PlayerControls(*w);
  // A frame moves the camera by a tenth of the speed, 60 / 10 = 6. Smaller y is ahead at heading
  // 0, and the table's cosine of 90 is a tiny positive number, so y falls slightly below 0.
  EXPECT_NEAR(w->CamX, 6, 1e-5);
  EXPECT_NEAR(w->CamY, -6 * w->CosTab[90], 1e-6);
  EXPECT_LT(w->CamY, 0);

  // 360 is a heading of its own: its sine is not quite 0.
  auto north = MakeFlightWorld();
  north->PlayerSpeed = 60;
  north->PlayerAngle = 360;
  PlayerControls(*north);
  EXPECT_FLOAT_EQ(north->CamX, 60 * north->SinTab[360] / 10);
  EXPECT_LT(north->CamX, -0.01f);
  EXPECT_NEAR(north->CamY, -6, 1e-4);
}

// ---- targets
// -----------------------------------------------------------------

struct TargetCase {
  std::vector<int> ships;  // slots holding a ship; 9 holds a placeholder
  int16_t before;
  bool minus, equals;
  int16_t after;
};

class TargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTest, StepsThroughShipsSkippingEmptyAndPlaceholders) {
  auto w = MakeFlightWorld();
  const TargetCase& c = GetParam();
  for (int s : c.ships)
    w->ShipType[s] = 2;
  w->ShipType[9] = 11;
  w->TargetSlot = c.before;
  Hold(Minus, c.minus);
  Hold(Equals, c.equals);
  PlayerControls(*w);
  EXPECT_EQ(w->TargetSlot, c.after);
  // The delay is set by the key press itself, even when the search finds no other ship.
  EXPECT_EQ(w->KeyDelay, 5);
}

// The two keys differ at the ends. Minus goes on from slot 50 after slot 1 and searches until it
// is back where it began. Equals stops the search after the last slot and takes slot 1, whether or
// not a ship is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetTest,
    ::testing::Values(
        TargetCase{{7}, 7, true, false, 7},  // finds itself again from 50
        TargetCase{{7}, 7, false, true, 1},  // past the last: slot 1, empty
        TargetCase{{3, 7}, 7, true, false, 3},
        TargetCase{{3, 7}, 3, true, false, 7},
        TargetCase{{3, 7}, 3, false, true, 7},
        TargetCase{{3, 10}, 10, true, false, 3},  // skips the placeholder at 9
        TargetCase{{3, 10}, 3, false, true, 10},
        TargetCase{{}, 4, true, false, 4},  // none: the target stays
        TargetCase{{}, 4, false, true, 1},
        // Both keys: minus acts, its delay stops equals.
        TargetCase{{3, 7, 12}, 7, true, true, 3},
        TargetCase{{3, 7, 12}, 3, true, true, 12},
        // Target numbers outside 1..50 stay within the tables.
        TargetCase{{3, 7}, 0, true, false, 7},
        TargetCase{{3, 7}, 99, true, false, 7},
        TargetCase{{3, 7}, 99, false, true, 1},
        TargetCase{{3, 7}, -3, false, true, 3},
        TargetCase{{50}, 51, true, false, 50}));

TEST(PlayerControls, TargetKeysWaitForTheKeyDelay) {
  auto w = MakeFlightWorld();
  w->ShipType[3] = 1;
  w->TargetSlot = 1;
  w->KeyDelay = 3;
  Hold(Equals);
  PlayerControls(*w);
  EXPECT_EQ(w->TargetSlot, 1);
  EXPECT_EQ(w->KeyDelay, 2);
  RunControls(*w, 2);  // 1, then 0 and the key acts in that frame
  EXPECT_EQ(w->TargetSlot, 3);
  EXPECT_EQ(w->KeyDelay, 5);
}

// ---- shots and torpedoes
// --------------------------------------------------------

TEST(PlayerControls, AltFiresIntoTheLowestFreeSlot) {
  auto w = MakeFlightWorld();
  // A side other than 0 marks a slot as taken, so slot 2 is the lowest free one. The shot starts
  // at the camera plus (160, 100): 10.5 + 160 = 170.5 and -4 + 100 = 96. Its speed is 30 / 10 + 8
  // = 11.
  w->ShotSide[1] = 3;
  w->ShotSide[3] = 2;
  w->CamX = 10.5f;
  w->CamY = -4;
  w->PlayerAngle = 200;
  w->PlayerSpeed = 30;
  Hold(Alt);
  PlayerControls(*w);
  EXPECT_EQ(w->ShotSide[2], 1);
  EXPECT_EQ(w->ShotX[2], 170.5f);
  EXPECT_EQ(w->ShotY[2], 96);
  EXPECT_EQ(w->ShotAngle[2], 200);
  EXPECT_EQ(w->ShotTtl[2], 100);
  EXPECT_EQ(w->ShotSpeed[2], 11);
  EXPECT_EQ(w->ShotTarget[2], 0);
  EXPECT_EQ(w->KeyDelay, 15);
}

TEST(PlayerControls, HeldAltFiresEveryFifteenFrames) {
  auto w = MakeFlightWorld();
  Hold(Alt);
  // The first shot sets the delay to 15, which reaches 0 in frame 16, and the key acts in that
  // same frame. The third shot follows in frame 31.
  RunControls(*w, 30);
  EXPECT_EQ(ShotsInFlight(*w), 2);  // frames 1 and 16
  PlayerControls(*w);
  EXPECT_EQ(ShotsInFlight(*w), 3);
}

TEST(PlayerControls, ShotSpeedIsASinglePrecisionTenth) {
  auto w = MakeFlightWorld();
  w->PlayerSpeed = 58;
  Hold(Alt);
  PlayerControls(*w);
  // Compared exactly, so the division has to be done in float; a tenth taken in another precision
  // could differ in the last bit.
  EXPECT_EQ(w->ShotSpeed[1], 58 / 10.0f + 8);
}

TEST(PlayerControls, CtrlLaunchesATorpedoAtTheTarget) {
  auto w = MakeFlightWorld();
  w->PlayerTorps = 2;
  w->TargetSlot = 6;
  Hold(Ctrl);
  PlayerControls(*w);
  EXPECT_EQ(w->ShotSide[1], 1);
  EXPECT_EQ(w->ShotTarget[1], 6);
  EXPECT_EQ(w->PlayerTorps, 1);
  EXPECT_EQ(w->KeyDelay, 15);
  // The second torpedo leaves in frame 16, when the delay of the first has run out.
  RunControls(*w, 30);
  EXPECT_EQ(w->PlayerTorps, 0);
  RunControls(*w, 30);
  EXPECT_EQ(ShotsInFlight(*w), 2);
  EXPECT_EQ(w->KeyDelay, 0);  // no torpedo left: no delay either
}

TEST(PlayerControls, NothingLaunchesWithoutAFreeSlot) {
  auto w = MakeFlightWorld();
  for (int j = 1; j <= MaxShots; ++j)
    w->ShotSide[j] = 2;
  w->PlayerTorps = 3;
  Hold(Alt);
  Hold(Ctrl);
  PlayerControls(*w);
  // A launch that finds no slot costs nothing: neither the delay nor a torpedo is used up, so the
  // key works as soon as a slot is free.
  EXPECT_EQ(w->KeyDelay, 0);
  EXPECT_EQ(w->PlayerTorps, 3);
  // Slots 51..100 are never used.
  EXPECT_EQ(w->ShotSide[51], 0);
}

TEST(PlayerControls, AltAndCtrlTogetherLaunchOnlyTheShot) {
  auto w = MakeFlightWorld();
  w->PlayerTorps = 3;
  Hold(Alt);
  Hold(Ctrl);
  PlayerControls(*w);
  EXPECT_EQ(ShotsInFlight(*w), 1);
  // Alt is handled first and its delay blocks Ctrl in the same frame. Target 0 marks a plain shot,
  // where a torpedo would carry the target's slot.
  EXPECT_EQ(w->ShotTarget[1], 0);
  EXPECT_EQ(w->PlayerTorps, 3);
}

TEST(PlayerControls, StatusKeyNeedsLeftShiftAndR) {
  auto w = MakeFlightWorld();
  Hold(KeyR);
  PlayerControls(*w);
  EXPECT_EQ(w->StatusKey, 0);
  Hold(LeftShift);
  PlayerControls(*w);
  EXPECT_EQ(w->StatusKey, 1);
  // StatusKey follows the keys anew each frame, so letting go of R clears it even with Shift still
  // held.
  Hold(KeyR, false);
  PlayerControls(*w);
  EXPECT_EQ(w->StatusKey, 0);
}
}  // namespace
