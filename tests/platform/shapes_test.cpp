/*
 * Checks the pixels that the kit's line, box, ellipse and shaded triangle calls leave on a layer.
 * A test clears the kit with KitReset, draws, then reads the layer back, either pixel by pixel or
 * as the set of lit points that Lit collects. The kit's layers are shared state, so a shape drawn
 * without a reset in between lands on top of the earlier ones. Expected pixels come from
 * hand-written sets, from a formula, or from the same shape drawn where it fits whole.
 */
#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "kit_test_util.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Colour 0 counts as not drawn, so a shape must be drawn in another colour to show up here. The
// set ignores drawing order and pixels drawn twice.
Points Lit(int layer) {
  Points p;
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x)
      if (Pixel(layer, x, y))
        p.insert({x, y});
  return p;
}

// The name becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits or underscores.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, DrawBothEndsWhicheverWayRound) {
  const LineCase& t = GetParam();
  KitReset();
  DrawLine(1, t.x1, t.y1, t.x2, t.y2, 5);
  EXPECT_EQ(Lit(1), t.expected);
  KitReset();
  // The swapped ends must give the same set, so a tie between two pixels may not depend on the
  // drawing direction. In "Shallow", x = 1 lies at y = 0.5 and x = 3 at y = 1.5; both take the
  // larger y, 1 and 2, from either end.
  DrawLine(1, t.x2, t.y2, t.x1, t.y1, 5);
  EXPECT_EQ(Lit(1), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, Lines,
    ::testing::Values(
        LineCase{"Point", 7, 8, 7, 8, {{7, 8}}},
        LineCase{"Horizontal", 3, 4, 6, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        LineCase{"Vertical", 3, 4, 3, 6, {{3, 4}, {3, 5}, {3, 6}}},
        LineCase{"Diagonal", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        LineCase{
            "Shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        LineCase{"Steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        LineCase{"OffTheLayer", -5, -1, 400, -1, {}},
        LineCase{"CutAtBothEnds", -1000, 0, 1000, 0,
                 [] {
                   Points p;
                   for (int x = 0; x < ScreenW; ++x)
                     p.insert({x, 0});
                   return p;
                 }()},
        LineCase{"CutDiagonal", -50, -50, 250, 250,
                 [] {
                   Points p;
                   // With x equal to y the line leaves through the bottom edge first, so the
                   // height is the limit and not the width.
                   for (int k = 0; k < ScreenH; ++k)
                     p.insert({k, k});
                   return p;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, LongLinesCutToTheLayerKeepTheirPixels) {
  // The part of a line on the layer is the same as that part of the line
  // through the same two ends drawn whole on a wider canvas: check it
  // against the rounding rule at each column.
  KitReset();
  DrawLine(1, -300, -20, 600, 230, 9);
  for (int x = 0; x < ScreenW; ++x) {
    const int i = x + 300;
    // The line falls 250 rows over 900 columns, and this rounds i * 250 / 900 to the nearest row
    // in whole numbers. At x = 0, i is 300 and 150900 / 1800 gives 83, so y = 63; at x = 319 y is
    // 152. The line therefore crosses every column of the layer.
    const int y = -20 + static_cast<int>((2LL * i * 250 + 900) / 1800);
    for (int py = 0; py < ScreenH; ++py)
      ASSERT_EQ(Pixel(1, x, py), py == y ? 9 : 0) << x << "," << py;
  }
}

TEST(Shapes, BoxIsFilledCornersIncludedEitherOrder) {
  KitReset();
  DrawBox(1, 12, 9, 10, 7, 4);
  EXPECT_EQ(Area(1, 10, 7, 3, 3),
            (std::vector<std::vector<int>>(3, std::vector<int>(3, 4))));
  EXPECT_EQ(ChangedOutside(1, 10, 7, 3, 3, 0), 0);
  KitReset();
  // Only columns 0 to 5 and rows 0 to 2 are on the layer, which makes the 18 pixels expected
  // below.
  DrawBox(1, -10, -10, 5, 2, 4);
  EXPECT_EQ(Lit(1).size(), 6u * 3u);
  // The width of this box does not fit in an int, so it has to be cut to the layer before any size
  // is worked out.
  DrawBox(1, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 6);
  EXPECT_EQ(Lit(1).size(), size_t{ScreenW} * ScreenH);
  EXPECT_EQ(Pixel(1, 319, 199), 6);
}

TEST(Shapes, EllipseOutline) {
  KitReset();
  DrawEllipse(1, 100, 100, 10, 10, 3);
  const Points lit = Lit(1);
  for (auto p : {std::pair{110, 100}, {90, 100}, {100, 110}, {100, 90}})
    EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(lit.count({100, 100}));
  for (auto [x, y] : lit) {
    // Rounding to a pixel can move a point by up to half a pixel on each axis, about 0.7 along the
    // diagonal, hence the band around radius 10.
    const double r = std::hypot(x - 100, y - 100);
    EXPECT_GT(r, 9.3);
    EXPECT_LT(r, 10.7);
    EXPECT_TRUE(lit.count({200 - x, y}));  // symmetric
    EXPECT_TRUE(lit.count({x, 200 - y}));
  }

  KitReset();
  DrawEllipse(1, 50, 50, 20, 5, 3);
  EXPECT_TRUE(Lit(1).count({70, 50}));
  EXPECT_TRUE(Lit(1).count({50, 45}));
  EXPECT_FALSE(Lit(1).count({50, 44}));

  KitReset();
  DrawEllipse(1, 5, 5, 0, 2, 3);  // no width: a line
  EXPECT_EQ(Lit(1), (Points{{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}));
}

TEST(Shapes, EllipseCutByTheEdges) {
  KitReset();
  DrawEllipse(1, 0, 0, 30, 30, 3);
  DrawEllipse(1, 319, 199, 30, 30, 3);
  // The layer's corners lie well inside this ellipse, so its outline passes around the whole
  // layer; the centre pixel checked below would be lit if it were filled.
  DrawEllipse(1, 160, 100, 400, 300, 3);  // all of it off the layer
  DrawEllipse(1, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 3);
  const Points lit = Lit(1);
  EXPECT_TRUE(lit.count({30, 0}));
  EXPECT_TRUE(lit.count({0, 30}));
  EXPECT_TRUE(lit.count({289, 199}));
  EXPECT_FALSE(lit.count({160, 100}));
}

TEST(Shapes, ShadedTriangleInterpolatesTheCornerColours) {
  KitReset();
  // The colour should be 10 + (x - 10) / 10 + (y - 10) / 5. At (30, 70) that is 10 + 2 + 12 = 24.
  // The long side is x + y = 120.
  DrawShadedTri(1, 10, 10, 10, 110, 10, 20, 10, 110, 30);
  EXPECT_EQ(Pixel(1, 10, 10), 10);
  EXPECT_EQ(Pixel(1, 110, 10), 20);
  EXPECT_EQ(Pixel(1, 10, 110), 30);
  EXPECT_NEAR(Pixel(1, 60, 10), 15, 1);
  EXPECT_NEAR(Pixel(1, 10, 60), 20, 1);
  EXPECT_NEAR(Pixel(1, 35, 35), 17.5, 1);
  EXPECT_NEAR(Pixel(1, 30, 70), 10 + 2 + 12, 1);
  EXPECT_EQ(Pixel(1, 100, 100), 0);  // beyond the long side
  EXPECT_EQ(Pixel(1, 9, 10), 0);
  // Colours rise to the right along each row and downwards in each column,
  // and never leave the corners' range.
  for (int y = 10; y <= 110; ++y)
    for (int x = 10; x <= 110; ++x) {
      const int c = Pixel(1, x, y);
      // The corner colours start at 10, so 0 can only mean a pixel outside the triangle.
      // Neighbours are tested for 0 too, or the comparison would fail along the long side.
      if (!c)
        continue;
      EXPECT_GE(c, 10);
      EXPECT_LE(c, 30);
      if (Pixel(1, x + 1, y)) {
        EXPECT_LE(c, Pixel(1, x + 1, y));
      }
      if (Pixel(1, x, y + 1)) {
        EXPECT_LE(c, Pixel(1, x, y + 1));
      }
    }
}

TEST(Shapes, ThinAndFlatTrianglesShow) {
  KitReset();
  DrawShadedTri(1, 5, 5, 40, 5, 5, 40, 5, 5, 40);  // a point
  EXPECT_EQ(Lit(1), (Points{{5, 5}}));
  EXPECT_EQ(Pixel(1, 5, 5), 40);
  KitReset();
  DrawShadedTri(1, 260, 18, 91, 260, 22, 81, 260, 20, 76);  // an empty gauge
  EXPECT_EQ(Lit(1).size(), 5u);
  KitReset();
  // The corner at x = 2 lies between the other two, and its colour 99 must not show: the row runs
  // evenly from 10 to 14.
  DrawShadedTri(1, 0, 0, 10, 4, 0, 14, 2, 0, 99);  // one row
  EXPECT_EQ(Area(1, 0, 0, 5, 1),
            (std::vector<std::vector<int>>{{10, 11, 12, 13, 14}}));
}

// A triangle pushed over any edge draws, of the part still on the layer,
// exactly what it draws there when whole.
TEST(Shapes, ShadedTriangleCutAtEveryEdge) {
  const int tri[9] = {0, 0, 40, 60, 15, 200, 20, 50, 120};
  KitReset();
  DrawShadedTri(1, 100 + tri[0], 60 + tri[1], tri[2], 100 + tri[3], 60 + tri[4],
                tri[5], 100 + tri[6], 60 + tri[7], tri[8]);
  // This has to be a copy, because the loop resets and redraws the same layer.
  const Layer whole = Kit().layers[1];
  // The first four shifts cross one edge each and the next two a corner. The last two leave the
  // triangle whole, the final one with its first corner exactly at (0, 0).
  const int shifts[][2] = {{-120, 0},   {200, 0},   {0, -90}, {0, 120},
                           {-130, -80}, {190, 130}, {-5, -2}, {-100, -60}};
  for (const auto& s : shifts) {
    KitReset();
    DrawShadedTri(1, 100 + s[0] + tri[0], 60 + s[1] + tri[1], tri[2],
                  100 + s[0] + tri[3], 60 + s[1] + tri[4], tri[5],
                  100 + s[0] + tri[6], 60 + s[1] + tri[7], tri[8]);
    for (int y = 0; y < ScreenH; ++y)
      for (int x = 0; x < ScreenW; ++x) {
        // Maps the pixel back to its place in the whole drawing: with a shift of -120, column 0 is
        // compared with column 120.
        const int wx = x - s[0], wy = y - s[1];
        const bool onWhole = wx >= 0 && wy >= 0 && wx < ScreenW && wy < ScreenH;
        // The whole triangle lies on the layer, so there is nothing of it
        // beyond.
        const int expected = onWhole ? whole[wy * ScreenW + wx] : 0;
        ASSERT_EQ(Pixel(1, x, y), expected) << s[0] << "," << s[1];
      }
  }
}

TEST(Shapes, HugeTrianglesFillTheLayerInRange) {
  KitReset();
  DrawShadedTri(1, -30000, -30000, 10, 30000, -30000, 20, 0, 30000, 30);
  // The spans here reach 4294967295, too wide for int, and the product of two of them overflows
  // even a signed 64-bit integer.
  DrawShadedTri(2, INT_MIN, INT_MIN, 1, INT_MAX, INT_MIN, 2, 0, INT_MAX, 3);
  for (int i = 0; i < ScreenW * ScreenH; ++i) {
    // The lower bounds also prove that no pixel was left undrawn, since that would read as 0.
    ASSERT_GE(Kit().layers[1][i], 10);
    ASSERT_LE(Kit().layers[1][i], 30);
    ASSERT_GE(Kit().layers[2][i], 1);
    ASSERT_LE(Kit().layers[2][i], 3);
  }
  DrawShadedTri(9, 0, 0, 1, 10, 0, 1, 0, 10, 1);  // no such layer
}

}  // namespace
