// The runner tells each tick's news in the notice over the picture, unless
// the player turned the news off, and empties the list either way.
#include <gtest/gtest.h>

#include <fstream>

#include <string>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "support/temp_dir.h"

namespace {

struct Seen {
  std::string notice;  // the notice after the kill's tick
  int leftOver = -1;   // news still listed a tick later
};

// A game whose frame 5 notes the player's kill of slot 2.
void NewsGame(World& w, Seen& seen) {
  for (int frame = 0;; ++frame) {
    if (frame == 5)
      Note(w.News, NewsKind::Destroyed, 2, FiredByPlayer, 1);
    if (frame == 6) {
      seen.notice = Kit().noticeText;
      seen.leftOver = w.News.count;
    }
    LayerCopy(Layers::Compose, Layers::Screen);
  }
}

Seen RunNews(bool on, const std::string& script = "") {
  static World w;
  KitReset();
  InitWorld(w);
  Options o;
  o.headless = true;
  o.frames = 10;
  o.input = script;
  RunnerSetUp(w, o);
  SetRunnerNews(on);
  w.ShipName[2] = "RAIDER CROWN";
  Seen seen;
  try {
    NewsGame(w, seen);
  } catch (const ProgramQuit&) {
  }
  RunnerFinish(w, o);
  return seen;
}

TEST(RunnerNews, ToldOverThePictureUnlessTurnedOff) {
  const Seen on = RunNews(true);
  EXPECT_EQ(on.notice, "YOU DESTROYED RAIDER CROWN");
  EXPECT_EQ(on.leftOver, 0);
  const Seen off = RunNews(false);
  EXPECT_EQ(off.notice, "");
  EXPECT_EQ(off.leftOver, 0);
  // A run an input script drives is compared picture for picture: no news.
  TempDir dir;
  std::ofstream("keys.zin") << "0 key 72 down\n";
  const Seen scripted = RunNews(true, "keys.zin");
  EXPECT_EQ(scripted.notice, "");
  EXPECT_EQ(scripted.leftOver, 0);
}

}  // namespace
