// Capital ships are drawn every frame, each from up to fifty triangles; this
// measures placing (and, once the kit draws, filling) a full shape.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/geometry.h"
#include "core/world.h"
#include "core/world_init.h"

namespace {

std::unique_ptr<World> FullShape() {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  for (int t = 1; t <= MaxTriangles; ++t) {
    auto& f = w->ShapeTable[1][t];
    f = {0,  static_cast<int16_t>(7 * t),   60,
         10, static_cast<int16_t>(t + 20),  40,
         20, static_cast<int16_t>(120 + t), 80,
         30};
  }
  return w;
}

void BM_ShapeCorners(benchmark::State& state) {
  auto w = FullShape();
  ShapeTriangles tris;
  int heading = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ShapeCorners(*w, 160, 100, 0.6f, heading, 1, tris));
    benchmark::DoNotOptimize(tris);
    heading = (heading + 7) % 360;
  }
}
BENCHMARK(BM_ShapeCorners);

void BM_DrawShape(benchmark::State& state) {
  auto w = FullShape();
  int heading = 0;
  for (auto _ : state) {
    DrawShape(*w, 160, 100, 0.6f, heading, 1);
    heading = (heading + 7) % 360;
  }
}
BENCHMARK(BM_DrawShape);

}  // namespace

BENCHMARK_MAIN();
