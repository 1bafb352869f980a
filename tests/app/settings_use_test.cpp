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

namespace fs = std::filesystem;

namespace {

// The battle of fifty ships is loud from its first frames without a key
// pressed; the script also holds Up, the default key for speeding up.
const char* const Script =
    "fly BUSY.ZMS\nseed 11\n5 key 72 down\n25 key 72 up\n40 quit\n";

// Sound off and speeding up on W instead of Up.
const char* const PlayersIni = "[game]\nsound = off\n[keys]\nfaster = W\n";

class SettingsUse : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path data = dir.Path() / "data";

  void SetUp() override {
    fs::create_directory(data);
    fs::copy(ZORV_GAMEDATA_DIR, data);
    fs::copy_file(fs::path(ZORV_SOURCE_DIR) / "tests/regression/data/BUSY.ZMS",
                  data / "BUSY.ZMS");
    std::ofstream(dir.Path() / "run.zin") << Script;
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

// Every run flies BUSY.ZMS and is stopped long before the battle is over:
// a mission not completed, status 3.
TEST_F(SettingsUse, OnlyALiveGameReadsAndWritesThem) {
  std::string err;
  // A recording of the script, for the two playbacks.
  ASSERT_EQ(Zorv("--headless --input run.zin --record rec.zrc", err), 3) << err;
  ASSERT_FALSE(fs::exists(data / "zorv.ini")) << "recording a script";
  struct Case {
    const char* what;
    std::string args;
    bool live;
    bool holdsUp;  // the script's keys, replayed or read
  };
  const Case cases[] = {
      {"a live game", "--fly BUSY.ZMS --seed 11 --frames 40", true, false},
      {"a live game recorded",
       "--fly BUSY.ZMS --seed 11 --frames 40 --record live.zrc", true, false},
      {"a script in a window", "--input run.zin", false, true},
      {"a headless run", "--headless --fly BUSY.ZMS --seed 11 --frames 40",
       false, false},
      {"a headless script", "--headless --input run.zin", false, true},
      {"a playback in a window", "--playdemo rec.zrc", false, true},
      {"a timedemo", "--timedemo rec.zrc", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = c.args + " --dump-state d.jsonl --dump-every 1";
    // No settings file: a live game writes one with the defaults.
    fs::remove(data / "zorv.ini");
    ASSERT_EQ(Zorv(run, err), 3) << err;
    EXPECT_EQ(fs::exists(data / "zorv.ini"), c.live);
    if (c.live) {
      EXPECT_NE(FileBytes(data / "zorv.ini").find("sound = on"),
                std::string::npos);
    }

    // The player's file: a live game plays it, the others the defaults.
    std::ofstream(data / "zorv.ini") << PlayersIni;
    ASSERT_EQ(Zorv(run, err), 3) << err;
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

    // A file with a fault is reported by the live game alone.
    std::ofstream(data / "zorv.ini") << "[keys]\ntorpedo = Spcae\n";
    ASSERT_EQ(Zorv(run, err), 3) << err;
    EXPECT_EQ(err.find("zorv.ini:2: torpedo: \"Spcae\" is not a key name") !=
                  std::string::npos,
              c.live)
        << err;
  }
}

}  // namespace
