#include "core/codes.h"
#include "flight_fixture.h"

namespace {

struct LifeCase {
  int firstPicture;
  int tickBefore;
  int frames;  // frames until the slot is free again
};

class ExplosionLife : public FlightTest,
                      public ::testing::WithParamInterface<LifeCase> {};

// Two frames a picture up to picture 10, one less when the explosion starts
// in a frame in which the shared tick reaches 2.
TEST_P(ExplosionLife, LastsTwoFramesAPicture) {
  LifeCase c = GetParam();
  w.BoomTick = static_cast<int16_t>(c.tickBefore);
  w.BoomFrame[7] = static_cast<float>(c.firstPicture);
  int frames = 0;
  while (w.BoomFrame[7] != 0 && frames < 100) {
    UpdateExplosions(w);
    ++frames;
  }
  EXPECT_EQ(frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ExplosionLife,
    ::testing::Values(LifeCase{1, 0, 20}, LifeCase{4, 0, 14},
                      LifeCase{1, 1, 19}, LifeCase{4, 1, 13},
                      LifeCase{10, 0, 2}, LifeCase{10, 1, 1}));

TEST_F(FlightTest, TickCountsOneTwoAndCarriesOn) {
  for (int frame = 1; frame <= 5; ++frame) {
    UpdateExplosions(w);
    EXPECT_EQ(w.BoomTick, frame % 2) << frame;
  }
}

TEST_F(FlightTest, ExplosionStartingWhenTheTickReachesTwo) {
  w.BoomTick = 1;
  w.BoomFrame[3] = 4;
  UpdateExplosions(w);
  EXPECT_EQ(w.BoomFrame[3], 5);
  UpdateExplosions(w);
  EXPECT_EQ(w.BoomFrame[3], 5);
  UpdateExplosions(w);
  EXPECT_EQ(w.BoomFrame[3], 6);
}

TEST_F(FlightTest, FiftyExplosionsStepTogether) {
  for (int e = 1; e <= MaxBooms; ++e)
    w.BoomFrame[e] = static_cast<float>(1 + e % 10);
  UpdateExplosions(w);
  UpdateExplosions(w);
  for (int e = 1; e <= MaxBooms; ++e) {
    int was = 1 + e % 10;
    EXPECT_EQ(w.BoomFrame[e], was == 10 ? 0 : was + 1) << e;
  }
}

TEST_F(FlightTest, PictureOutsideTheBankFreesTheSlot) {
  w.BoomFrame[1] = 11;
  w.BoomFrame[2] = -3;
  w.BoomFrame[3] = 0.4f;
  w.BoomFrame[4] = 1e9f;
  w.BoomFrame[5] = 10.4f;  // rounds to picture 10: shown, then freed
  UpdateExplosions(w);
  for (int e = 1; e <= 4; ++e)
    EXPECT_EQ(w.BoomFrame[e], 0) << e;
  EXPECT_FLOAT_EQ(w.BoomFrame[5], 10.4f);
  UpdateExplosions(w);
  EXPECT_EQ(w.BoomFrame[5], 0);
}

}  // namespace

namespace {

class ExplosionPicture : public FlightTest {
 protected:
  void SetUp() override {
    FlightTest::SetUp();
    for (int k = 1; k <= 10; ++k) {
      FillPicture(w.BoomSprites, w.BoomSpriteOfs[k], 51, 60,
                  static_cast<uint8_t>(100 + k));
    }
    w.CamX = -70;
    w.CamY = 30;
    w.BoomX[4] = w.CamX;  // at the screen centre
    w.BoomY[4] = w.CamY;
  }
};

TEST_F(ExplosionPicture, BoxCornerLies25LeftAndAboveAtAnyZoom) {
  w.BoomFrame[4] = 3;
  UpdateExplosions(w);
  EXPECT_EQ(Pixel(Layers::Compose, 135, 75), 103);
  EXPECT_EQ(Pixel(Layers::Compose, 185, 134), 103);
  EXPECT_EQ(Pixel(Layers::Compose, 134, 75), 0);
  EXPECT_EQ(Pixel(Layers::Compose, 135, 74), 0);
  EXPECT_EQ(Pixel(Layers::Compose, 186, 134), 0);
  EXPECT_EQ(Pixel(Layers::Compose, 185, 135), 0);
}

TEST_F(ExplosionPicture, ZoomedAndShrunkenAboutTheBoxCentre) {
  // At zoom 0.3 the picture is 30 percent of its size around the centre of
  // the same box; a shrink of 10 at zoom 1 takes 10 percent off.
  struct Case {
    float zoom, shrink;
    int lit[2], dark[2];
  };
  for (Case c : {Case{0.3f, 0, {160, 105}, {150, 105}},
                 Case{1, 10, {139, 80}, {136, 76}}}) {
    LayerClear(Layers::Compose);
    w.Zoom = c.zoom;
    w.BoomShrink[4] = c.shrink;
    w.BoomFrame[4] = 2;
    w.BoomTick = 0;
    UpdateExplosions(w);
    EXPECT_EQ(Pixel(Layers::Compose, c.lit[0], c.lit[1]), 102) << c.zoom;
    EXPECT_EQ(Pixel(Layers::Compose, c.dark[0], c.dark[1]), 0) << c.zoom;
  }
}

TEST_F(ExplosionPicture, StartingAsTheTickReachesTwoShowsItsFirstPictureOnce) {
  w.BoomTick = 1;
  w.BoomFrame[4] = 4;
  UpdateExplosions(w);
  EXPECT_EQ(Pixel(Layers::Compose, 160, 100), 104);
  for (int frame = 0; frame < 2; ++frame) {
    LayerClear(Layers::Compose);
    UpdateExplosions(w);
    EXPECT_EQ(Pixel(Layers::Compose, 160, 100), 105) << frame;
  }
}

}  // namespace

namespace {

// Nothing clears the pools when a mission starts: what was still running at
// the end of one mission goes on in the next.
TEST_F(FlightTest, PoolsCarryOnIntoTheNextMission) {
  w.BoomFrame[5] = 3;
  w.BoomX[5] = 400;
  int p = Launch(2, 500, 500, 90, 1);
  Kit().input.held[1] = 1;  // Esc: each mission lasts one frame
  RunMission(w);
  EXPECT_EQ(w.MissionOutcome, 2);
  float x = w.ShotX[p];
  EXPECT_EQ(w.BoomFrame[5], 3);  // the shared tick reached 1
  EXPECT_NE(w.ShotSide[p], 0);
  RunMission(w);
  EXPECT_EQ(w.BoomFrame[5], 4);  // and 2 in the next mission's frame
  EXPECT_FLOAT_EQ(w.BoomX[5], 400);
  EXPECT_GT(w.ShotX[p], x);
  EXPECT_FLOAT_EQ(w.ShotTtl[p], 98);
}

}  // namespace
