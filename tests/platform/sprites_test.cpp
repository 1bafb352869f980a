#include <climits>
#include <random>

#include "platform/common/sprite_path.h"

#include "kit_test_util.h"

namespace {

using Rows = std::vector<std::vector<int>>;

const Rows Three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
const Rows Four = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

struct TurnCase {
  const char* name;
  Rows picture;
  int angle, zoom;
  Rows expected;  // the box after drawing on colour 99
};

class SpriteTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SpriteTurn, DrawsTheExpectedBox) {
  const TurnCase& t = GetParam();
  KitReset();
  FillLayer(1, 99);
  const WordBank bank = PictureBank(t.picture, 3);
  const int w = static_cast<int>(t.picture[0].size());
  const int h = static_cast<int>(t.picture.size());
  SpriteRotDraw(1, 40, 30, bank, 3, t.angle, t.zoom);
  EXPECT_EQ(Area(1, 40, 30, w, h), t.expected);
  EXPECT_EQ(ChangedOutside(1, 40, 30, w, h, 99), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, SpriteTurn,
    ::testing::Values(
        TurnCase{"Identity", Three, 0, 100, Three},
        TurnCase{"FullTurnIsIdentity", Three, 256, 100, Three},
        TurnCase{"NegativeFullTurn", Three, -256, 100, Three},
        TurnCase{"WideIdentity",
                 {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}},
                 0,
                 100,
                 {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        TurnCase{"QuarterTurnClockwise",
                 Three,
                 64,
                 100,
                 {{7, 4, 1}, {8, 5, 2}, {9, 6, 3}}},
        TurnCase{
            "HalfTurn", Three, 128, 100, {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}},
        TurnCase{"ThreeQuarterTurn",
                 Three,
                 192,
                 100,
                 {{3, 6, 9}, {2, 5, 8}, {1, 4, 7}}},
        TurnCase{"MinusQuarterIsThreeQuarters",
                 Three,
                 -64,
                 100,
                 {{3, 6, 9}, {2, 5, 8}, {1, 4, 7}}},
        TurnCase{
            "EvenSizeQuarterTurn",
            Four,
            64,
            100,
            {{13, 9, 5, 1}, {14, 10, 6, 2}, {15, 11, 7, 3}, {16, 12, 8, 4}}},
        TurnCase{"HalfSizeSitsInTheMiddle",
                 {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}},
                 0,
                 50,
                 {{99, 99, 99, 99},
                  {99, 1, 2, 99},
                  {99, 3, 4, 99},
                  {99, 99, 99, 99}}},
        TurnCase{
            "DoubleSizeShowsTheMiddle",
            Four,
            0,
            200,
            {{6, 6, 7, 7}, {6, 6, 7, 7}, {10, 10, 11, 11}, {10, 10, 11, 11}}},
        TurnCase{"ColourZeroIsTransparent",
                 {{0, 5, 0}, {5, 0, 5}, {0, 5, 0}},
                 0,
                 100,
                 {{99, 5, 99}, {5, 99, 5}, {99, 5, 99}}},
        TurnCase{"HugeZoomShowsTheCentrePixel",
                 Three,
                 0,
                 INT_MAX,
                 {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}},
        TurnCase{"ZoomZeroDrawsNothing",
                 Three,
                 0,
                 0,
                 {{99, 99, 99}, {99, 99, 99}, {99, 99, 99}}},
        TurnCase{"NegativeZoomDrawsNothing",
                 Three,
                 0,
                 -100,
                 {{99, 99, 99}, {99, 99, 99}, {99, 99, 99}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An arrow pointing up, turned by a heading of 90 degrees (kit angle 64),
// points right.
TEST(Sprite, UpArrowTurnedAQuarterPointsRight) {
  KitReset();
  const Rows up = {{0, 0, 7, 0, 0},
                   {0, 7, 7, 7, 0},
                   {7, 0, 7, 0, 7},
                   {0, 0, 7, 0, 0},
                   {0, 0, 7, 0, 0}};
  const WordBank bank = PictureBank(up);
  SpriteRotDraw(1, 0, 0, bank, 0, 64, 100);
  const Rows right = {{0, 0, 7, 0, 0},
                      {0, 0, 0, 7, 0},
                      {7, 7, 7, 7, 7},
                      {0, 0, 0, 7, 0},
                      {0, 0, 7, 0, 0}};
  EXPECT_EQ(Area(1, 0, 0, 5, 5), right);
}

// A square turned by 45 degrees would stick out of its box at the middle of
// each side; nothing is drawn there, and the box's own corners stay empty.
TEST(Sprite, TurnedPictureStaysInItsBox) {
  KitReset();
  const WordBank bank = PictureBank(Rows(20, std::vector<int>(20, 7)));
  SpriteRotDraw(2, 50, 60, bank, 0, 32, 100);
  EXPECT_EQ(ChangedOutside(2, 50, 60, 20, 20, 0), 0);
  EXPECT_EQ(Pixel(2, 60, 70), 7);
  EXPECT_EQ(Pixel(2, 50, 70), 7);  // middle of the left side
  EXPECT_EQ(Pixel(2, 50, 60), 0);  // corners are cut off
  EXPECT_EQ(Pixel(2, 69, 79), 0);
}

// The picture hanging over each edge and corner of the layer shows the part
// that is on it, unchanged, and nothing else.
TEST(Sprite, ClipsAtEveryEdge) {
  Rows picture(10, std::vector<int>(10));
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c)
      picture[r][c] = 1 + r * 10 + c;
  const WordBank bank = PictureBank(picture);
  const int places[][2] = {{-5, 50}, {315, 50},  {100, -5}, {100, 195},
                           {-5, -5}, {315, 195}, {-5, 195}, {315, -5},
                           {-9, -9}, {319, 199}, {-10, 0},  {320, 0}};
  for (const auto& place : places) {
    KitReset();
    const int x = place[0], y = place[1];
    SpriteRotDraw(0, x, y, bank, 0, 0, 100);
    for (int py = 0; py < ScreenH; ++py)
      for (int px = 0; px < ScreenW; ++px) {
        const bool inside = px >= x && px < x + 10 && py >= y && py < y + 10;
        const int expected = inside ? picture[py - y][px - x] : 0;
        ASSERT_EQ(Pixel(0, px, py), expected) << x << "," << y;
      }
  }
}

TEST(Sprite, BadArgumentsDrawNothing) {
  KitReset();
  const WordBank bank = PictureBank(Three);
  WordBank cut = bank;
  cut.pop_back();  // the last pixels are missing
  WordBank empty = bank;
  empty[0] = 0;  // no width
  WordBank tall = bank;
  tall[1] = 65535;  // far more rows than the bank holds
  SpriteRotDraw(1, 0, 0, cut, 0, 0, 100);
  SpriteRotDraw(1, 0, 0, empty, 0, 0, 100);
  SpriteRotDraw(1, 0, 0, tall, 0, 0, 100);
  SpriteRotDraw(1, 0, 0, bank, -1, 0, 100);
  SpriteRotDraw(1, 0, 0, bank, 4, 0, 100);
  SpriteRotDraw(1, 0, 0, bank, INT_MAX, 0, 100);
  SpriteRotDraw(1, 0, 0, WordBank{}, 0, 0, 100);
  SpriteRotDraw(-1, 0, 0, bank, 0, 0, 100);
  SpriteRotDraw(LayerCount, 0, 0, bank, 0, 0, 100);
  SpriteRotDraw(1, INT_MIN, INT_MIN, bank, 0, 77, 100);
  SpriteRotDraw(1, INT_MAX, INT_MAX, bank, 0, 77, 100);
  SpriteRotDraw(1, INT_MAX, 0, bank, 0, INT_MIN, 1);
  for (int layer = 0; layer < LayerCount; ++layer)
    EXPECT_EQ(ChangedOutside(layer, 0, 0, 0, 0, 0), 0) << layer;
}

TEST(Sprite, GrabStoresTheRecordLowByteFirst) {
  KitReset();
  for (int i = 0; i < 6; ++i)
    DrawPixel(1, 10 + i % 3, 20 + i / 3, 1 + i);
  WordBank bank(10, 0xAAAA);
  SpriteGrab(1, 10, 20, 12, 21, bank, 1);
  const WordBank expected = {0xAAAA, 3 * 8,  2,      0x0201, 0x0403,
                             0x0605, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  EXPECT_EQ(bank, expected);

  WordBank reversed(10, 0xAAAA);
  SpriteGrab(1, 12, 21, 10, 20, reversed, 1);  // corners in either order
  EXPECT_EQ(reversed, expected);
}

TEST(Sprite, GrabOfAnOddCountPadsTheLastWordAndOffLayerIsZero) {
  KitReset();
  FillLayer(1, 9);
  WordBank bank(6, 0xFFFF);
  SpriteGrab(1, -1, 0, 1, 0, bank, 0);  // (-1, 0) lies off the layer
  EXPECT_EQ(bank, (WordBank{3 * 8, 1, 0x0900, 0x0009, 0xFFFF, 0xFFFF}));
}

TEST(Sprite, GrabThatDoesNotFitLeavesTheBankAlone) {
  KitReset();
  FillLayer(1, 9);
  WordBank bank(6, 0x1234);
  const WordBank before = bank;
  SpriteGrab(1, 0, 0, 3, 1, bank, 1);  // needs 2 + 4 words from word 1
  SpriteGrab(1, 0, 0, 0, 0, bank, 6);
  SpriteGrab(1, 0, 0, 0, 0, bank, -1);
  SpriteGrab(1, 0, 0, 0, 0, bank, INT_MAX);
  SpriteGrab(7, 0, 0, 0, 0, bank, 0);
  SpriteGrab(1, INT_MIN, 0, INT_MAX, 0, bank, 0);
  EXPECT_EQ(bank, before);
}

// Rectangles of every width from 1 to 40 and of the cockpit's 100, wholly
// on the layer and cut at its left and right edges: each record pixel is
// the layer pixel at its place, or colour 0 off the layer, and the bank past
// the record is untouched.
TEST(Sprite, GrabCopiesEveryWidthToThePixel) {
  KitReset();
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x)
      DrawPixel(1, x, y, (x * 7 + y * 3) % 255 + 1);
  std::vector<int> widths = {100};
  for (int w = 1; w <= 40; ++w)
    widths.push_back(w);
  for (int w : widths)
    for (int left : {3, -5, ScreenW - w + 4}) {
      const int top = 10, h = 3;
      WordBank bank(2 + (w * h + 1) / 2 + 1, 0xBEEF);
      SpriteGrab(1, left, top, left + w - 1, top + h - 1, bank, 0);
      const auto* bytes = reinterpret_cast<const uint8_t*>(bank.data() + 2);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int lx = left + x;
          const int want = lx >= 0 && lx < ScreenW ? Pixel(1, lx, top + y) : 0;
          ASSERT_EQ(bytes[y * w + x], want)
              << "width " << w << " from " << left << " at " << x << "," << y;
        }
      ASSERT_EQ(bank.back(), 0xBEEF) << "width " << w;
    }
}

TEST(Sprite, GrabThenDrawGivesThePictureBack) {
  KitReset();
  for (int y = 0; y < 68; ++y)
    for (int x = 0; x < 68; ++x)
      DrawPixel(1, x + 1, y + 1, (x * 7 + y) % 250 + 1);
  WordBank bank(2317, 0);
  SpriteGrab(1, 1, 1, 68, 68, bank, 0);
  SpriteRotDraw(2, 126, 66, bank, 0, 0, 100);
  EXPECT_EQ(Area(2, 126, 66, 68, 68), Area(1, 1, 1, 68, 68));
}

}  // namespace

namespace {

// Puts the fast path back however a test ends.
struct SpritePathGuard {
  ~SpritePathGuard() { LimitSpritePath(SpritePath::Avx2); }
};

// The paths beside the reference that this machine has.
std::vector<SpritePath> FastPaths() {
  std::vector<SpritePath> paths;
  for (SpritePath p : {SpritePath::Scalar, SpritePath::Avx2})
    if (SpritePathAvailable(p))
      paths.push_back(p);
  return paths;
}

// Draws the picture at `offset` of `bank` by the reference path and by each
// fast path on a layer of colour 77; true when every fast path gives the
// reference layer, else a failure naming the case.
::testing::AssertionResult FastPathsMatch(const WordBank& bank, int offset,
                                          int x, int y, int angle, int zoom) {
  KitReset();
  FillLayer(1, 77);
  LimitSpritePath(SpritePath::Reference);
  SpriteRotDraw(1, x, y, bank, offset, angle, zoom);
  const Layer expected = Kit().layers[1];
  for (SpritePath path : FastPaths()) {
    FillLayer(1, 77);
    LimitSpritePath(path);
    SpriteRotDraw(1, x, y, bank, offset, angle, zoom);
    if (Kit().layers[1] != expected)
      return ::testing::AssertionFailure()
             << bank[static_cast<size_t>(offset)] / 8 << "x"
             << bank[static_cast<size_t>(offset) + 1] << " angle " << angle
             << " zoom " << zoom << " at " << x << "," << y << " path "
             << static_cast<int>(path);
  }
  return ::testing::AssertionSuccess();
}

// Every kind of angle and zoom.
std::vector<int> TestAngles() {
  std::vector<int> angles = {256, -128, -1};
  for (int a = 0; a < 256; a += 3)
    angles.push_back(a);
  angles.push_back(128);
  return angles;
}
const int TestZooms[] = {100, 1, 7, 30, 50, 99, 101, 200, 250, 1000};

// Pictures with holes of colour 0, of odd and even sizes, drawn at every
// kind of angle and zoom, wholly inside the layer, cut at each edge and far
// off it: the fast path (plain runs unturned, rows narrowed without
// dividing, turned rows eight at a time) gives the reference path's layer to
// the pixel.
TEST(Sprite, FastPathGivesTheReferencePixels) {
  const SpritePathGuard guard;
  std::mt19937 rng(3);
  struct Shape {
    int w, h;
  };
  const Shape shapes[] = {{1, 1},   {3, 3},     {4, 7},  {68, 68},
                          {33, 17}, {320, 200}, {17, 64}};
  const int places[][2] = {{40, 30},   {-20, -10}, {300, 190},
                           {-60, 100}, {0, 0},     {5000, 30}};
  for (const Shape& sh : shapes) {
    std::vector<std::vector<int>> rows(sh.h, std::vector<int>(sh.w));
    for (auto& row : rows)
      for (int& v : row)
        v = rng() % 3 == 0 ? 0 : static_cast<int>(1 + rng() % 255);
    // Two spare words after the picture let the eight-at-a-time path read
    // past its last pixel.
    const WordBank bank = PictureBank(rows, 5, 2);
    for (int angle : TestAngles())
      for (int zoom : TestZooms)
        for (const auto& at : places)
          ASSERT_TRUE(FastPathsMatch(bank, 5, at[0], at[1], angle, zoom));
  }
}

// The fast paths sample only the part of a picture that is not colour 0
// (found 32 columns at a time, for widths from 32 to 256 where the processor
// has AVX2; the whole picture is sampled otherwise): pictures with clear
// margins of every size, on one side or all, off the centre, a single lit pixel
// in a corner, and a picture with nothing lit, give the reference layer too.
TEST(Sprite, FastPathGivesTheReferencePixelsAroundClearMargins) {
  const SpritePathGuard guard;
  std::mt19937 rng(5);
  const struct {
    int w, h, left, right, top, bottom;
  } cases[] = {
      {68, 68, 9, 10, 4, 4},  {68, 68, 30, 0, 0, 50},
      {16, 16, 0, 15, 15, 0}, {17, 9, 16, 0, 8, 0},
      {15, 15, 3, 3, 3, 3},   {5, 40, 2, 2, 1, 30},
      {51, 60, 1, 1, 1, 4},   {33, 33, 0, 0, 0, 0},
      {100, 3, 49, 49, 1, 1}, {600, 20, 300, 280, 5, 5},
      {513, 4, 0, 512, 0, 0}, {20, 20, 10, 10, 0, 0},
      {32, 8, 31, 0, 0, 7},   {64, 5, 0, 33, 2, 2},
      {65, 6, 64, 0, 0, 0},   {97, 4, 40, 40, 0, 3},
      {256, 3, 255, 0, 1, 1}, {257, 3, 200, 56, 0, 0},
  };
  const int places[][2] = {{40, 30}, {-25, -15}, {290, 180}};
  for (const auto& c : cases) {
    std::vector<std::vector<int>> rows(c.h, std::vector<int>(c.w, 0));
    for (int y = c.top; y < c.h - c.bottom; ++y)
      for (int x = c.left; x < c.w - c.right; ++x)
        rows[y][x] = rng() % 4 == 0 ? 0 : static_cast<int>(1 + rng() % 255);
    // The margins' edges are lit, so that they are where the case says.
    if (c.left + c.right < c.w && c.top + c.bottom < c.h) {
      rows[c.top][c.left] = 1;
      rows[c.h - 1 - c.bottom][c.w - 1 - c.right] = 2;
    }
    const WordBank bank = PictureBank(rows, 3, 2);
    for (int angle : TestAngles())
      for (int zoom : TestZooms)
        for (const auto& at : places)
          ASSERT_TRUE(FastPathsMatch(bank, 3, at[0], at[1], angle, zoom))
              << "margins " << c.left << " " << c.right << " " << c.top << " "
              << c.bottom;
  }
}

// Turns where a sample falls exactly on the picture's edge in some row
// (found by searching): there the row-to-row carry decides a pixel.
TEST(Sprite, FastPathGivesTheReferencePixelsOnExactEdges) {
  const SpritePathGuard guard;
  const struct {
    int w, h, angle, zoom;
  } cases[] = {{3, 9, 23, 107},  {3, 9, 50, 148}, {3, 9, 105, 107},
               {3, 9, 233, 107}, {4, 9, 47, 127}, {4, 9, 81, 127}};
  // With and without the spare words that the eight-at-a-time path needs.
  for (const auto& c : cases)
    for (size_t spare : {0, 2}) {
      const WordBank bank = PictureBank(
          std::vector<std::vector<int>>(c.h, std::vector<int>(c.w, 5)), 0,
          spare);
      EXPECT_TRUE(FastPathsMatch(bank, 0, 40, 30, c.angle, c.zoom));
    }
}

}  // namespace
