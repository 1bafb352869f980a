// UpdateShips with fifty busy ships: movers, attackers and turret ships,
// each reading its current line every frame (its words are cut again only
// when the line's text changes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"

namespace {
void PlaceBusyShips(World& w) {
  for (int i = 1; i <= MaxShips; ++i) {
    w.ShipType[i] = static_cast<float>(1 + i % 10);
    w.ShipX[i] = static_cast<float>((i * 137) % 900 - 450);
    w.ShipY[i] = static_cast<float>((i * 311) % 700 - 350);
    w.ShipAngle[i] = static_cast<float>((i * 47) % 360);
    w.ShipAlleg[i] = static_cast<int16_t>(1 + i % 3);
    w.ShipHealth[i] = 100;
    w.ShipPc[i] = 1;
    w.ShipName[i] = "SHIP" + std::to_string(i);
    auto& lines = w.ShipOrders[i];
    int other = i % MaxShips + 1;
    switch (i % 3) {
      case 0:
        lines[1] = "MOVE " + std::to_string(-w.ShipX[i]) + " 300 2";
        lines[2] = "MOVE 0 -300 2";
        lines[3] = "RETURN";
        break;
      case 1:
        lines[1] = "ATTACK " + std::to_string(other) + " 4";
        lines[2] = "ATTACK Y 3 H";
        break;
      default:
        lines[1] = "MULTI Y " + std::to_string(other) + " 3 4 5 6 7 8";
        break;
    }
  }
}
}  // namespace

static void BM_UpdateShipsFiftyBusy(benchmark::State& state) {
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  PlaceBusyShips(*w);
  int frame = 0;
  for (auto _ : state) {
    UpdateShips(*w);
    // Free the projectile pool now and then so that firing keeps happening.
    if (++frame % 20 == 0)
      w->ShotSide.fill(0);
    benchmark::DoNotOptimize(w->ShipX[1]);
  }
  state.SetLabel("ns per frame");
}
BENCHMARK(BM_UpdateShipsFiftyBusy);

BENCHMARK_MAIN();
