// The built program, run as a user runs it: its messages and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/window_build.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class ProgramTest : public ::testing::Test {
 protected:
  // Runs the program in the test's directory; a run that hangs is stopped.
  // Started where there is no game, the program reads the build's
  // share/zorv and keeps the player's files in the test's own xdg/.
  // `env` sets variables for that run alone ("DISPLAY= ...").
  Outcome Zorv(const std::string& args, const std::string& env = "") {
    std::string command =
        "cd '" + dir.Path().string() + "' && XDG_DATA_HOME='" +
        (dir.Path() / "xdg").string() + "' " + env + " timeout 60 '" +
        ZORV_BINARY + "' " + args + " >out.txt 2>err.txt";
    int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = FileBytes(dir.Path() / "out.txt");
    run.err = FileBytes(dir.Path() / "err.txt");
    return run;
  }

  void WriteGame(const std::string& folder) {
    std::filesystem::create_directory(dir.Path() / folder);
    std::ofstream(dir.Path() / folder / "CAPITOL.SHP") << "0 0 0 0 0 0\n";
  }

  // The game's own files and the regression runs' missions in `folder`.
  void CopyGame(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path data = dir.Path() / folder;
    fs::create_directory(data);
    for (const fs::path& from :
         {fs::path(ZORV_GAMEDATA_DIR),
          fs::path(ZORV_SOURCE_DIR) / "tests/regression/data"})
      for (const auto& f : fs::directory_iterator(from))
        fs::copy_file(f.path(), data / f.path().filename(),
                      fs::copy_options::overwrite_existing);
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

// A data file that is a folder or a FIFO is named with what it is, at once:
// no exception escapes, no read blocks.
TEST_F(ProgramTest, DataFilesThatAreNotPlainFilesAreNamed) {
  namespace fs = std::filesystem;
  const std::string done = "Initializing DirectQB...done\n";
  fs::create_directory(dir.Path() / "folder");
  fs::create_directory(dir.Path() / "folder" / "CAPITOL.SHP");
  fs::create_directory(dir.Path() / "fifo");
  ASSERT_EQ(mkfifo((dir.Path() / "fifo" / "CAPITOL.SHP").c_str(), 0644), 0);
  WriteGame("game");
  ASSERT_EQ(mkfifo((dir.Path() / "game" / "FIFO.ZMS").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir.Path() / "game" / "MISSION.LOG").c_str(), 0644), 0);
  const struct {
    const char* args;
    std::string out;
    int status;
  } cases[] = {
      {"--headless --data folder", done + "CAPITOL.SHP: Is a directory\n", 1},
      {"--headless --data fifo",
       done + "CAPITOL.SHP: a FIFO, not a regular file\n", 1},
      {"--headless --data game --fly FIFO.ZMS",
       done + "FIFO.ZMS: a FIFO, not a regular file\n", 1},
      // The menu reads the log to list the missions; one that cannot be
      // read offers the first mission.
      {"--headless --data game --frames 3", done, 0},
  };
  for (const auto& c : cases) {
    Outcome run = Zorv(c.args);
    EXPECT_EQ(run.out, c.out) << c.args;
    EXPECT_EQ(run.status, c.status) << c.args;
  }
}

// A script or recording that cannot be read is refused like a malformed one,
// before the game starts.
TEST_F(ProgramTest, ScriptsThatCannotBeReadAreRefused) {
  std::filesystem::create_directory(dir.Path() / "DIR");
  for (const char* option : {"--input", "--playdemo", "--timedemo"}) {
    Outcome run = Zorv(std::string("--headless ") + option + " DIR");
    // The program's own complaint, not the game's: on standard error.
    EXPECT_EQ(run.err, (dir.Path() / "DIR").string() + ": Is a directory\n")
        << option;
    EXPECT_EQ(run.out, "") << option;
    EXPECT_EQ(run.status, 2) << option;
  }
}

