// The built program, run as a user runs it: its messages and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  // Runs the program in the test's directory; a run that hangs is stopped.
  Outcome Zorv(const std::string& args) {
    std::string command = "cd '" + dir.Path().string() + "' && timeout 60 '" +
                          ZORV_BINARY + "' " + args + " >out.txt 2>err.txt";
    int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir.Path() / "out.txt");
    run.err = Slurp(dir.Path() / "err.txt");
    return run;
  }

  void WriteGame(const std::string& folder) {
    std::filesystem::create_directory(dir.Path() / folder);
    std::ofstream(dir.Path() / folder / "CAPITOL.SHP") << "0 0 0 0 0 0\n";
  }

  TempDir dir;
};

TEST_F(ProgramTest, NoMouseEndsWithTheMessageAndAFailure) {
  Outcome run = Zorv("--headless --no-mouse");
  EXPECT_EQ(run.out, "Initializing DirectQB...error!\nA mouse is required!\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(ProgramTest, AKitFailureIsReportedBeforeTheMouse) {
  Outcome run = Zorv("--headless --gfx-error 2 --no-mouse");
  EXPECT_EQ(run.out,
            "Initializing DirectQB...error!\n"
            "Unable to find an expanded memory manager\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(ProgramTest, StartsInTheDataDirectoryAndEndsCleanly) {
  WriteGame("game");
  Outcome run = Zorv("--headless --data game --seed 7 --frames 3");
  EXPECT_EQ(run.out.rfind("Initializing DirectQB...done\n", 0), 0u) << run.out;
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(ProgramTest, AMissingShapeFileStopsWithItsNameAndAFailure) {
  std::filesystem::create_directory(dir.Path() / "empty");
  Outcome run = Zorv("--headless --data empty");
  EXPECT_EQ(run.out,
            "Initializing DirectQB...done\nCAPITOL.SHP: file not found\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(ProgramTest, FlyingAMissionThatIsNotCompletedIsAFailure) {
  WriteGame("game");
  Outcome run = Zorv("--headless --data game --frames 50 --fly NOSUCH.ZMS");
  EXPECT_EQ(run.out.rfind("Initializing DirectQB...done\n", 0), 0u) << run.out;
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.status, 2);
}

TEST_F(ProgramTest, HelpListsEveryOption) {
  Outcome run = Zorv("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: zorv", 0), 0u);
  for (const char* option :
       {"--help", "--headless", "--data DIR", "--no-mouse", "--gfx-error N",
        "--fly FILE", "--seed N", "--clock HH:MM:SS", "--input FILE",
        "--record FILE", "--playdemo FILE", "--timedemo FILE", "--frames N",
        "--screenshot T:FILE", "--dump-state FILE", "--dump-every K"}) {
    EXPECT_NE(run.out.find(std::string("  ") + option + " "), std::string::npos)
        << option;
  }
}

TEST_F(ProgramTest, BadCommandLinesAreRefusedWithTheReason) {
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"--bogus", "zorv: unknown option --bogus\n"},
      {"stray", "zorv: unexpected argument stray\n"},
      {"--seed", "zorv: --seed needs a value (N)\n"},
      {"--seed x",
       "zorv: --seed x: N must be a whole number from 0 to "
       "16777215\n"},
      {"--gfx-error 4",
       "zorv: --gfx-error 4: N must be a whole number from 1 "
       "to 3\n"},
      {"--clock 25:00:00",
       "zorv: --clock 25:00:00: the time must be "
       "HH:MM:SS, from 00:00:00 to 23:59:59\n"},
      {"--screenshot 12",
       "zorv: --screenshot 12: the value must be T:FILE, T "
       "a frame number\n"},
      {"--headless=1", "zorv: --headless takes no value\n"},
      {"--dump-every 5", "zorv: --dump-every needs --dump-state\n"},
      {"--headless --data nowhere",
       "zorv: --data nowhere: no such "
       "directory\n"},
  };
  for (const auto& c : cases) {
    Outcome run = Zorv(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.err, c.err) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
  }
}

}  // namespace

// Every way of showing the game in a window goes at 30 frames a second: a
// mission flown on its own, a recording played back, and the screens an
// input script walks through (the menu and the editor). SDL's dummy driver
// stands in for the display; the frames are counted by --frames.
TEST_F(ProgramTest, WindowedRunsArePacedAtThirtyFramesASecond) {
  namespace fs = std::filesystem;
  const fs::path data = dir.Path() / "data";
  fs::create_directory(data);
  for (const fs::path& from :
       {fs::path(ZORV_GAMEDATA_DIR),
        fs::path(ZORV_SOURCE_DIR) / "tests/regression/data"})
    for (const auto& f : fs::directory_iterator(from))
      fs::copy_file(f.path(), data / f.path().filename(),
                    fs::copy_options::overwrite_existing);
  const std::string scripts =
      std::string(ZORV_SOURCE_DIR) + "/tests/regression/scripts/";
  ASSERT_EQ(Zorv("--headless --data data --fly C1M1.ZMS --seed 3 --input '" +
                 scripts + "fly_c1m1.zin' --frames 15 --record fly.zrc")
                .status,
            0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::string runs[] = {
      "--data data --fly C1M1.ZMS --frames 15",
      "--data data --playdemo fly.zrc",
      "--data data --input '" + scripts + "editor_map.zin' --frames 15",
      "--data data --input '" + scripts + "menu_pages.zin' --frames 15",
  };
  for (const std::string& args : runs) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome run = Zorv(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(run.status, 0) << args << "\n" << run.out << run.err;
    // 15 frames are 14 waits of 1/30 s at the least.
    EXPECT_GE(seconds, 14 / 30.0) << args;
  }
  unsetenv("SDL_VIDEODRIVER");
}
