// Single-precision arithmetic where the game's numbers are single: sums and
// products round to float at every step, so a value that is a hair from a
// half in exact arithmetic can land on the half itself, or step past it.
#include "core/geometry.h"
#include "flight2_fixture.h"

namespace {

// 0.15 as a float is a little above 0.15, and 0.15 x 50 rounds up to the
// float just above 7.5; the hull sum keeps that hair above the half, so it
// rounds up where an exact 7.5 would go to the even neighbour.
TEST_F(FlightTest, BoltOnAHalfShieldRoundsInSinglePrecision) {
  const struct {
    int hull;
    int hullAfter;
  } cases[] = {
      {10, 3},   // -5 + 7.5000005 = 2.5000005 -> 3, not 2
      {8, 1},    // 0.5000005 -> 1: the ship survives the hit
      {42, 34},  // 34.5 exactly in float: the half goes to the even 34
  };
  for (const auto& c : cases) {
    PlaceShip(9, 1, 300, 0, 1, c.hull, 50);
    Launch(2, 300, 0, 0, 0);
    UpdateShots(w);
    EXPECT_EQ(w.ShipHealth[9], c.hullAfter) << c.hull;
    EXPECT_EQ(w.ShipType[9], 1) << c.hull;
  }
}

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
