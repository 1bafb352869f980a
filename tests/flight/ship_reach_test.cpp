// The reach table of the ships and the one-pass test of a projectile against
// it: the packed way gives the bits of the one-ship-at-a-time way, for every
// point, not-a-number and infinities included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "flight/ship_reach.h"
#include "flight_fixture.h"

namespace {

TEST(ShipReach, HoldsTheShipsThatProjectilesCanHit) {
  auto w = MakeFlightWorld();
  struct Case {
    int slot;
    float type;
    float reach;
  };
  const Case cases[] = {
      {1, 1, 40},     {2, 8, 200}, {3, 0, 0},  // empty
      {4, 11, 0},                              // inert
      {5, 5.4f, 50},                           // rounded to its class
      {6, 0.4f, 0},                            // rounds to no class
      {10, 4.6f, 50},  // rounded up, not cut: class 5, not 4
      {11, 5.5f, 80},  // a half goes to the even class, 6
      {12, 10.6f, 0},  // rounds past the last class
      {13, 0.6f, 40},  // rounds up to class 1
      {7, 12, 0},     {8, -3, 0},  {9, std::nanf(""), 0},
      {50, 10, 70},
  };
  for (const Case& c : cases) {
    w->ShipType[c.slot] = c.type;
    w->ShipX[c.slot] = static_cast<float>(c.slot);
    w->ShipY[c.slot] = -2.0f * c.slot;
  }
  ShipReach r;
  TakeShipReach(*w, r);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(r.reach[c.slot - 1], c.reach);
    if (c.reach > 0) {
      EXPECT_EQ(r.x[c.slot - 1], c.slot + 160.0f);
      EXPECT_EQ(r.y[c.slot - 1], -2.0f * c.slot + 100);
    }
  }
  for (int lane = MaxShips; lane < ShipReach::Lanes; ++lane)
    EXPECT_EQ(r.reach[lane], 0) << "lane " << lane << " holds no ship";
}

TEST(ShipReach, WithinReachIsStrictOnBothAxes) {
  ShipReach r;
  r.x[0] = 200;
  r.y[0] = 100;
  r.reach[0] = 40;
  EXPECT_EQ(ShipsWithinReach(r, 239.99998f, 100), 1u);
  EXPECT_EQ(ShipsWithinReach(r, 240, 100), 0u);
  EXPECT_EQ(ShipsWithinReach(r, 200, 60), 0u);
  EXPECT_EQ(ShipsWithinReach(r, 161, 139), 1u);
  EXPECT_EQ(ShipsWithinReach(r, std::nanf(""), 100), 0u);
}

float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

TEST(ShipReach, PackedTestGivesTheBitsOfTheShipByShipTest) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> odd = {
      0.0f, -0.0f, inf, -inf, std::nanf(""), FromBits(1), 40.0f, -40.0f, 1e30f};
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> place(-400.0f, 400.0f);
  std::uniform_int_distribution<int> radius(0, 200), pick(0, 9);
  std::uniform_int_distribution<uint32_t> bits;
  const auto any = [&] {
    // Mostly nearby points, some of any bit pattern, some of the odd ones.
    const int k = pick(rng);
    if (k == 0)
      return FromBits(bits(rng));
    if (k == 1)
      return odd[static_cast<size_t>(pick(rng)) % odd.size()];
    return place(rng);
  };
  for (int trial = 0; trial < 20000; ++trial) {
    ShipReach r;
    for (int lane = 0; lane < MaxShips; ++lane) {
      r.x[lane] = any();
      r.y[lane] = any();
      r.reach[lane] = static_cast<float>(radius(rng) * (pick(rng) > 1));
    }
    const float x = any(), y = any();
    // Points exactly at the edge of some ship's reach.
    const float edgeX = r.x[0] + r.reach[0], edgeY = r.y[0];
    ASSERT_EQ(ShipsWithinReach(r, x, y), ShipsWithinReachPortable(r, x, y))
        << x << ", " << y;
    ASSERT_EQ(ShipsWithinReach(r, edgeX, edgeY),
              ShipsWithinReachPortable(r, edgeX, edgeY));
  }
}

}  // namespace
