#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/trig_reference.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"

namespace {

TEST(Distance, RoundsHalvesToEvenAndNeverComesOutNegative) {
  const struct {
    float x1, y1, x2, y2;
    int out;
  } cases[] = {
      {5, 5, 5, 5, 0},
      {0, 0, 3, 4, 5},
      {3, 4, 0, 0, 5},
      {-1, -1, 2, 3, 5},
      {0, 0, 2.5f, 0, 2},
      {0, 0, 3.5f, 0, 4},
      {0, 0, 0, 32767, 32767},
      {-30000, 0, 30000, 0, 32767},
      {0, 0, 1e30f, 1e30f, 32767},
      {0, 0, std::nanf(""), 0, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Distance(c.x1, c.y1, c.x2, c.y2), c.out)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// The quick refusal of NearerThan must never disagree with the rounded
// distance: points on and a hair around every reach (halves round to even,
// so 2.5 is within 3 but 3.5 is not within 4), on the axes and off them, far
// apart, not a number and infinite, and reaches of 0, below 0 and beyond the
// 16-bit range; then random points around the hit radii the game uses.
TEST(Distance, NearerThanIsDistanceBelowTheReach) {
  const float inf = std::numeric_limits<float>::infinity();
  const float points[] = {0,          0.5f,          1,     2.5f,  3.5f,
                          39.5f,      40.5f,         41,    -2.5f, -40.5f,
                          29.999998f, 30.5f,         32767, 32768, -32769,
                          1e30f,      std::nanf(""), inf,   -inf};
  const int reaches[] = {-5, 0, 1, 2, 3, 4, 30, 40, 41, 32767, 40000};
  for (float x : points)
    for (float y : points)
      for (int reach : reaches)
        EXPECT_EQ(NearerThan(0, 0, x, y, reach), Distance(0, 0, x, y) < reach)
            << x << "," << y << " reach " << reach;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> near(-60, 60);
  for (int i = 0; i < 200000; ++i) {
    const float x1 = near(rng) + 160, y1 = near(rng) + 100;
    const float x2 = 160.25f, y2 = 100.75f;
    const int reach = static_cast<int>(rng() % 50);
    ASSERT_EQ(NearerThan(x1, y1, x2, y2, reach),
              Distance(x1, y1, x2, y2) < reach)
        << x1 << "," << y1 << " reach " << reach;
  }
}

// The listener's reach of a sound: glibc's hypotf to the bit, on the
// fractions of the reach it is given and on singles of every size.
TEST(Length, IsTheLibrarysHypotToTheBit) {
  if (!trig_reference::IsReferenceBuild())
    GTEST_SKIP() << "the reference is glibc's hypotf on x86-64";
  const auto same = [](float a, float b) {
    const float mine = Length(a, b), lib = std::hypot(a, b);
    if (std::isnan(lib))
      return std::isnan(mine);
    return std::bit_cast<uint32_t>(mine) == std::bit_cast<uint32_t>(lib);
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {
      0,   -0.0f,  1,      -1,    3,
      4,   1e-45f, 1e-38f, 1e38f, std::numeric_limits<float>::max(),
      inf, -inf,   nan};
  for (float a : specials)
    for (float b : specials)
      EXPECT_TRUE(same(a, b)) << a << " " << b;
  std::mt19937 rng(22);
  std::uniform_real_distribution<float> reach(-1.5f, 1.5f);
  for (int i = 0; i < 1000000; ++i) {
    const float a = reach(rng), b = reach(rng);
    ASSERT_TRUE(same(a, b)) << std::hexfloat << a << " " << b;
  }
  for (int i = 0; i < 1000000; ++i) {
    const float a = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    const float b = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    ASSERT_TRUE(same(a, b)) << std::hexfloat << a << " " << b;
  }
}

TEST(AngleTo, GivesScreenAnglesWithTheSpecialCases) {
  const struct {
    int x1, y1, x2, y2;
    int out;
  } cases[] = {
      {0, 0, 10, 0, 0},
      {0, 0, 0, 10, 90},
      {0, 0, -10, 0, 180},
      {0, 0, 0, -10, -90},
      {0, 0, -10, -10, 225},
      {5, 5, 5, 5, -90},
      {0, 0, 10, 10, 45},
      {0, 0, -10, 10, 135},
      {0, 0, 10, -10, -45},
      {0, 0, 10, 1, 6},
      {0, 0, 10, -1, -6},
      {0, 0, -10, 1, 174},
      {0, 0, -10, -1, 186},
      // A hair off the axis: b rounds to 0, and straight left is 180.
      {0, 0, -1000, 1, 180},
      {0, 0, -1000, -1, 180},
      {0, 0, 1000, -1, 0},
      // Degrees come from 3.14159 / 180: the true bearing, 89.49992, would
      // round to 89.
      {0, 0, 7, 802, 90},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AngleTo(c.x1, c.y1, c.x2, c.y2), c.out)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

// The bearing below the axis is the arc tangent in degrees of 3.14159 / 180
// rounded half to even, for every slope of whole numbers up to 400 away,
// with the processor's rounding and with the portable one.
TEST(AngleTo, RoundsTheArcTangentHalfToEven) {
  struct FastAgain {
    ~FastAgain() { UseFastRounding(true); }
  } again;
  for (bool fast : {true, false}) {
    UseFastRounding(fast);
    for (int dx = 1; dx <= 400; ++dx) {
      for (int dy = 1; dy <= 400; ++dy) {
        const double degrees =
            std::atan(static_cast<double>(dy) / dx) / 0.017453277777777776;
        ASSERT_EQ(AngleTo(0, 0, dx, dy),
                  static_cast<int>(RoundHalfEven(degrees)))
            << dx << ", " << dy << (fast ? " fast" : " portable");
      }
    }
  }
}

// Points further apart than 16 bits keep their true bearing instead of
// wrapping round to the opposite side.
TEST(AngleTo, FarApartPointsKeepTheirDirection) {
  EXPECT_EQ(AngleTo(-30000, 0, 30000, 0), 0);
  EXPECT_EQ(AngleTo(30000, 0, -30000, 0), 180);
  EXPECT_EQ(AngleTo(0, -30000, 0, 30000), 90);
  EXPECT_EQ(AngleTo(-30000, -30000, 30000, 30000), 45);
  EXPECT_EQ(AngleTo(-2000000000, 0, 2000000000, 1), 0);
}

class ShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitWorld(w); }

  // Triangle t of shape s: three corners of (angle, radius, colour).
  void SetTriangle(int s, int t, std::array<int16_t, 9> fields) {
    for (int f = 0; f < 9; ++f)
      w.ShapeTable[s][t][f + 1] = fields[f];
  }

  World w;
  ShapeTriangles tris;
};

TEST_F(ShapeTest, CornersArePolarAroundTheCentreAndTurnWithTheHeading) {
  SetTriangle(1, 1, {0, 100, 5, 90, 100, 6, 180, 100, 7});
  ASSERT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris), 1);
  EXPECT_EQ(tris[0].x, (std::array<int, 3>{160, 260, 160}));
  EXPECT_EQ(tris[0].y, (std::array<int, 3>{0, 100, 200}));
  EXPECT_EQ(tris[0].colour, (std::array<int, 3>{5, 6, 7}));
  EXPECT_TRUE(tris[0].drawn);

  // Heading 90: corner 1 points right; a heading below 0 counts from 360.
  ShapeCorners(w, 160, 100, 1.0f, 90, 1, tris);
  EXPECT_EQ(tris[0].x[0], 260);
  EXPECT_EQ(tris[0].y[0], 100);
  ShapeCorners(w, 160, 100, 1.0f, -90, 1, tris);
  EXPECT_EQ(tris[0].x[0], 60);
  EXPECT_EQ(tris[0].y[0], 100);

  // Zoom scales the radius.
  ShapeCorners(w, 160, 100, 0.5f, 90, 1, tris);
  EXPECT_EQ(tris[0].x[0], 210);
}

TEST_F(ShapeTest, CornerAnglesWrapOnceEachWay) {
  SetTriangle(1, 1, {150, 100, 5, -100, 100, 6, 0, 100, 7});
  ShapeCorners(w, 160, 100, 1.0f, 300, 1, tris);  // 450 -> 90: right
  EXPECT_EQ(tris[0].x[0], 260);
  EXPECT_EQ(tris[0].y[0], 100);
  ShapeCorners(w, 160, 100, 1.0f, 10, 1, tris);  // -90 -> 270: left
  EXPECT_EQ(tris[0].x[1], 60);
  EXPECT_EQ(tris[0].y[1], 100);
}

// 3.14 for pi: heading 360 is not quite heading 0, and the corners show it.
TEST_F(ShapeTest, CornersComeFromThePerDegreeTables) {
  SetTriangle(1, 1, {0, 1000, 5, 0, 10, 5, 0, 10, 5});
  ShapeCorners(w, 160, 100, 1.0f, 360, 1, tris);
  EXPECT_EQ(tris[0].x[0], 157);  // 1000 x SinTab(360) = -3.19
  ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris);
  EXPECT_EQ(tris[0].x[0], 160);
}

