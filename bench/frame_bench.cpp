// Whole mission frames of real scenes, on the game's own pictures: the busy
// battle (the scene of the timedemo figure, tests/regression/scripts/
// fly_busy.zin flown as its recording replays it) and a typical campaign
// frame (fly_c1m1.zin), each beside the memory traffic it cannot avoid.
//
// A frame's bytes are counted on the frame itself: the composing layer
// cleared (64,000), the finished picture copied to the screen (64,000) and
// every pixel the picture shows that is not colour 0 (the panels and what
// was drawn; pixels drawn over twice count once, so this is the least the
// frame writes). Its floor is a memset of as many bytes into the same two
// layers, timed in the same run; "x_floor" is the frame's time over it.
//
// Growth: the busy battle with 10, 25 and 50 of its ships left in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/codes.h"
#include "scenes.h"

namespace {

constexpr int FramesPerRun = 30;  // one second of the scene

// The bytes one frame of the scene writes, as counted above.
int64_t FrameBytes(const Scene& scene) {
  World w;
  scene.Restore(w);
  MissionFrame(w);
  return 2 * int64_t{ScreenW * ScreenH} + LitPixels(Kit().layers[0]);
}

// memset of `bytes` spread over the layers a frame writes: layer 1 cleared,
// layer 0 filled, then what is drawn, again into layer 1.
void FloorWrite(int64_t bytes) {
  auto& layers = Kit().layers;
  const size_t layer = layers[0].size();
  const auto drawn = static_cast<size_t>(bytes) - 2 * layer;
  std::memset(layers[1].data(), 0, layer);
  std::memset(layers[0].data(), 1, layer);
  std::memset(layers[1].data(), 2, std::min(drawn, layer));
  benchmark::ClobberMemory();
}

// The median time of the floor, in seconds, measured here and now.
double FloorSeconds(int64_t bytes) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> runs;
  for (int r = 0; r < 201; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 100; ++i)
      FloorWrite(bytes);
    runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count() /
                   100);
  }
  std::nth_element(runs.begin(), runs.begin() + 100, runs.end());
  return runs[100];
}

// Runs FramesPerRun frames from the scene each iteration; the restore is not
// timed. Returns the seconds a frame took, by the same clock as the floor.
double RunFrames(benchmark::State& state, const Scene& scene) {
  using Clock = std::chrono::steady_clock;
  World w;
  int64_t frames = 0;
  Clock::duration spent{};
  for (auto _ : state) {
    state.PauseTiming();
    scene.Restore(w);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int f = 0; f < FramesPerRun && w.MissionOutcome == Outcome::Running;
         ++f) {
      MissionFrame(w);
      ++frames;
    }
    spent += Clock::now() - t0;
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
  const double perFrame = std::chrono::duration<double>(spent).count() /
                          std::max<int64_t>(frames, 1);
  state.counters["frame_s"] = perFrame;
  state.SetItemsProcessed(frames);
  return perFrame;
}

void FrameBeside(benchmark::State& state, const Scene& scene) {
  const int64_t bytes = FrameBytes(scene);
  const double frame = RunFrames(state, scene);
  const double floor = FloorSeconds(bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["floor_s"] = floor;
  state.counters["x_floor"] = frame / floor;
}

void MemsetFloor(benchmark::State& state, int64_t bytes) {
  KitReset();
  for (auto _ : state)
    FloorWrite(bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The busy battle with only `ships` of its fifty ships left, spread over
// both fleets; the others' slots are emptied.
Scene Thinned(const Scene& busy, int ships) {
  Scene s;
  *s.w = *busy.w;
  s.kit = busy.kit;
  World& w = *s.w;
  for (int slot = 1; slot <= MaxShips; ++slot) {
    if ((slot * ships) % MaxShips < ships)
      continue;
    w.ShipType[slot] = 0;
    w.ShipHealth[slot] = 0;
    w.ShipPc[slot] = 0;
    for (auto& line : w.ShipOrders[slot])
      line.clear();
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Tick 330: both fleets engaged, the projectile pool full, explosions.
  static const Scene busy = FlyTo("BUSY.ZMS", "fly_busy.zin", 11, 330);
  // Tick 150 of the first campaign mission: a few ships, a shot or two.
  static const Scene campaign = FlyTo("C1M1.ZMS", "fly_c1m1.zin", 3, 150);
  static const Scene ships10 = Thinned(busy, 10), ships25 = Thinned(busy, 25);
  const int64_t busyBytes = FrameBytes(busy);
  const int64_t campaignBytes = FrameBytes(campaign);

  benchmark::RegisterBenchmark(
      "BM_Frame/busy", [](benchmark::State& s) { FrameBeside(s, busy); });
  benchmark::RegisterBenchmark("BM_MemsetFloor/busy", MemsetFloor, busyBytes);
  benchmark::RegisterBenchmark("BM_Frame/campaign", [](benchmark::State& s) {
    FrameBeside(s, campaign);
  });
  benchmark::RegisterBenchmark("BM_MemsetFloor/campaign", MemsetFloor,
                               campaignBytes);
  benchmark::RegisterBenchmark(
      "BM_Growth/ships:10", [](benchmark::State& s) { RunFrames(s, ships10); });
  benchmark::RegisterBenchmark(
      "BM_Growth/ships:25", [](benchmark::State& s) { RunFrames(s, ships25); });
  benchmark::RegisterBenchmark("BM_Growth/ships:50",
                               [](benchmark::State& s) { RunFrames(s, busy); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
