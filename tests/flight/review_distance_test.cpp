// Distances are single precision: the squares, their sum and the root round
// to float at every step, so a distance a hair from a half in exact
// arithmetic can land on the half itself.
#include "core/geometry.h"
#include "flight2_fixture.h"

namespace {

// The squares, their sum and the root are single: a distance a hair under
// 39.5 comes out as 39.5 and rounds to the even 40.
TEST(DistanceSingle, SquaresSumAndRootRoundAsFloats) {
  const float x = 0x1.8eff98p+7f;  // 199.499207, 39.4992065 from 160
  EXPECT_EQ(Distance(x, 100.25f, 160, 100), 40);
  EXPECT_EQ(Distance(160, 100, x, 100.25f), 40);
}

TEST_F(FlightTest, BoltAtASingleRoundedFortyMissesAFighter) {
  PlaceShip(3, 1, 0, 0, 2, 50);
  int p = Launch(1, 0, 0, 0, 0);
  w.ShotX[p] = 0x1.8eff98p+7f;
  w.ShotY[p] = 100.25f;
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[3], 50);
  EXPECT_EQ(w.ShotSide[p], 1);
}

}  // namespace