TEST_F(ShapeTest, OffsetsFarOutOfRangeAreFoldedIntoTheTables) {
  SetTriangle(1, 1, {1000, 100, 5, -1000, 100, 6, 280, 100, 7});
  SetTriangle(2, 1, {280, 100, 5, 80, 100, 6, 280, 100, 7});
  ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris);
  ShapeTriangle folded = tris[0];
  ShapeCorners(w, 160, 100, 1.0f, 0, 2, tris);
  EXPECT_EQ(folded.x, tris[0].x);
  EXPECT_EQ(folded.y, tris[0].y);
  // Headings far out of range fold the same way.
  const int pairs[][2] = {{1000, 280}, {-2000, 160}};
  for (const auto& pair : pairs) {
    ShapeCorners(w, 160, 100, 1.0f, pair[0], 2, tris);
    ShapeTriangle far = tris[0];
    ShapeCorners(w, 160, 100, 1.0f, pair[1], 2, tris);
    EXPECT_EQ(far.x, tris[0].x) << pair[0];
    EXPECT_EQ(far.y, tris[0].y) << pair[0];
  }
}

TEST_F(ShapeTest, TheFirstCornerColourZeroEndsTheShape) {
  SetTriangle(1, 1, {0, 10, 5, 120, 10, 5, 240, 10, 5});
  SetTriangle(1, 2, {0, 10, 0, 120, 10, 5, 240, 10, 5});
  SetTriangle(1, 3, {0, 10, 5, 120, 10, 5, 240, 10, 5});
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris), 1);

  SetTriangle(2, 1, {0, 10, 0, 120, 10, 5, 240, 10, 5});
  SetTriangle(2, 2, {0, 10, 5, 120, 10, 5, 240, 10, 5});
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 2, tris), 0);

  for (int t = 1; t <= MaxTriangles; ++t) {
    SetTriangle(3, t, {0, 10, 5, 120, 10, 5, 240, 10, 5});
  }
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 3, tris), MaxTriangles);
}

