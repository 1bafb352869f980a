// The runner with a real window backend (SDL's dummy display): what only a
// windowed game does — live recording, F12 screenshots, a replay that must
// not listen to the devices, closing the window during a replay.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "runner/input_script.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a temporary current directory, because F12 screenshots are written to
// wherever the process stands. Play runs a small game through the same set-up and finish as the
// headless tests, but with the window open and device events queued by Push.
class WindowRunner : public ::testing::Test {
 protected:
  fs::path dir, previous;

  void SetUp() override {
    // SDL reads this when its video part starts, so it has to be set before Play calls GfxInit.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string pattern =
        (fs::temp_directory_path() / "zorv-window-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    previous = fs::current_path();
    fs::current_path(dir);
  }
  // The window and the kit go first. The old current directory is restored before the temporary
  // one is deleted, so that the process never stands in a removed directory.
  void TearDown() override {
    GfxClose();
    KitReset();
    fs::current_path(previous);
    fs::remove_all(dir);
  }

  // Only queues the event; it takes effect when the next present reads the devices.
  static void Push(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }

  // A game of `frames` frames in a window; `before(frame)` feeds the devices
  // ahead of each frame's present. Reads the Up key into slot 1. The window
  // is paced at 30 frames a second: the games are kept short.
  template <typename Feed>
  void Play(World& w, Options& o, int frames, Feed before) {
    KitReset();
    InitWorld(w);
    RunnerSetUp(w, o);
    // A failed ASSERT returns from Play only, and the calling test goes on.
    ASSERT_EQ(GfxInit(4, 2), 0);
    w.Rnd.Seed(o.haveSeed ? o.seed : 1);
    try {
      for (int f = 0; f < frames; ++f) {
        // Keys are read ahead of the feed and the present, so an event pushed in frame f is in
        // force from tick f + 1 and first seen by frame f + 1.
        if (KeyDown(72))
          w.ShipX[1] += w.Rnd.Next();
        w.CamY = static_cast<float>(TimeOfDay());
        before(f);
        LayerCopy(Layers::Compose, Layers::Screen);
      }
    } catch (const ProgramQuit&) {
    }
    RunnerFinish(w, o);
  }
};

TEST_F(WindowRunner, F12WritesNumberedScreenshotsIntoTheCurrentDirectory) {
  static World w;
  Options o;
  Play(w, o, 8, [](int f) {
    if (f == 2 || f == 5)
      Push(SDL_SCANCODE_F12, true);
    if (f == 3 || f == 6)
      Push(SDL_SCANCODE_F12, false);
  });
  EXPECT_TRUE(fs::exists(dir / "zorv0001.png"));
  EXPECT_TRUE(fs::exists(dir / "zorv0002.png"));
  EXPECT_FALSE(fs::exists(dir / "zorv0003.png"));  // one per press
}

TEST_F(WindowRunner, AnF12ScreenshotThatFailsDoesNotEndTheGame) {
  static World w;
  Options o;
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limit = previous;
  // Only the soft limit is lowered, which lets the process raise it again below. It holds for
  // every file the process writes.
  limit.rlim_cur = 100;  // far less than a picture
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  testing::internal::CaptureStderr();
  int frames = 0;
  Play(w, o, 8, [&](int f) {
    frames = f + 1;
    if (f == 2)
      Push(SDL_SCANCODE_F12, true);
    if (f == 3)
      Push(SDL_SCANCODE_F12, false);
  });
  const std::string said = testing::internal::GetCapturedStderr();
  // Restored before the checks, so that a failing one can't leave the limit on for later tests.
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_EQ(frames, 8);
  EXPECT_NE(said.find("zorv0001.png: File too large"), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(dir / "zorv0001.png"));
  EXPECT_TRUE(TemporaryFilesIn(dir).empty());
}

TEST_F(WindowRunner, LiveRecordingReplaysWithoutListeningToTheDevices) {
  static World live, replay;
  Options rec;
  rec.record = (dir / "live.zrc").string();
  Play(live, rec, 24, [](int f) {
    if (f == 4)
      Push(SDL_SCANCODE_UP, true);
    if (f == 14)
      Push(SDL_SCANCODE_UP, false);
  });
  EXPECT_GT(live.ShipX[1], 0.0f);
  Script s = LoadScript(rec.record);
  ASSERT_TRUE(s.seed && s.clock);
  // The recorded game ran on a virtual clock from a whole second of the day.
  EXPECT_EQ(*s.clock, std::floor(*s.clock));
  EXPECT_FLOAT_EQ(live.CamY, static_cast<float>(*s.clock + 23.0 / 30.0));
  ASSERT_GE(s.events.size(), 2u);
  EXPECT_EQ(FormatEvent(s.events[0]), "5 key 72 down");
  EXPECT_EQ(FormatEvent(s.events[1]), "15 key 72 up");

  Options play;
  play.playdemo = rec.record;
  // The same game, which ends by itself after 24 frames as the live one did.
  Play(replay, play, 24, [](int f) {
    Push(f % 2 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN, true);  // ignored
  });
  EXPECT_EQ(Kit().tick, 24u);
  EXPECT_EQ(replay.ShipX[1], live.ShipX[1]);
  EXPECT_EQ(replay.CamY, live.CamY);
}

TEST_F(WindowRunner, AReplayTakesScreenshotsForTheWatchersF12Only) {
  static World w;
  Options rec;
  rec.record = (dir / "r.zrc").string();
  Play(w, rec, 10, [](int f) {
    if (f == 2)
      Push(SDL_SCANCODE_F12, true);
    if (f == 4)
      Push(SDL_SCANCODE_F12, false);
  });
  ASSERT_TRUE(fs::exists(dir / "zorv0001.png"));
  ASSERT_NE(LoadScript(rec.record).events.size(), 0u) << "F12 is recorded";
  fs::remove(dir / "zorv0001.png");
  Options play;
  play.playdemo = rec.record;
  Play(w, play, 10, [](int) {});
  EXPECT_FALSE(fs::exists(dir / "zorv0001.png")) << "the recorded F12";
  Play(w, play, 10, [](int f) {
    if (f == 6)
      Push(SDL_SCANCODE_F12, true);
    if (f == 8)
      Push(SDL_SCANCODE_F12, false);
  });
  EXPECT_TRUE(fs::exists(dir / "zorv0001.png")) << "the watcher's F12";
  EXPECT_FALSE(fs::exists(dir / "zorv0002.png"));
}

TEST_F(WindowRunner, ClosingTheWindowStopsAReplayWithoutADriftReport) {
  static World w;
  Options rec;
  rec.record = (dir / "r.zrc").string();
  Play(w, rec, 16, [](int) {});
  Options play;
  play.playdemo = rec.record;
  EXPECT_NO_THROW(Play(w, play, 16, [](int f) {
    if (f == 6) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  }));
  EXPECT_EQ(Kit().tick, 7u);
}

}  // namespace
