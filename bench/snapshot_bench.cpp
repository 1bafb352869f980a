// What the start of a network game costs: taking the host's world as a
// snapshot and restoring it on a joiner, for the busy battle and a campaign
// mission, beside the world digest a recording takes every 30 frames. The
// snapshot's size is reported with each (bytes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/state_dump.h"
#include "runner/world_snapshot.h"
#include "scenes.h"

namespace {

void ReportSize(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void Take(benchmark::State& state, const Scene& scene) {
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bytes = WorldSnapshot(*scene.w);
    benchmark::DoNotOptimize(bytes.data());
  }
  ReportSize(state, bytes);
}

// Into a world that holds another scene, as a joiner's does.
void Restore(benchmark::State& state, const Scene& scene, const Scene& other) {
  const std::vector<uint8_t> bytes = WorldSnapshot(*scene.w);
  auto into = std::make_unique<World>(*other.w);
  std::string error;
  for (auto _ : state) {
    if (!RestoreWorld(*into, bytes, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(into.get());
  }
  ReportSize(state, bytes);
}

void Digest(benchmark::State& state, const Scene& scene) {
  for (auto _ : state)
    benchmark::DoNotOptimize(DigestWorld(*scene.w, 0));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Tick 330: both fleets engaged, the projectile pool full, explosions.
  static const Scene busy = FlyTo("BUSY.ZMS", "fly_busy.zin", 11, 330);
  // Tick 150 of the first campaign mission: a few ships, a shot or two.
  static const Scene campaign = FlyTo("C1M1.ZMS", "fly_c1m1.zin", 3, 150);

  benchmark::RegisterBenchmark("BM_TakeSnapshot/busy",
                               [](benchmark::State& s) { Take(s, busy); });
  benchmark::RegisterBenchmark("BM_TakeSnapshot/campaign",
                               [](benchmark::State& s) { Take(s, campaign); });
  benchmark::RegisterBenchmark(
      "BM_RestoreSnapshot/busy",
      [](benchmark::State& s) { Restore(s, busy, campaign); });
  benchmark::RegisterBenchmark(
      "BM_RestoreSnapshot/campaign",
      [](benchmark::State& s) { Restore(s, campaign, busy); });
  benchmark::RegisterBenchmark("BM_Digest/busy",
                               [](benchmark::State& s) { Digest(s, busy); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
