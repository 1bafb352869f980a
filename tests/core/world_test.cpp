#include <gtest/gtest.h>

#include "core/startup.h"
#include "core/world.h"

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
