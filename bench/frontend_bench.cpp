// The mission list reads the campaign log and draws its labels in every
// frame it is shown; a log value far above 10 must cost no more than a
// screen's worth of labels. Also one whole briefing frame's window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/world.h"
#include "frontend/frontend.h"
#include "platform/kit_internal.h"

namespace {

// Works in a directory of its own, holding a log with the given first value.
class LogDir {
 public:
  explicit LogDir(int first) {
    previous_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("zorv-bench-" + std::to_string(first));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    std::ofstream("MISSION.LOG") << " " << first << " \r\n 1 \r\n 1 \r\n";
  }
  ~LogDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::filesystem::path previous_, dir_;
};

void SolidFont() {
  for (int c = 0; c < 256; ++c)
    for (int row = 0; row < 8; ++row)
      Kit().font[c][row] = 0xFF;
}

void BM_MissionListFrame(benchmark::State& state) {
  KitReset();
  SolidFont();
  LogDir dir(static_cast<int>(state.range(0)));
  auto w = std::make_unique<World>();
  w->MouseXv = 140;
  w->MouseYv = 43;
  for (auto _ : state)
    benchmark::DoNotOptimize(DrawSubPage(*w, 11));
}
BENCHMARK(BM_MissionListFrame)->Arg(10)->Arg(32767);

void BM_BriefingWindow(benchmark::State& state) {
  KitReset();
  SolidFont();
  auto w = std::make_unique<World>();
  for (int line = 1; line <= MaxBriefLines; ++line)
    w->BriefText[line][1] = std::string(25, 'X');
  w->BriefLines[1] = 60;
  for (auto _ : state) {
    DrawBriefingText(*w, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BriefingWindow);

}  // namespace

BENCHMARK_MAIN();
