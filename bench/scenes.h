// Real scenes for the benchmarks: the game started as a player starts it, on
// its own pictures, and a regression script flown headless up to a tick;
// the world and the kit are then kept, so that a benchmark can run frames
// of that very scene again and again.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/world.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "runner/options.h"
#include "runner/runner.h"

// Where the build keeps the game's files and the regression runs live.
#ifndef ZORV_BINARY_DIR
#error "the benchmarks are built with ZORV_BINARY_DIR and ZORV_SOURCE_DIR"
#endif

// The game's files and the regression missions in one fresh directory,
// made the current one (as `zorv --data` does).
inline void EnterBenchData() {
  static bool entered = false;
  if (entered)
    return;
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("zorv_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const fs::path& from :
       {fs::path(ZORV_BINARY_DIR) / "gamedata",
        fs::path(ZORV_SOURCE_DIR) / "tests/regression/data"})
    for (const auto& f : fs::directory_iterator(from))
      fs::copy_file(f.path(), dir / f.path().filename(),
                    fs::copy_options::overwrite_existing);
  fs::current_path(dir);
  entered = true;
}

// The pixels of a layer that are not colour 0: what was drawn on it.
inline int64_t LitPixels(const Layer& layer) {
  return std::count_if(layer.begin(), layer.end(),
                       [](uint8_t p) { return p != 0; });
}

struct Scene {
  std::unique_ptr<World> w = std::make_unique<World>();
  KitState kit;
  // Puts the scene back into `into` and the kit.
  void Restore(World& into) const {
    into = *w;
    Kit() = kit;
  }
};

// `mission` flown on its own with the regression script `script` and the
// seed, up to the frame `tick`.
inline Scene FlyTo(const std::string& mission, const std::string& script,
                   uint32_t seed, long tick) {
  EnterBenchData();
  KitReset();
  Options o;
  o.headless = true;
  o.fly = mission;
  o.haveSeed = true;
  o.seed = seed;
  o.input =
      std::string(ZORV_SOURCE_DIR) + "/tests/regression/scripts/" + script;
  o.frames = tick;
  Scene scene;
  World& w = *scene.w;
  RunnerSetUp(w, o);
  std::ostringstream quiet;
  StartUp(w, o, quiet);
  LoadMission(w, mission);
  try {
    RunMission(w);
  } catch (const ProgramQuit&) {
  }
  Kit().afterTick = nullptr;  // no more script, screenshots or dumps
  scene.kit = Kit();
  return scene;
}
