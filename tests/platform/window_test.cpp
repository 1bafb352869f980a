#include <SDL.h>
#include <stdlib.h>

#include <sys/resource.h>
#include <algorithm>

#include "kit_test_util.h"

namespace {

TEST(Window, LetterboxIsTheLargestCentredFourByThree) {
  struct Case {
    int w, h;
    ViewRect expected;
  };
  const Case cases[] = {{640, 480, {0, 0, 640, 480}},
                        {1920, 1080, {240, 0, 1440, 1080}},
                        {800, 800, {0, 100, 800, 600}},
                        {321, 240, {0, 0, 320, 240}},
                        {0, 0, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    const ViewRect r = LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

// Every edge of the screen can be reached, from inside the picture or from
// the borders beside it.
TEST(Window, PointerMapsThroughTheLetterboxAndClamps) {
  const ViewRect view = LetterboxRect(1920, 1080);  // 240..1679 across
  struct Case {
    double x, y;
    int px, py;
  };
  const Case cases[] = {{960, 540, 160, 100},       {240, 0, 0, 0},
                        {1679.9, 1079.9, 319, 199}, {100, 500, 0, 92},
                        {1900, 500, 319, 92},       {-50, -50, 0, 0},
                        {5000, 5000, 319, 199},     {244.6, 5.5, 1, 1}};
  for (const Case& c : cases) {
    int px = -1, py = -1;
    PointerFromOutput(view, c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.y;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y;
  }
}

TEST(Window, PixelsGoThroughThePalette) {
  Layer layer{};
  layer[0] = 1;
  layer[ScreenW * ScreenH - 1] = 255;
  Palette palette{};
  palette[3] = 0x12, palette[4] = 0x34, palette[5] = 0x56;
  palette[765] = 0xFF, palette[766] = 0x00, palette[767] = 0x80;
  std::vector<uint32_t> pixels(ScreenW * ScreenH);
  LayerToPixels(layer, palette, pixels.data());
  EXPECT_EQ(pixels[0], 0xFF123456u);
  EXPECT_EQ(pixels[1], 0xFF000000u);
  EXPECT_EQ(pixels.back(), 0xFFFF0080u);
}

// The window's picture: where the letterbox holds the screen a whole
// number of times each pixel is repeated with hard edges; elsewhere every
// place shows one pixel or the mix of two neighbours, and the lines that
// are copies are as many for every source line, give or take one.
uint32_t Grey(uint32_t v) {
  return 0xFF000000u | v * 0x010101u;
}

TEST(Window, ScalingRepeatsWholeMultiplesAndMixesOnlyNeighbours) {
  Layer layer{};
  for (int i = 0; i < ScreenW * ScreenH; ++i)
    layer[i] = static_cast<uint8_t>(i % ScreenW + i / ScreenW * 3);
  Palette palette{};
  for (int c = 0; c < 256; ++c)
    palette[3 * c] = palette[3 * c + 1] = palette[3 * c + 2] =
        static_cast<uint8_t>(c);
  std::vector<uint32_t> pixels(ScreenW * ScreenH);
  LayerToPixels(layer, palette, pixels.data());
  // 960 x 720: three times across (left to the window), 3.6 times down.
  ScaleTaps taps = MakeScaleTaps(960, 720, ScreenW, 720);
  std::vector<uint32_t> out(ScreenW * 720);
  ScalePixels(pixels.data(), taps, out.data(), ScreenW * 4);
  std::vector<int> copies(ScreenH, 0);
  for (int y = 0; y < 720; ++y) {
    const ScaleTap& t = taps.rows[y];
    ASSERT_TRUE(t.b == t.a || t.b == t.a + 1) << y;
    for (int x = 0; x < ScreenW; ++x) {
      const int a = layer[t.a * ScreenW + x], b = layer[t.b * ScreenW + x];
      const int v = static_cast<int>(out[y * ScreenW + x] & 0xFF);
      ASSERT_GE(v, std::min(a, b)) << x << "," << y;
      ASSERT_LE(v, std::max(a, b)) << x << "," << y;
      ASSERT_EQ(out[y * ScreenW + x] >> 24, 0xFFu);
    }
    if (t.weight == 0) {
      ++copies[t.a];
      for (int x = 0; x < ScreenW; ++x)
        ASSERT_EQ(out[y * ScreenW + x], Grey(layer[t.a * ScreenW + x]));
    }
  }
  const auto [fewest, most] = std::minmax_element(copies.begin(), copies.end());
  EXPECT_GE(*fewest, 2);
  EXPECT_LE(*most - *fewest, 1);
  // The same picture at 4:3 of 1000 x 750 is mixed across too, and the
  // source's first and last pixels stay at the corners.
  taps = MakeScaleTaps(1000, 750, 1000, 750);
  out.assign(1000 * 750, 0);
  ScalePixels(pixels.data(), taps, out.data(), 1000 * 4);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out.back(), Grey(layer.back()));
  EXPECT_EQ(taps.columns.front().a, 0);
  EXPECT_EQ(taps.columns.back().a, ScreenW - 1);
}

TEST(Window, NoDisplayFailsCleanly) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_FALSE(WindowBackend().open(error));
  EXPECT_FALSE(error.empty());
  KitReset();
  SelectBackend(WindowBackend());
  EXPECT_NE(GfxInit(4, 2), 0);
  EXPECT_NE(Kit().openError.find("display"), std::string::npos);
  GfxClose();  // allowed after a failed start
}

int opens = 0;
int closes = 0;

// A second GfxInit without GfxClose closes the first display, by the backend
// that opened it; nothing is opened twice or closed twice.
TEST(Kit, ASecondGfxInitClosesTheFirstDisplay) {
  Backend counting = HeadlessBackend();
  counting.open = [](std::string&) {
    ++opens;
    return true;
  };
  counting.close = [] { ++closes; };
  opens = closes = 0;
  KitReset();
  SelectBackend(counting);
  ASSERT_EQ(GfxInit(4, 2), 0);
  ASSERT_EQ(GfxInit(4, 2), 0);
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(closes, 1);
  SelectBackend(HeadlessBackend());
  GfxClose();
  GfxClose();
  EXPECT_EQ(closes, 2);
  SelectBackend(counting);
  ASSERT_EQ(GfxInit(4, 2), 0);
  KitReset();  // a test's fresh start closes what is open
  EXPECT_EQ(opens, 3);
  EXPECT_EQ(closes, 3);
}

class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KitReset();
    SelectBackend(WindowBackend());
    ASSERT_EQ(GfxInit(4, 2), 0);
  }
  void TearDown() override {
    GfxClose();
    KitReset();
  }
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
};

int OpenWindows() {
  int n = 0;
  for (Uint32 id = 1; id <= 64; ++id)
    n += SDL_GetWindowFromID(id) != nullptr;
  return n;
}

TEST_F(DummyWindow, ASecondStartLeavesOneWindow) {
  EXPECT_EQ(OpenWindows(), 1);
  ASSERT_EQ(GfxInit(4, 2), 0);
  EXPECT_EQ(OpenWindows(), 1);
  GfxClose();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  ASSERT_EQ(GfxInit(4, 2), 0);  // for TearDown
}

TEST_F(DummyWindow, KeysArriveAsPcScanCodesOnlyAtTheTick) {
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_RALT, true);
  Key(SDL_SCANCODE_KP_ENTER, true);
  Key(SDL_SCANCODE_UP, true);
  Key(SDL_SCANCODE_F12, true);
  EXPECT_FALSE(KeyDown(30));  // not before the tick reads the events
  LayerCopy(1, 0);
  EXPECT_EQ(Kit().tick, 1u);
  for (int code : {30, 56, 28, 72, 88})
    EXPECT_TRUE(KeyDown(code)) << code;
  Key(SDL_SCANCODE_A, false);
  KitWait();
  EXPECT_FALSE(KeyDown(30));
  EXPECT_TRUE(KeyDown(56));
}