// Output names are checked before the game starts: a missing folder, a
// folder in the way.
TEST_F(ProgramTest, OutputsThatCannotBeWrittenAreRefusedBeforeTheGame) {
  WriteGame("game");
  std::filesystem::create_directory(dir.Path() / "FOLDER");
  const std::string here = dir.Path().string() + "/";
  const struct {
    std::string args;
    std::string err;
  } cases[] = {
      {"--screenshot 1:nowhere/a.png",
       here + "nowhere/a.png: No such file or directory\n"},
      {"--screenshot 1:ok.png --screenshot 2:FOLDER",
       here + "FOLDER: Is a directory\n"},
      {"--record nowhere/r.zrc",
       here + "nowhere/r.zrc: No such file or directory\n"},
      {"--dump-state nowhere/d.json",
       here + "nowhere/d.json: No such file or directory\n"},
      {"--dump-state FOLDER", here + "FOLDER: Is a directory\n"},
      {"--frame-digests nowhere/f.txt",
       here + "nowhere/f.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    Outcome run = Zorv("--headless --data game --frames 3 " + c.args);
    EXPECT_EQ(run.err, c.err) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(run.status, 2) << c.args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ok.png"));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// An output that exists and is not a plain file is written through or
// refused, never replaced by a file of its name; a link is followed.
TEST_F(ProgramTest, OutputsAreWrittenThroughLinksFifosAndDevices) {
  namespace fs = std::filesystem;
  WriteGame("game");
  const std::string run = "--headless --data game --seed 7 --frames 3 ";
  fs::create_symlink("target.json", dir.Path() / "link.json");
  Outcome linked = Zorv(run + "--dump-state link.json");
  EXPECT_EQ(linked.status, 0) << linked.out;
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.json"));
  EXPECT_NE(FileBytes(dir.Path() / "target.json").find("\"Tick\": 3"),
            std::string::npos);

  Outcome nothing = Zorv(run + "--dump-state /dev/null --record /dev/null");
  EXPECT_EQ(nothing.status, 0) << nothing.out;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  Outcome full = Zorv(run + "--dump-state /dev/full");
  EXPECT_NE(full.err.find("/dev/full: No space left on device\n"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // A picture that fails at its tick is reported once, as it failed.
  Outcome shot = Zorv(run + "--no-sound --screenshot 2:/dev/full");
  EXPECT_EQ(shot.err, "/dev/full: No space left on device\n");
  EXPECT_EQ(shot.status, 1);

  ASSERT_EQ(mkfifo((dir.Path() / "pipe").c_str(), 0644), 0);
  Outcome unheard = Zorv(run + "--dump-state pipe");
  EXPECT_EQ(unheard.err,
            dir.Path().string() + "/pipe: a FIFO that nobody reads\n");
  EXPECT_EQ(unheard.status, 2);
  // The reader is this test; the dump fits in the pipe's buffer.
  const int reader = open((dir.Path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Outcome heard = Zorv(run + "--dump-state pipe");
  EXPECT_EQ(heard.status, 0) << heard.out;
  std::string got(1 << 16, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  got.resize(n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_NE(got.find("\"Tick\": 3"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(dir.Path() / "pipe"));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// A FIFO output whose reader quits half way is a failure named like any
// other, never a silent end by SIGPIPE (status 141).
TEST_F(ProgramTest, AnOutputWhoseReaderQuitsIsABrokenPipe) {
  WriteGame("game");
  const std::string pipe = (dir.Path() / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  // Not inherited by the program, which would then hold a reader itself.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // A dump of every tick, far more than the pipe holds: the program waits
  // for the reader, which quits once it has read something.
  Outcome run;
  std::thread game([&] {
    run = Zorv(
        "--headless --data game --seed 7 --frames 60 --dump-every 1 "
        "--dump-state pipe");
  });
  char some[4096];
  for (int polls = 0; polls < 6000; ++polls) {
    if (read(reader, some, sizeof some) > 0)
      break;
    usleep(10000);
  }
  close(reader);
  game.join();
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(pipe + ": Broken pipe\n"), std::string::npos)
      << run.err;
}

// What a killed save left behind is cleared when the game starts again:
// in the player's folder and in the folders of the run's outputs.
TEST_F(ProgramTest, StaleTemporaryFilesAreRemovedAtStart) {
  WriteGame("game");
  const auto game = dir.Path() / "game";
  std::ofstream(game / "C1M1.ZMS.zorv-2147483647-1.tmp") << "half a mission";
  std::ofstream(game / "NOTES.tmp") << "the player's";
  std::filesystem::create_directory(dir.Path() / "shots");
  std::ofstream(dir.Path() / "end.json.zorv-2147483647-1.tmp") << "half";
  std::ofstream(dir.Path() / "shots/a.png.zorv-2147483647-1.tmp") << "half";
  Outcome run = Zorv(
      "--headless --data game --frames 3 --dump-state end.json "
      "--screenshot 2:shots/a.png");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(
      std::filesystem::exists(game / "C1M1.ZMS.zorv-2147483647-1.tmp"));
  EXPECT_TRUE(std::filesystem::exists(game / "NOTES.tmp"));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
  EXPECT_TRUE(TemporaryFilesIn(dir.Path() / "shots").empty());
}

TEST_F(ProgramTest, FlyingAMissionThatIsNotCompletedIsAFailure) {
  WriteGame("game");
  Outcome run = Zorv("--headless --data game --frames 50 --fly NOSUCH.ZMS");
  EXPECT_EQ(run.out.rfind("Initializing DirectQB...done\n", 0), 0u) << run.out;
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.status, 2);
}

// A --fly run ended before its mission was over (by the frame limit, the
// input script or the window) was not completed: status 3, and the pilot
// says so. A mission completed in the last frame allowed is completed.
TEST_F(ProgramTest, AFlyRunCutShortIsNotCompletedAndThePilotSaysSo) {
  CopyGame("data");
  std::ofstream(dir.Path() / "quit.zin") << "fly C1M1.ZMS\n20 quit\n";
  const std::string scripts =
      std::string(ZORV_SOURCE_DIR) + "/tests/regression/scripts/";
  const struct {
    std::string args;
    int status;
    std::string out;  // after the start-up line
  } cases[] = {
      {"--fly C1M1.ZMS --frames 30", 3, ""},
      {"--fly C1M1.ZMS --frames 30 --autopilot", 3,
       "C1M1.ZMS: not completed after 30 frames, hull 50 left\n"},
      {"--input quit.zin", 3, ""},
      {"--input quit.zin --autopilot", 3,
       "C1M1.ZMS: not completed after 20 frames, hull 50 left\n"},
      // The torpedo's road completes the mission in the frame after tick
      // 168, its last shown.
      {"--seed 7 --fly TORPEDO.ZMS --input '" + scripts +
           "fly_torpedo.zin' --frames 169",
       0, ""},
      {"--seed 7 --fly TORPEDO.ZMS --input '" + scripts +
           "fly_torpedo.zin' --frames 168",
       3, ""},
  };
  for (const auto& c : cases) {
    const Outcome run = Zorv("--headless --data data " + c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "Initializing DirectQB...done\n" + c.out) << c.args;
  }
}

TEST_F(ProgramTest, HelpListsEveryOption) {
  Outcome run = Zorv("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: zorv", 0), 0u);
  for (const char* option :
       {"--help", "--headless", "--data DIR", "--no-mouse", "--gfx-error N",
        "--fly FILE", "--seed N", "--clock HH:MM:SS", "--input FILE",
        "--record FILE", "--playdemo FILE", "--timedemo FILE", "--frames N",
        "--screenshot T:FILE", "--dump-state FILE", "--dump-every K",
        "--paced"}) {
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
      {"--paced",
       "zorv: --paced needs --headless (a window keeps to the rate "
       "itself)\n"},
      {"--paced=1 --headless", "zorv: --paced takes no value\n"},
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

// A playback refused at start-up never played a frame: only the refusal is
// printed, with no drift from the recording and no timedemo figures. One
// frame played is a playback cut short, and that is reported.
TEST_F(ProgramTest, APlaybackRefusedAtStartUpReportsOnlyTheRefusal) {
  CopyGame("data");
  ASSERT_EQ(Zorv("--headless --data data --fly C1M1.ZMS --frames 15 --record "
                 "fly.zrc")
                .status,
            3);
  const std::string refused = "Initializing DirectQB...error!\n";
  const std::string noMouse = refused + "A mouse is required!\n";
  const std::string noEms =
      refused + "Unable to find an expanded memory manager\n";
  // The kit's reason for no window differs from build to build and display
  // to display: that run's output is checked up to it.
  const std::pair<std::string, std::string> runs[] = {
      {"--data data --timedemo fly.zrc --no-mouse", noMouse},
      {"--data data --timedemo fly.zrc --gfx-error 2", noEms},
      {"--data data --playdemo fly.zrc --gfx-error 2", noEms},
      {"--data data --playdemo fly.zrc", refused},
  };
  for (const auto& [args, out] : runs) {
    const Outcome run =
        Zorv(args, "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
    EXPECT_EQ(run.status, 1) << args;
    if (out == refused) {
      EXPECT_EQ(run.out.rfind(out, 0), 0u) << args << "\n" << run.out;
      EXPECT_EQ(run.out.find("timedemo:"), std::string::npos) << args;
    } else {
      EXPECT_EQ(run.out, out) << args;
    }
    EXPECT_EQ(run.err, "") << args;
  }
  // The flight is not over after a frame: status 3, as when it is played.
  const Outcome cut = Zorv("--data data --timedemo fly.zrc --frames 1");
  EXPECT_EQ(cut.status, 3);
  EXPECT_EQ(cut.err, (dir.Path() / "fly.zrc").string() +
                         ": the replay ended at tick 1, the recording at "
                         "tick 15\n");
}

// A run refused at start-up made no recording: a file of that name, an
// earlier run's, is left as it was. A run of one frame replaces it.
TEST_F(ProgramTest, ARecordingRefusedAtStartUpLeavesTheOldOneAlone) {
  CopyGame("data");
  const std::string record =
      "--headless --data data --fly C1M1.ZMS --record fly.zrc ";
  ASSERT_EQ(Zorv(record + "--frames 15").status, 3);
  const std::string kept = FileBytes(dir.Path() / "fly.zrc");
  for (const char* refusal : {"--no-mouse", "--gfx-error 2"}) {
    EXPECT_EQ(Zorv(record + refusal).status, 1) << refusal;
    EXPECT_EQ(FileBytes(dir.Path() / "fly.zrc"), kept) << refusal;
  }
  ASSERT_EQ(Zorv(record + "--frames 1").status, 3);
  EXPECT_NE(FileBytes(dir.Path() / "fly.zrc"), kept);
}

// Every way of showing the game in a window goes at 30 frames a second: a
// mission flown on its own, a recording played back, and the screens an
// input script walks through (the menu and the editor). SDL's dummy driver
// stands in for the display; the frames are counted by --frames.
TEST_F(ProgramTest, WindowedRunsArePacedAtThirtyFramesASecond) {
  ZORV_SKIP_WITHOUT_WINDOW();
  CopyGame("data");
  const std::string scripts =
      std::string(ZORV_SOURCE_DIR) + "/tests/regression/scripts/";
  ASSERT_EQ(Zorv("--headless --data data --fly C1M1.ZMS --seed 3 --input '" +
                 scripts + "fly_c1m1.zin' --frames 15 --record fly.zrc")
                .status,
            3);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The flights end before their mission is over: status 3.
  const std::pair<std::string, int> runs[] = {
      {"--data data --fly C1M1.ZMS --frames 15", 3},
      {"--data data --playdemo fly.zrc", 3},
      {"--data data --input '" + scripts + "editor_map.zin' --frames 15", 0},
      {"--data data --input '" + scripts + "menu_pages.zin' --frames 15", 0},
  };
  for (const auto& [args, status] : runs) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome run = Zorv(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(run.status, status) << args << "\n" << run.out << run.err;
    // 15 frames are 14 waits of 1/30 s at the least.
    EXPECT_GE(seconds, 14 / 30.0) << args;
  }
  unsetenv("SDL_VIDEODRIVER");
}

// A build without a window refuses every run that asks for one, at start-up
// with the reason; headless, the same build plays.
TEST_F(ProgramTest, ABuildWithoutAWindowRefusesARunInOne) {
  if (BuildHasWindow)
    GTEST_SKIP() << "this build has a window";
  CopyGame("data");
  const std::string refused =
      "Initializing DirectQB...error!\nThis zorv was built without a window "
      "(ZORV_HEADLESS_ONLY); run it with --headless.\n";
  ASSERT_EQ(Zorv("--headless --data data --fly C1M1.ZMS --frames 15 --record "
                 "fly.zrc")
                .status,
            3);
  // A playback refused never played: it reports no drift either.
  for (const char* args :
       {"--data data", "--data data --fly C1M1.ZMS --frames 15",
        "--data data --no-sound", "--data data --playdemo fly.zrc"}) {
    const Outcome run = Zorv(args);
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(run.out, refused) << args;
    EXPECT_EQ(run.err, "") << args;
  }
  EXPECT_EQ(Zorv("--headless --data data --playdemo fly.zrc").status, 3);
}
