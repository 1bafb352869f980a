// One editor frame on a full mission: ships of every type and side in view,
// each with twenty order lines that the panel splits and marks, and the
// selected ship's page shown, drawn with the game's own pictures. The editor
// has no pacing of its own, so this is what bounds how fast it runs. Growth:
// the same with 10, 25 and 50 ships.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/world.h"
#include "core/world_init.h"
#include "editor/editor.h"
#include "platform/kit_internal.h"
#include "scenes.h"

namespace {

// The game as started (its pictures, font and ship shapes), with `ships`
// slots filled and the rest empty.
std::unique_ptr<World> FullMission(int ships) {
  static const Scene started = FlyTo("C1M1.ZMS", "fly_c1m1.zin", 3, 1);
  auto w = std::make_unique<World>();
  started.Restore(*w);
  for (int s = 1; s <= MaxShips; ++s) {
    w->ShipType[s] = 0;
    w->ShipPc[s] = 0;
    for (auto& line : w->ShipOrders[s])
      line.clear();
  }
  for (int s = 1; s <= ships; ++s) {
    w->ShipType[s] = static_cast<float>(1 + s % 11);
    w->ShipX[s] = static_cast<float>((s * 37) % 1000 - 500);
    w->ShipY[s] = static_cast<float>((s * 53) % 600 - 300);
    w->ShipAngle[s] = static_cast<float>((s * 29) % 360);
    w->ShipAlleg[s] = static_cast<int16_t>(1 + s % 3);
    w->ShipPc[s] = 1;
    for (int n = 1; n <= MaxOrderLines; ++n)
      w->ShipOrders[s][n] = n % 2 ? "MOVE " + std::to_string(n * 40) + " 100"
                                  : "DOCKSHIP " + std::to_string(n);
  }
  for (int n = 1; n <= MaxObjectives; ++n)
    w->Objective[n] = "DESTROY 4";
  w->Zoom = 0.3f;
  w->EdSel = 4;
  w->EdPage = 2;
  return w;
}

void BM_EditorFrame(benchmark::State& state) {
  auto w = FullMission(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    EditorFrame(*w);
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
}
BENCHMARK(BM_EditorFrame)->ArgName("ships")->Arg(10)->Arg(25)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