TEST_F(DummyWindow, ClosingTheWindowQuits) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_THROW(LayerCopy(1, 0), ProgramQuit);
}

TEST_F(DummyWindow, PacesToTheFrameRate) {
  FrameRateSet(30);
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < 7; ++i)
    LayerCopy(1, 0);
  const double seconds =
      static_cast<double>(SDL_GetPerformanceCounter() - start) /
      SDL_GetPerformanceFrequency();
  EXPECT_GE(seconds, 6 / 30.0 - 0.01);
  EXPECT_LT(seconds, 2.0);
}

double ThreadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Before any FrameRateSet (a mission flown on its own, a playback) the
// window still shows 30 frames a second, and the wait between frames sleeps:
// the thread uses a small part of the time it waits.
TEST_F(DummyWindow, PacesAtThirtyBeforeAnyFrameRateAndSleepsBetweenFrames) {
  ASSERT_EQ(Kit().framesPerSecond, 0);
  LayerCopy(1, 0);  // the schedule starts at the first frame
  const Uint64 start = SDL_GetPerformanceCounter();
  const double cpu = ThreadCpuSeconds();
  for (int i = 0; i < 9; ++i)
    LayerCopy(1, 0);
  const double seconds =
      static_cast<double>(SDL_GetPerformanceCounter() - start) /
      SDL_GetPerformanceFrequency();
  EXPECT_GE(seconds, 8 / 30.0);
  EXPECT_LT(ThreadCpuSeconds() - cpu, seconds / 3);
}

TEST_F(DummyWindow, LiveTimeOfDayIsWithinTheDay) {
  Kit().virtualClock = false;
  const double t = TimeOfDay();
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 86400.0);
}

}  // namespace
