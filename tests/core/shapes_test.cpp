/*
 * Writes small ship-shape files to a temporary folder, runs LoadShapes on them and checks either
 * the numbers stored in the world's ShapeTable or the message of the FatalError that stops the
 * load. Some tests also pass the loaded table to ShapeCorners, so the loader and the geometry code
 * must agree on where a shape ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/banks.h"
#include "core/fatal.h"
#include "core/geometry.h"
#include "core/world.h"
#include "core/world_init.h"
#include "support/temp_dir.h"

namespace {

// gtest builds a new fixture for each test, but repeated Problem calls inside one test load into
// the same world without clearing it.
class LoadShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitWorld(w); }

  // The message LoadShapes stops with, or "" when it reads the file.
  std::string Problem(const std::string& file) {
    dir.Write("CAPITOL.SHP", file);
    try {
      LoadShapes(w);
    } catch (const FatalError& e) {
      // A refused file must also carry a failing exit status, so every bad-file case checks this
      // too.
      EXPECT_NE(e.exitStatus, 0);
      return e.message;
    }
    return "";
  }

  // Nine consecutive numbers, so field f holds first + f - 1: Triangle(30) puts 38 in field 9.
  // With a positive first, no corner colour is 0, which ShapeCorners would take as the end of the
  // shape.
  static std::string Triangle(int first) {
    std::string t;
    for (int f = 0; f < 9; ++f)
      t += std::to_string(first + f) + ",";
    return t + "\n";
  }

  TempDir dir;
  World w;
};

TEST_F(LoadShapesTest, EachShapeStartsAgainAtTriangleOne) {
  // Shape 1 has three triangles, shape 2 one, shape 3 none, shape 4 two;
  // commas, blanks and line breaks all separate.
  std::string file = "3\n" + Triangle(10) + Triangle(20) + Triangle(30) + "1 " +
                     Triangle(40) + "0\r\n2," + Triangle(50) + Triangle(60) +
                     "0 0\n";
  ASSERT_EQ(Problem(file), "");
  EXPECT_EQ(w.ShapeTable[1][1][1], 10);
  EXPECT_EQ(w.ShapeTable[1][3][9], 38);
  EXPECT_EQ(w.ShapeTable[2][1][1], 40);
  EXPECT_EQ(w.ShapeTable[2][1][9], 48);
  EXPECT_EQ(w.ShapeTable[2][2][1], 0);  // beyond the count: untouched
  EXPECT_EQ(w.ShapeTable[3][1][3], 0);
  EXPECT_EQ(w.ShapeTable[4][1][1], 50);
  EXPECT_EQ(w.ShapeTable[4][2][9], 68);
  EXPECT_EQ(w.ShapeTable[1][0][1], 0);  // triangle 0 and field 0 stay 0
  EXPECT_EQ(w.ShapeTable[1][1][0], 0);

  // The counts are not passed on: ShapeCorners stops at the first triangle whose field 3 is 0, so
  // the untouched zeros after shape 2's single triangle give 1.
  ShapeTriangles tris;
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris), 3);
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 2, tris), 1);
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 3, tris), 0);
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 4, tris), 2);
}

TEST_F(LoadShapesTest, FiftyTrianglesFillTheShape) {
  std::string file = "50\n";
  for (int t = 1; t <= 50; ++t)
    file += Triangle(t);
  // The five other shapes still need their counts, even when they are empty.
  file += "0 0 0 0 0\n";
  ASSERT_EQ(Problem(file), "");
  EXPECT_EQ(w.ShapeTable[1][50][1], 50);
  EXPECT_EQ(w.ShapeTable[1][50][9], 58);
  ShapeTriangles tris;
  EXPECT_EQ(ShapeCorners(w, 160, 100, 1.0f, 0, 1, tris), 50);
}

// One triangle and five zero counts complete the six shapes, so the word after them is not read as
// a number and raises no error.
TEST_F(LoadShapesTest, NegativeNumbersAndWhatFollowsTheSixthShape) {
  ASSERT_EQ(Problem("1 -90,100,5,+90,100,6,180,-1,7 0 0 0 0 0 junk 9"), "");
  EXPECT_EQ(w.ShapeTable[1][1][1], -90);
  EXPECT_EQ(w.ShapeTable[1][1][4], 90);
  EXPECT_EQ(w.ShapeTable[1][1][8], -1);
}

// Problem is not called here, so no file gets written; a load that returned normally would leave
// the message empty and fail the comparison.
TEST_F(LoadShapesTest, AMissingFileStopsStartUp) {
  std::string message;
  try {
    LoadShapes(w);
  } catch (const FatalError& e) {
    message = e.message;
  }
  EXPECT_EQ(message, "CAPITOL.SHP: file not found");
}

TEST_F(LoadShapesTest, BadFilesAreNamedWithTheirProblem) {
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"", "CAPITOL.SHP: the file ends before the triangle count of shape 1"},
      {"0 0 0",
       "CAPITOL.SHP: the file ends before the triangle count of "
       "shape 4"},
      {"0 2 " + Triangle(1) + "1 2 3",
       "CAPITOL.SHP: the file ends in shape 2, triangle 2 (3 of its 9 "
       "numbers read)"},
      {"51\n",
       "CAPITOL.SHP: line 1: shape 1 has 51 triangles; a shape holds "
       "0 to 50"},
      {"0\n\n-1\n",
       "CAPITOL.SHP: line 3: shape 2 has -1 triangles; a shape "
       "holds 0 to 50"},
      {"1\n1,2,x3",
       "CAPITOL.SHP: line 2: \"x3\" is not a whole number (shape "
       "1, triangle 1)"},
      {"1\n1 2.5",
       "CAPITOL.SHP: line 2: \"2.5\" is not a whole number (shape "
       "1, triangle 1)"},
      {"0 0 ,,-",
       "CAPITOL.SHP: line 1: \"-\" is not a whole number (the "
       "triangle count of shape 3)"},
      {"1 40000",
       "CAPITOL.SHP: line 1: 40000 is too large for a 16-bit "
       "number (shape 1, triangle 1)"},
      {"1 99999999999999999999",
       "CAPITOL.SHP: line 1: 99999999999999999999 is too large for a 16-bit "
       "number (shape 1, triangle 1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Problem(c.file), c.message) << c.file;
  }
}

}  // namespace
