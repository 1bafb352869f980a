// The differences of a distance are single precision like the coordinates,
// but the squares, their sum and the root stay wide until the result is
// rounded: a distance a hair under a half stays under it.
#include "core/geometry.h"
#include "flight_fixture.h"

namespace {

TEST(DistanceWide, AHairUnderAHalfRoundsDown) {
  const float x = 0x1.8eff98p+7f;  // 199.499207, 39.4992065 from 160
  EXPECT_EQ(Distance(x, 100.25f, 160, 100), 39);
  EXPECT_EQ(Distance(160, 100, x, 100.25f), 39);
}

TEST_F(FlightTest, BoltJustUnderFortyAndAHalfAwayHitsAFighter) {
  PlaceShip(w, 3, {.type = 1});
  int p = Launch(1, 0, 0, 0, 0);
  w.ShotX[p] = 0x1.8eff98p+7f;
  w.ShotY[p] = 100.25f;
  UpdateShots(w);
  EXPECT_LT(w.ShipHealth[3], 50);
  EXPECT_EQ(w.ShotSide[p], 0);
}

}  // namespace