TEST_F(ShapeTest, ShapeNumbersOutsideTheTableHaveNoTriangles) {
  for (int s : {-1, 0, 7, 8, 1000}) {
    EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, s, tris), 0) << s;
  }
}

TEST_F(ShapeTest, OnlyATriangleWhollyOffScreenIsSkipped) {
  // Off to the left, the right and below: it would cover the screen, but no
  // corner is on it.
  SetTriangle(1, 1, {270, 200, 5, 90, 200, 6, 180, 200, 7});
  ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris);
  EXPECT_EQ(tris[0].x[0], -40);
  EXPECT_EQ(tris[0].x[1], 360);
  EXPECT_EQ(tris[0].y[2], 300);
  EXPECT_FALSE(tris[0].drawn);

  // A corner exactly on x = 320 or y = 200 is on screen; one further is off.
  SetTriangle(2, 1, {90, 100, 5, 270, 300, 6, 0, 300, 7});
  ShapeCorners(w, 220, 100, 1.0f, 0, 2, tris);
  EXPECT_EQ(tris[0].x[0], 320);
  EXPECT_TRUE(tris[0].drawn);
  ShapeCorners(w, 221, 100, 1.0f, 0, 2, tris);
  EXPECT_FALSE(tris[0].drawn);

  SetTriangle(3, 1, {180, 100, 5, 0, 300, 6, 270, 300, 7});
  ShapeCorners(w, 160, 100, 1.0f, 0, 3, tris);
  EXPECT_EQ(tris[0].y[0], 200);
  EXPECT_TRUE(tris[0].drawn);
  ShapeCorners(w, 160, 101, 1.0f, 0, 3, tris);
  EXPECT_FALSE(tris[0].drawn);

  // x = 0 and y = 0 are on screen, -1 is not.
  SetTriangle(4, 1, {270, 100, 5, 90, 300, 6, 180, 300, 7});
  ShapeCorners(w, 100, 100, 1.0f, 0, 4, tris);
  EXPECT_EQ(tris[0].x[0], 0);
  EXPECT_TRUE(tris[0].drawn);
  ShapeCorners(w, 99, 100, 1.0f, 0, 4, tris);
  EXPECT_FALSE(tris[0].drawn);
}

TEST_F(ShapeTest, DrawShapeFillsTheTrianglesThatReachTheScreen) {
  KitReset();
  // A small triangle around the centre, all corners colour 9.
  SetTriangle(1, 1, {0, 20, 9, 120, 20, 9, 240, 20, 9});
  DrawShape(w, 160, 100, 1.0f, 0, 1);
  EXPECT_EQ(Kit().layers[Layers::Compose][100 * ScreenW + 160], 9);
  // Only the compose layer is drawn on.
  EXPECT_EQ(Kit().layers[Layers::Screen][100 * ScreenW + 160], 0);

  // The huge triangle with every corner off screen is skipped, though it
  // would cover the centre.
  KitReset();
  SetTriangle(2, 1, {270, 200, 9, 90, 200, 9, 180, 200, 9});
  DrawShape(w, 160, 100, 1.0f, 0, 2);
  EXPECT_EQ(Kit().layers[Layers::Compose], Layer{});

  // Triangles are drawn in file order: the later one covers the earlier.
  KitReset();
  SetTriangle(3, 1, {0, 20, 9, 120, 20, 9, 240, 20, 9});
  SetTriangle(3, 2, {0, 10, 4, 120, 10, 4, 240, 10, 4});
  DrawShape(w, 160, 100, 1.0f, 0, 3);
  EXPECT_EQ(Kit().layers[Layers::Compose][100 * ScreenW + 160], 4);
  EXPECT_EQ(Kit().layers[Layers::Compose][85 * ScreenW + 160], 9);
  KitReset();
}

}  // namespace
