// What sound costs the game: frames of the busy battle (BUSY.ZMS, fifty ships
// fighting) with the sound module deciding after every frame, beside the same
// frames without it; and the start-up work of reading the sound files.
// Headless: the kit records what starts, no device mixes it, so the figures
// are the game side's decisions alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/banks.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "sound/listener.h"

namespace {

constexpr int FramesPerRun = 300;

std::unique_ptr<World> BusyBattle() {
  KitReset();
  std::filesystem::current_path(ZORV_GAMEDATA_DIR);
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(11);
  BuildSpriteBanks(*w);
  LoadShapes(*w);
  LoadMission(*w,
              std::string(ZORV_SOURCE_DIR) + "/tests/regression/data/BUSY.ZMS");
  w->CurrentScreen = Screen::Mission;
  w->PlayerHull = 50;
  w->PlayerTorps = 6;
  w->PlayerAngle = 90;
  return w;
}

// One iteration: 300 frames from the same start with the gun held, heard
// (arg 1) or not (arg 0) after each frame is shown, as the runner does.
void BM_BusyFrames(benchmark::State& state) {
  const bool heard = state.range(0) != 0;
  std::unique_ptr<World> start = BusyBattle();
  LoadSounds();
  auto w = std::make_unique<World>();
  Listener listener;
  int64_t frames = 0, started = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *w = *start;
    listener = Listener{};
    Kit().input.held[Scan::Alt] = 1;
    Kit().afterTick = nullptr;
    if (heard)
      Kit().afterTick = [&](uint64_t) {
        HearFrame(*w, listener);
        started += static_cast<int64_t>(SoundsStarted().size());
      };
    state.ResumeTiming();
    for (int f = 0; f < FramesPerRun; ++f)
      MissionFrame(*w);
    frames += FramesPerRun;
    benchmark::DoNotOptimize(w->CamX);
  }
  Kit().afterTick = nullptr;
  state.counters["s/frame"] = benchmark::Counter(
      static_cast<double>(frames),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["starts/s"] =
      static_cast<double>(started) * 30.0 / static_cast<double>(frames);
}
BENCHMARK(BM_BusyFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The decisions alone, on a frame as busy as the battle gets: forty events
// (bolts, hits, explosions) around the player, a message and a new target.
void BM_HearBusyFrame(benchmark::State& state) {
  std::unique_ptr<World> w = BusyBattle();
  LoadSounds();
  Listener listener;
  HearFrame(*w, listener);
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i)
      Hear(w->Heard, static_cast<Sound>(i % 7), static_cast<float>(i * 9 - 180),
           static_cast<float>(i * 5 - 100));
    w->MsgTime = static_cast<int16_t>(listener.msgTime + 1);
    w->TargetSlot = static_cast<int16_t>(1 + listener.target % 50);
    Kit().sound.started.clear();
    HearFrame(*w, listener);
    benchmark::DoNotOptimize(SoundsStarted().data());
  }
}
BENCHMARK(BM_HearBusyFrame)->Unit(benchmark::kMicrosecond);

// Start-up: reading and checking the sixteen sound files (no device).
void BM_LoadSounds(benchmark::State& state) {
  KitReset();
  std::filesystem::current_path(ZORV_GAMEDATA_DIR);
  for (auto _ : state) {
    LoadSounds();
    benchmark::DoNotOptimize(Kit().sound.names.data());
  }
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMicrosecond);

// Start-up with a device: SDL's audio opened through SDL2_mixer (its dummy
// driver, so that the machine's sound card does not count), the sixteen
// files read and converted for it, and the device closed again.
void BM_OpenMixerAndLoadSounds(benchmark::State& state) {
  KitReset();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::current_path(ZORV_GAMEDATA_DIR);
  for (auto _ : state) {
    SelectAudio(WindowAudio());
    LoadSounds();
    SoundClose();
  }
  SelectAudio(nullptr);
}
BENCHMARK(BM_OpenMixerAndLoadSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
