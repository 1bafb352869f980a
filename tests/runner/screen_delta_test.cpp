#include "runner/screen_delta.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

struct Pictures {
  Layer before{};
  Layer now{};
};

// Turns `before` into `now` through a delta, and says how long it was.
size_t RoundTrip(const Pictures& p) {
  const std::vector<uint8_t> delta = ScreenDelta(p.before, p.now);
  Layer shown = p.before;
  std::string error;
  EXPECT_TRUE(ApplyScreenDelta(delta, shown, error)) << error;
  EXPECT_EQ(shown, p.now);
  return delta.size();
}

TEST(ScreenDelta, TurnsEachPictureIntoTheNext) {
  auto p = std::make_unique<Pictures>();
  std::mt19937 random(7);
  // Unchanged (a keep a step of at most 65535 pixels), noise, a button lit.
  EXPECT_LE(RoundTrip(*p), 2u * 3);
  for (uint8_t& px : p->now)
    px = static_cast<uint8_t>(random() % 4 == 0 ? random() : 9);
  RoundTrip(*p);
  p->before = p->now;
  for (int y = 50; y < 60; ++y)
    for (int x = 100; x < 140; ++x)
      p->now[static_cast<size_t>(y * ScreenW + x)] ^= 0x20;
  // A lit button costs about its own pixels, not the screen's.
  EXPECT_LT(RoundTrip(*p), 10u * 40 + 200);
  // Fills either side of the shortest, and one to the picture's end.
  for (size_t run : {5u, 6u, 7u, 63997u}) {
    p->before.fill(0);
    p->now.fill(0);
    std::fill_n(p->now.begin() + 3, run, 44);
    RoundTrip(*p);
  }
}

TEST(ScreenDelta, RefusesWhatNoPictureCouldBeAndKeepsThePicture) {
  auto p = std::make_unique<Pictures>();
  p->now.fill(3);
  const std::vector<uint8_t> good = ScreenDelta(p->before, p->now);
  struct Case {
    const char* what;
    std::vector<uint8_t> delta;
  };
  std::vector<uint8_t> past = good;
  past.insert(past.end(), {0, 1, 0});  // one step more than the picture
  const Case cases[] = {
      {"empty", {}},
      {"short of the end", {0, 0x10, 0}},
      {"cut in a step", {0, 0x10}},
      {"unknown step", {3, 1, 0}},
      {"zero-length step", {0, 0, 0}},
      {"copy cut short", {2, 4, 0, 1, 2}},
      {"past the end", past},
  };
  for (const Case& c : cases) {
    Layer shown = p->before;
    shown[0] = 77;
    const Layer kept = shown;
    std::string error;
    EXPECT_FALSE(ApplyScreenDelta(c.delta, shown, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(shown, kept) << c.what;
  }
}

}  // namespace
