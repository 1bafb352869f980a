// The player's sound setting through a run: the settings file's value is in
// force from the first frame, F9 turns it, --no-sound keeps sound off, and a
// script pressing F9 leaves the settings file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SoundSetting, TheRunHoldsItAndF9TurnsIt) {
  for (bool noSound : {false, true}) {
    KitReset();
    auto w = std::make_unique<World>();
    InitWorld(*w);
    Options o;
    o.headless = true;
    o.noSound = noSound;
    RunnerSetUp(*w, o);
    EXPECT_EQ(RunnerSound(), !noSound);
    SetRunnerSound(false);
    EXPECT_FALSE(RunnerSound());
    EXPECT_FALSE(SoundOn());
    SetRunnerSound(true);
    EXPECT_EQ(RunnerSound(), !noSound) << "--no-sound keeps sound off";
    EXPECT_EQ(SoundOn(), !noSound);
    Kit().input.held[Scan::F9] = 1;
    AdvanceTick();
    EXPECT_FALSE(RunnerSound()) << noSound;
    Kit().input.held[Scan::F9] = 0;
    AdvanceTick();
    Kit().input.held[Scan::F9] = 1;
    AdvanceTick();
    EXPECT_EQ(RunnerSound(), !noSound) << "F9 does nothing under --no-sound";
    RunnerFinish(*w, o);
    EXPECT_FALSE(RunnerSound()) << "no run, no setting";
  }
  KitReset();
}

// The built game with "sound = off" in its settings: nothing is heard, a
// scripted F9 turns sound on for the run, and the file stays as it was.
TEST(SoundSetting, TheSettingsFileSetsTheStartAndAScriptDoesNotChangeIt) {
  TempDir dir;
  fs::create_directory(dir.Path() / "data");
  fs::copy(ZORV_GAMEDATA_DIR, dir.Path() / "data");
  fs::copy_file(fs::path(ZORV_SOURCE_DIR) / "tests/regression/data/BUSY.ZMS",
                dir.Path() / "data/BUSY.ZMS");
  const std::string ini = "[game]\nsound = off\n";
  std::ofstream(dir.Path() / "data/zorv.ini") << ini;
  std::ofstream(dir.Path() / "run.zin")
      << "fly BUSY.ZMS\nseed 11\n20 key 56 down\n60 key 67 down\n"
         "61 key 67 up\n90 quit\n";
  const std::string command =
      "cd '" + dir.Path().string() + "' && '" + ZORV_BINARY +
      "' --headless --data data --input run.zin --dump-state d.jsonl "
      "--dump-every 1 >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
      << Slurp(dir.Path() / "err.txt");
  std::istringstream lines(Slurp(dir.Path() / "d.jsonl"));
  int before = 0, after = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto d = nlohmann::json::parse(line);
    (d["Tick"] < 60 ? before : after) += static_cast<int>(d["Sounds"].size());
  }
  EXPECT_EQ(before, 0) << "sound off from the first frame";
  EXPECT_GT(after, 0) << "turned on by F9";
  EXPECT_EQ(Slurp(dir.Path() / "data/zorv.ini"), ini);
}

}  // namespace
