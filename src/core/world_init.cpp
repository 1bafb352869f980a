#include "core/world_init.h"

#include <string>

#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/trig_tables.h"
#include "core/world.h"

World::World() = default;

void InitWorld(World& w) {
  w = World{};
  // 3.14 stands for pi, by the rules: SinTab(360) is about -0.0032. The
  // values are written out rather than computed, so that no library's cos
  // or sin can move a bit of them.
  w.CosTab = CosDegrees;
  w.SinTab = SinDegrees;
  for (int t = 1; t <= LastShipClass; ++t) {
    w.ClassStats[t][StatsHitRadius] = ShipClasses[t].hitRadius;
    w.ClassStats[t][StatsExplosions] = ShipClasses[t].explosions;
    w.ClassStats[t][StatsFullHull] = ShipClasses[t].fullHull;
  }
  for (int k = 1; k <= 10; ++k)
    w.BoomSpriteOfs[k] = static_cast<int16_t>((k - 1) * 1830);
  for (int k = 1; k <= 8; ++k)
    w.ShipSpriteOfs[k] = static_cast<int16_t>((k - 1) * 2317);
}

uint32_t SeedFromTime(double secondsSinceMidnight) {
  // Hundredths of a second since midnight: 0..8639999 fits the generator's
  // 24-bit state whole, so every moment of the day gives its own sequence.
  double hundredths = IntPart(secondsSinceMidnight * 100.0);
  if (!(hundredths >= 0))
    return 0;
  return static_cast<uint32_t>(hundredths) & 0xFFFFFFu;
}

std::string MissionName(int16_t campaign, int16_t mission) {
  return "C" + std::to_string(campaign) + "M" + std::to_string(mission);
}
