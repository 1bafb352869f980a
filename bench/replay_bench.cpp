// What a timedemo costs: whole mission frames of a busy battle, beside the
// memory traffic that no frame can avoid (clearing the drawing layer and
// copying it to the screen) and the runner's own work (the world digest a
// recording takes every 30 frames).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/codes.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"
#include "runner/state_dump.h"

namespace {

constexpr int FramesPerScene = 300;

// Two fleets closing on each other: fighters of side 1 and 3 hunting across
// the lines, capital ships firing turrets, every order line split anew each
// frame; the player holds the throttle and the gun.
std::unique_ptr<World> Battle() {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  for (int i = 1; i <= MaxShips; ++i) {
    bool left = i <= MaxShips / 2;
    w->ShipType[i] = static_cast<float>(i % 5 == 0 ? 5 + i % 6 : 1 + i % 4);
    w->ShipX[i] = static_cast<float>((left ? -400 : 400) + (i * 37) % 120);
    w->ShipY[i] = static_cast<float>((i * 53) % 500 - 250);
    w->ShipAngle[i] = left ? 90.0f : 270.0f;
    w->ShipAlleg[i] = static_cast<int16_t>(left ? 1 : 3);
    w->ShipHealth[i] = 30000;  // nobody dies: the battle stays busy
    w->ShipShield[i] = 20;
    w->ShipPc[i] = 1;
    w->ShipName[i] = "S" + std::to_string(i);
    int foe = left ? i + MaxShips / 2 : i - MaxShips / 2;
    if (w->ShipType[i] >= FirstCapitalShip)
      w->ShipOrders[i][1] = "MULTI Y " + std::to_string(foe) + " " +
                            std::to_string(foe % MaxShips + 1);
    else
      w->ShipOrders[i][1] = "ATTACK " + std::to_string(foe) + " 4";
  }
  w->Objective[1] = "DESTROY 1";
  w->PlayerClass = 1;
  w->CurrentScreen = Screen::Mission;
  return w;
}

void HoldThrottleAndGun() {
  Kit().input.held[72] = 1;  // Up
  Kit().input.held[56] = 1;  // Alt
}

void ReportFrames(benchmark::State& state, int64_t frames) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames),
                                             benchmark::Counter::kIsRate);
  state.counters["ns/frame"] = benchmark::Counter(
      static_cast<double>(frames),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// One iteration is a scene of 300 frames from the same start, as a timedemo
// replays a recording.
static void BM_BusyMissionFrames(benchmark::State& state) {
  KitReset();
  std::unique_ptr<World> start = Battle();
  auto w = std::make_unique<World>();
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *w = *start;
    HoldThrottleAndGun();
    state.ResumeTiming();
    for (int f = 0; f < FramesPerScene && w->MissionOutcome == Outcome::Running;
         ++f) {
      MissionFrame(*w);
      ++frames;
    }
    benchmark::DoNotOptimize(w->CamX);
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_BusyMissionFrames)->Unit(benchmark::kMillisecond);

// The floor under any frame: clear the drawing layer, show it.
static void BM_FrameMemoryTraffic(benchmark::State& state) {
  KitReset();
  int64_t frames = 0;
  for (auto _ : state) {
    LayerClear(Layers::Compose);
    LayerCopy(Layers::Compose, Layers::Screen);
    ++frames;
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_FrameMemoryTraffic);

// What a recording adds every 30 frames, and a playback checks.
static void BM_DigestWorld(benchmark::State& state) {
  std::unique_ptr<World> w = Battle();
  for (auto _ : state)
    benchmark::DoNotOptimize(DigestWorld(*w, 30).overall);
}
BENCHMARK(BM_DigestWorld);
BENCHMARK_MAIN();
