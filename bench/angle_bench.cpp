// AngleTo by its steps beside the arc tangent of the C library it replaced
// (core/trig_reference.h), on the kind of points ships steer between.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <random>

#include "core/geometry.h"
#include "core/trig_reference.h"

namespace {

struct Pair {
  int dx, dy;
};

const std::array<Pair, 4096>& Pairs() {
  static const std::array<Pair, 4096> pairs = [] {
    std::array<Pair, 4096> p{};
    std::mt19937 rng(22);
    std::uniform_int_distribution<int> near(-1200, 1200);
    for (Pair& q : p) {
      q.dx = near(rng);
      q.dy = near(rng);
      if (q.dx == 0)
        q.dx = 1;
    }
    return p;
  }();
  return pairs;
}

void BM_AngleToBySteps(benchmark::State& state) {
  for (auto _ : state) {
    for (const Pair& p : Pairs())
      benchmark::DoNotOptimize(AngleTo(0, 0, p.dx, p.dy));
  }
  state.SetItemsProcessed(state.iterations() * Pairs().size());
}
BENCHMARK(BM_AngleToBySteps);

void BM_DegreesByLibraryAtan(benchmark::State& state) {
  for (auto _ : state) {
    for (const Pair& p : Pairs())
      benchmark::DoNotOptimize(trig_reference::DegreesOfSlope(
          static_cast<double>(std::abs(p.dy)) / std::abs(p.dx)));
  }
  state.SetItemsProcessed(state.iterations() * Pairs().size());
}
BENCHMARK(BM_DegreesByLibraryAtan);

}  // namespace

BENCHMARK_MAIN();
