#include <gtest/gtest.h>

#include "core/codes.h"
#include "flight_fixture.h"

namespace {
int PixelAt(int x, int y) {
  return Kit().layers[Layers::Compose][y * ScreenW + x];
}

int LitPixels() {
  int n = 0;
  for (uint8_t p : Kit().layers[Layers::Compose])
    n += p != 0;
  return n;
}

void PutStar(World& w, int i, float x, float y, float z) {
  w.StarX[i] = x;
  w.StarY[i] = y;
  w.StarZ[i] = z;
}

TEST(UpdateStars, DrawsEachDepthWithItsColourAndPixels) {
  struct Case {
    float z;
    int colour;
    std::vector<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {1, 130, {{160, 100}}},
      {2, 124, {{160, 100}, {148, 92}}},
      {3, 118, {{160, 100}, {172, 92}, {148, 84}}},
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PutStar(*w, 1, 200, 125, c.z);  // lands on the screen centre
    UpdateStars(*w);
    for (auto [x, y] : c.pixels)
      EXPECT_EQ(PixelAt(x, y), c.colour) << c.z;
    EXPECT_EQ(LitPixels(), static_cast<int>(c.pixels.size()));
  }
}

TEST(UpdateStars, ZoomShrinksTheFieldAroundTheCentre) {
  auto w = MakeFlightWorld();
  w->Zoom = 0.5f;
  PutStar(*w, 1, 200, 125, 1);
  PutStar(*w, 2, 220, 135, 1);
  UpdateStars(*w);
  EXPECT_EQ(PixelAt(160, 100), 130);
  EXPECT_EQ(PixelAt(200, 120), 130);
}

TEST(UpdateStars, StandStillAtSpeedZero) {
  for (float zoom : {1.0f, 0.3f}) {
    auto w = MakeFlightWorld();
    w->Zoom = zoom;
    w->PlayerAngle = 45;
    PutStar(*w, 1, 12.5f, 0, 1);
    PutStar(*w, 2, 320, 200, 3);
    PutStar(*w, 3, 0, 50, 2);
    UpdateStars(*w);
    EXPECT_EQ(w->StarX[1], 12.5f);
    EXPECT_EQ(w->StarY[1], 0);  // exactly on the edge: stays
    EXPECT_EQ(w->StarX[2], 320);
    EXPECT_EQ(w->StarY[2], 200);
    EXPECT_EQ(w->StarX[3], 0);
    EXPECT_EQ(w->StarY[3], 50);
  }
}

TEST(UpdateStars, DrawnBeforeTheMoveAndNearerLayersMoveFaster) {
  auto w = MakeFlightWorld();
  w->PlayerSpeed = 60;
  w->PlayerAngle = 90;
  PutStar(*w, 1, 200, 125, 1);
  PutStar(*w, 2, 100, 50, 2);
  PutStar(*w, 3, 100, 50, 3);
  UpdateStars(*w);
  EXPECT_EQ(PixelAt(160, 100), 130);
  // One screen pixel is a quarter of a star unit: layer 1 moves by the
  // player's own step of 6, layers 2 and 3 by a half and a third of it.
  EXPECT_NEAR(w->StarX[1], 200 - 1.5, 1e-5);
  EXPECT_NEAR(w->StarX[2], 100 - 0.75, 1e-5);
  EXPECT_NEAR(w->StarX[3], 100 - 0.5, 1e-5);
  EXPECT_NEAR(w->StarY[1], 125 + 1.5 * w->CosTab[90], 1e-5);

  auto zoomed = MakeFlightWorld();
  zoomed->Zoom = 0.5f;
  zoomed->PlayerSpeed = 60;
  zoomed->PlayerAngle = 90;
  PutStar(*zoomed, 1, 200, 125, 1);
  UpdateStars(*zoomed);
  EXPECT_NEAR(zoomed->StarX[1], 200 - 0.75, 1e-5);
}

TEST(UpdateStars, WrapsAroundTheField) {
  struct Case {
    int16_t angle;
    float x, y;
    float wantX, wantY;
  };
  // Layer 1 at speed 60 moves 1.5 star units against the heading.
  const Case cases[] = {
      {90, 1, 100, 320, -1},   // left past 0: to 320
      {270, 319, 100, 0, -1},  // right past 320: to 0
      {0, 100, 199, -1, 0},    // down past 200: to 0
      {180, 100, 1, -1, 200},  // up past 0: to 200
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    w->PlayerSpeed = 60;
    w->PlayerAngle = c.angle;
    PutStar(*w, 1, c.x, c.y, 1);
    UpdateStars(*w);
    if (c.wantX >= 0) {
      EXPECT_EQ(w->StarX[1], c.wantX) << c.angle;
    }
    if (c.wantY >= 0) {
      EXPECT_EQ(w->StarY[1], c.wantY) << c.angle;
    }
  }
}

TEST(UpdateStars, OnlyTheFirstTwentyAndOnlyKnownDepths) {
  auto w = MakeFlightWorld();
  w->PlayerSpeed = 60;
  w->PlayerAngle = 90;
  PutStar(*w, 21, 200, 125, 1);
  PutStar(*w, 5, 200, 125, 0);  // no such depth
  UpdateStars(*w);
  EXPECT_EQ(w->StarX[21], 200);
  EXPECT_EQ(w->StarX[5], 200);
  EXPECT_EQ(LitPixels(), 0);
}

TEST(UpdateStars, PixelsOffTheLayerAreClipped) {
  auto w = MakeFlightWorld();
  // Layer 3 near the top edge: its upper pixels fall off the layer.
  PutStar(*w, 1, 200, 102, 3);  // y = 8 on screen
  UpdateStars(*w);
  EXPECT_EQ(PixelAt(160, 8), 118);
  EXPECT_EQ(PixelAt(172, 0), 118);
  EXPECT_EQ(LitPixels(), 2);
}
}  // namespace
