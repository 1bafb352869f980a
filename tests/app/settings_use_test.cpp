// Which runs of the built game read and write the player's settings: only a
// game played live in a window. A headless run, an input script and a replay
// play the default settings and leave the player's folder as it was, so that
// a test or a replay gives the same frames whatever zorv.ini holds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/window_build.h"

namespace fs = std::filesystem;

namespace {

// The battle of fifty ships is loud from its first frame without a key
// pressed; the script also holds Up, the default key for speeding up. A run
// in a window is paced, so it is kept to the few frames these need.
const char* const Script =
    "fly BUSY.ZMS\nseed 11\n2 key 72 down\n8 key 72 up\n12 quit\n";

// Sound off and speeding up on W instead of Up.
const char* const PlayersIni = "[game]\nsound = off\n[keys]\nfaster = W\n";

// Every run flies BUSY.ZMS and stops at tick 12, long before the battle is
// over: a mission not completed.
constexpr int NotCompleted = 3;

struct Case {
  const char* name;  // of the test case
  const char* what;
  const char* args;
  bool live;
  bool holdsUp;  // the script's keys, replayed or read
  bool replays;  // plays back a recording of the script
};

const Case Cases[] = {
    {"LiveGame", "a live game", "--fly BUSY.ZMS --seed 11 --frames 12", true,
     false, false},
    {"LiveGameRecorded", "a live game recorded",
     "--fly BUSY.ZMS --seed 11 --frames 12 --record live.zrc", true, false,
     false},
    {"ScriptInAWindow", "a script in a window", "--input run.zin", false, true,
     false},
    {"HeadlessRun", "a headless run",
     "--headless --fly BUSY.ZMS --seed 11 --frames 12", false, false, false},
    {"HeadlessScript", "a headless script", "--headless --input run.zin", false,
     true, false},
    {"PlaybackInAWindow", "a playback in a window", "--playdemo rec.zrc", false,
     true, true},
    {"Timedemo", "a timedemo", "--timedemo rec.zrc", false, true, true},
};

// Each kind of run is its own case, so that the window runs, each paced at
// 30 frames a second, run side by side.
class SettingsUse : public ::testing::TestWithParam<Case> {
 protected:
  TempDir dir;
  fs::path data = dir.Path() / "data";

  void SetUp() override {
    const std::string args = GetParam().args;
    if (args.rfind("--headless", 0) != 0 && args.rfind("--timedemo", 0) != 0)
      ZORV_SKIP_WITHOUT_WINDOW();
    fs::create_directory(data);
    fs::copy(ZORV_GAMEDATA_DIR, data);
    fs::copy_file(fs::path(ZORV_SOURCE_DIR) / "tests/regression/data/BUSY.ZMS",
                  data / "BUSY.ZMS");
    std::ofstream(dir.Path() / "run.zin") << Script;
    if (GetParam().replays) {
      // A recording of the script, for the playbacks.
      std::string err;
      ASSERT_EQ(Zorv("--headless --input run.zin --record rec.zrc", err),
                NotCompleted)
          << err;
      ASSERT_FALSE(fs::exists(data / "zorv.ini")) << "recording a script";
    }
  }

  // Runs the game (a window on SDL's dummy display unless --headless);
  // its exit status, stderr in `err`.
  int Zorv(const std::string& args, std::string& err) {
    const std::string command =
        "cd '" + dir.Path().string() +
        "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
        ZORV_BINARY + "' --data data " + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    err = FileBytes(dir.Path() / "err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The case's run, dumping every tick.
  int Run(std::string& err) {
    return Zorv(
        std::string(GetParam().args) + " --dump-state d.jsonl --dump-every 1",
        err);
  }

  // The sounds started over the whole run, and the last state.
  int SoundsHeard(nlohmann::json& last) {
    std::istringstream lines(FileBytes(dir.Path() / "d.jsonl"));
    int heard = 0;
    for (std::string line; std::getline(lines, line);) {
      last = nlohmann::json::parse(line);
      heard += static_cast<int>(last["Sounds"].size());
    }
    return heard;
  }
};

// No settings file: a live game writes one with the defaults.
TEST_P(SettingsUse, OnlyALiveGameWritesTheDefaults) {
  const Case& c = GetParam();
  std::string err;
  ASSERT_EQ(Run(err), NotCompleted) << err;
  EXPECT_EQ(fs::exists(data / "zorv.ini"), c.live);
  if (c.live) {
    EXPECT_NE(FileBytes(data / "zorv.ini").find("sound = on"),
              std::string::npos);
  }
}

// The player's file: a live game plays it, the others the defaults.
TEST_P(SettingsUse, OnlyALiveGamePlaysThePlayersFile) {
  const Case& c = GetParam();
  std::ofstream(data / "zorv.ini") << PlayersIni;
  std::string err;
  ASSERT_EQ(Run(err), NotCompleted) << err;
  nlohmann::json last;
  const int heard = SoundsHeard(last);
  if (c.live) {
    EXPECT_EQ(heard, 0) << "the player's sound = off";
  } else {
    EXPECT_GT(heard, 0) << "the default sound = on";
  }
  if (c.holdsUp) {
    EXPECT_GT(last["PlayerSpeed"], 0) << "Up, the default key, speeds up";
  }
  EXPECT_EQ(FileBytes(data / "zorv.ini"), PlayersIni);
}

// A file with a fault is reported by the live game alone.
TEST_P(SettingsUse, OnlyALiveGameReportsAFault) {
  const Case& c = GetParam();
  std::ofstream(data / "zorv.ini") << "[keys]\ntorpedo = Spcae\n";
  std::string err;
  ASSERT_EQ(Run(err), NotCompleted) << err;
  EXPECT_EQ(err.find("zorv.ini:2: torpedo: \"Spcae\" is not a key name") !=
                std::string::npos,
            c.live)
      << err;
}

INSTANTIATE_TEST_SUITE_P(Runs, SettingsUse, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
