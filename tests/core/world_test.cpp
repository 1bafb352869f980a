#include <gtest/gtest.h>

#include "core/world.h"
#include "core/world_init.h"

TEST(World, PerDegreeTablesUse314ForPi) {
  static World w;
  InitWorld(w);
  EXPECT_NEAR(w.SinTab[360], -0.0031853, 1e-6);
  EXPECT_NEAR(w.CosTab[90], 0.000796, 1e-6);
  EXPECT_FLOAT_EQ(w.CosTab[0], 1.0f);
  EXPECT_EQ(w.ClassStats[8][1], 200);
  EXPECT_EQ(w.ClassStats[8][2], 50);
  EXPECT_EQ(w.ClassStats[7][3], 400);
  EXPECT_EQ(w.ClassStats[11][1], 0);
  EXPECT_EQ(w.ShipSpriteOfs[8], 7 * 2317);
}

// 3.14 is taken as the decimal it is, not rounded to a single first: the
// reference values are sin and cos of d x 3.14 / 180 worked out to 40 digits,
// and a table built from a single-precision 3.14 misses several of them.
TEST(World, PerDegreeTablesRoundTheExactValuesToSingle) {
  static World w;
  InitWorld(w);
  const struct {
    int d;
    float sin, cos;
  } cases[] = {
      {6, 0.10447566549148473099f, 0.99452744322120713742f},
      {7, 0.12180786830843252903f, 0.99255369790160751702f},
      {10, 0.17356104045380673702f, 0.98482311367909722782f},
      {90, 0.99999968293183462021f, 0.00079632671073332549f},
      {180, 0.00159265291648695254f, -0.99999873172753954529f},
      {360, -0.00318530179313823899f, 0.99999492691337521121f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(w.SinTab[c.d], c.sin) << c.d;
    EXPECT_EQ(w.CosTab[c.d], c.cos) << c.d;
  }
}

TEST(World, ClassStatsHoldEveryTypesNumbers) {
  static World w;
  InitWorld(w);
  // Hit radius, explosions on destruction, full hull points of types 0..11.
  const int16_t expected[12][3] = {{0, 0, 0},     {40, 3, 50},   {40, 3, 40},
                                   {40, 3, 80},   {40, 3, 80},   {50, 5, 50},
                                   {80, 10, 200}, {90, 20, 400}, {200, 50, 840},
                                   {70, 8, 100},  {70, 8, 70},   {0, 0, 0}};
  for (int t = 0; t <= 11; ++t) {
    EXPECT_EQ(w.ClassStats[t][0], 0) << t;
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(w.ClassStats[t][c], expected[t][c - 1]) << t << "," << c;
  }
}
