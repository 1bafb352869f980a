// One editor frame on a full mission: fifty ships of every type and side in
// view, each with twenty order lines that the panel splits and marks, and the
// selected ship's page shown. The editor has no pacing of its own, so this
// is what bounds how fast it runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/world.h"
#include "core/world_init.h"
#include "editor/editor.h"
#include "platform/kit_internal.h"

namespace {

void FillPicture(WordBank& bank, int offset, int width, int height,
                 uint8_t colour) {
  bank[offset] = static_cast<uint16_t>(width * 8);
  bank[offset + 1] = static_cast<uint16_t>(height);
  for (int i = 0; i < (width * height + 1) / 2; ++i)
    bank[offset + 2 + i] = static_cast<uint16_t>(colour | colour << 8);
}

std::unique_ptr<World> FullMission() {
  KitReset();
  for (int c = 0; c < 256; ++c)
    Kit().font[c].fill(0x5a);
  auto w = std::make_unique<World>();
  InitWorld(*w);
  for (int k = 1; k <= 8; ++k)
    FillPicture(w->ShipSprites, w->ShipSpriteOfs[k], 68, 68,
                static_cast<uint8_t>(20 + k));
  FillPicture(w->CursorSprites, 1, 34, 34, 15);
  for (int s = 1; s <= 6; ++s)
    for (int t = 1; t <= 12; ++t)
      w->ShapeTable[s][t] = {0,  static_cast<int16_t>(t * 30),       90,
                             40, static_cast<int16_t>(t * 30 + 120), 60,
                             50, static_cast<int16_t>(t * 30 + 240), 75,
                             60};
  for (int s = 1; s <= MaxShips; ++s) {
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
  auto w = FullMission();
  for (auto _ : state) {
    EditorFrame(*w);
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
}
BENCHMARK(BM_EditorFrame);

}  // namespace

BENCHMARK_MAIN();
