/*
 * Checks that pictures survive being saved as PCX and loaded into a layer, and that a bad file is
 * refused without a trace. Good files come both from the program's own encoder and from a separate
 * writer here, which can make sizes, padding and runs that a screen-sized picture doesn't need.
 * Bad files start as a good encoding and are then damaged in one way each. Files are named without
 * a folder, because the fixture gives each test a working directory of its own.
 */
#include "platform/pcx.h"
#include "kit_test_util.h"

namespace {

// 7 and 256 share no factor, so the values repeat only after 256 bytes and a shifted or swapped
// palette doesn't compare equal.
Palette TestPalette() {
  Palette p;
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<uint8_t>(i * 7);
  return p;
}

// The left 100 columns are bands of one colour, longer than the 63 pixels a run can hold, so they
// must be split. The rest changes from pixel to pixel and includes colours of 0xC0 and above,
// which need escaping.
Layer TestPicture() {
  Layer l;
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x)
      l[y * ScreenW + x] =
          static_cast<uint8_t>(x < 100 ? (y / 10) * 13 : x ^ y);
  return l;
}

// A PCX file of any size written byte by byte: every pixel as a run of one
// (so that runs never cross a line) unless whole lines are given as runs.
std::vector<uint8_t> MakePcx(int w, int h, int lineBytes, bool crossLines) {
  std::vector<uint8_t> b(128, 0);
  // These are the PCX signature, version 5, run-length coding, 8 bits per pixel and one plane.
  b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8, b[65] = 1;
  auto word = [&b](int at, int v) {
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // PCX bounds are inclusive, so a width of 320 is stored as 319; the lower bounds stay 0.
  word(8, w - 1);
  word(10, h - 1);
  word(66, lineBytes);
  if (crossLines) {  // the whole picture in colour 77, runs of 63
    // A line of 320 is five runs of 63 and 5 pixels more, so the sixth run puts its other 58
    // pixels on the second line. The last run of the 64000 pixels has 55.
    for (long left = long{lineBytes} * h; left > 0; left -= 63) {
      b.push_back(static_cast<uint8_t>(0xC0 | std::min<long>(left, 63)));
      b.push_back(77);
    }
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < lineBytes; ++x) {
        // Writing a count before each pixel keeps colours of 0xC0 and above from being read as
        // counts. Bytes past the width are padding that must not reach the layer.
        b.push_back(0xC1);
        b.push_back(static_cast<uint8_t>(x < w ? (x + 3 * y) & 255 : 255));
      }
  }
  // The byte 12 marks the palette, which fills the last 768 bytes of the file.
  b.push_back(12);
  const Palette p = TestPalette();
  b.insert(b.end(), p.begin(), p.end());
  return b;
}

class Pcx : public TempDirTest {};

TEST_F(Pcx, RoundTrip) {
  const Layer picture = TestPicture();
  std::string error;
  ASSERT_TRUE(SavePcx("PIC.PCX", picture, TestPalette(), error)) << error;
  EXPECT_FALSE(std::filesystem::exists("PIC.PCX.tmp"));
  Palette palette{};
  EXPECT_EQ(LoadImage(3, "PIC.PCX", palette), 0);
  EXPECT_EQ(Kit().layers[3], picture);
  EXPECT_EQ(palette, TestPalette());
  EXPECT_EQ(Kit().shown, Palette{});  // the shown palette is the caller's
}

TEST_F(Pcx, EncoderEscapesHighColours) {
  Layer picture{};
  // Written bare, 0xC5 would be read as a run of 5, so the encoder must write a run of one: 0xC1,
  // then the colour.
  picture[0] = 0xC5;  // a lone pixel that looks like a run count
  picture[1] = 0xFF;
  const std::vector<uint8_t> bytes = EncodePcx(picture, TestPalette());
  EXPECT_EQ(bytes[128], 0xC1);
  EXPECT_EQ(bytes[129], 0xC5);
  EXPECT_EQ(bytes[130], 0xC1);
  EXPECT_EQ(bytes[131], 0xFF);
  Layer back;
  Palette palette;
  std::string error;
  ASSERT_TRUE(DecodePcx(bytes, back, palette, error)) << error;
  EXPECT_EQ(back, picture);
}

struct Variant {
  const char* name;
  int w, h, lineBytes;
  bool crossLines;
};

class PcxVariant : public TempDirTest,
                   public ::testing::WithParamInterface<Variant> {};

// Padded lines, larger pictures (their top-left part) and runs that run on
// from one line into the next are all read.
TEST_P(PcxVariant, Loads) {
  const Variant& v = GetParam();
  WriteFile("V.PCX", MakePcx(v.w, v.h, v.lineBytes, v.crossLines));
  Palette palette{};
  ASSERT_EQ(LoadImage(1, "V.PCX", palette), 0);
  EXPECT_EQ(palette, TestPalette());
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x)
      ASSERT_EQ(Pixel(1, x, y), v.crossLines ? 77 : (x + 3 * y) & 255)
          << x << "," << y;
}

// Larger has both kinds of excess: a padding byte after its 401 pixels, and columns and lines
// beyond the screen.
INSTANTIATE_TEST_SUITE_P(
    Kit, PcxVariant,
    ::testing::Values(Variant{"Plain", 320, 200, 320, false},
                      Variant{"Padded", 320, 200, 322, false},
                      Variant{"Larger", 401, 230, 402, false},
                      Variant{"RunsAcrossLines", 320, 200, 320, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Damage {
  const char* name;
  void (*apply)(std::vector<uint8_t>&);
};

class PcxMalformed : public TempDirTest,
                     public ::testing::WithParamInterface<Damage> {};

TEST_P(PcxMalformed, ChangesNothing) {
  std::vector<uint8_t> bytes = EncodePcx(TestPicture(), TestPalette());
  GetParam().apply(bytes);
  WriteFile("BAD.PCX", bytes);
  // The layer and the palette get known contents first, so that even a partly decoded file would
  // show.
  FillLayer(2, 44);
  const Layer before = Kit().layers[2];
  Palette palette;
  palette.fill(3);
  const Palette paletteBefore = palette;
  EXPECT_NE(LoadImage(2, "BAD.PCX", palette), 0);
  EXPECT_EQ(Kit().layers[2], before);
  EXPECT_EQ(palette, paletteBefore);
}

void Truncate(std::vector<uint8_t>& b, size_t n) {
  b.resize(std::min(b.size(), n));
}

// Each entry breaks one rule. A right edge of 318 gives a width of 319, one short of the screen,
// and a bottom edge of 198 gives 199 lines. The palette marker sits 769 bytes from the end.
INSTANTIATE_TEST_SUITE_P(
    Kit, PcxMalformed,
    ::testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }},
        Damage{"HeaderOnly", [](auto& b) { Truncate(b, 128); }},
        Damage{"NotPcx", [](auto& b) { b[0] = 'P'; }},
        Damage{"OldVersion", [](auto& b) { b[1] = 3; }},
        Damage{"NotRunLength", [](auto& b) { b[2] = 0; }},
        Damage{"FourBits", [](auto& b) { b[3] = 4; }},
        Damage{"ThreePlanes", [](auto& b) { b[65] = 3; }},
        Damage{"TooNarrow", [](auto& b) { b[8] = 318 & 255, b[9] = 318 >> 8; }},
        Damage{"TooLow", [](auto& b) { b[10] = 198; }},
        Damage{"ReversedBounds", [](auto& b) { b[4] = 0xFF, b[5] = 0xFF; }},
        Damage{"LinesShorterThanWidth",
               [](auto& b) { b[66] = 100, b[67] = 0; }},
        Damage{"NoPaletteMarker", [](auto& b) { b[b.size() - 769] = 0; }},
        Damage{"PaletteCutShort", [](auto& b) { b.pop_back(); }},
        Damage{"DataEndsEarly",
               [](auto& b) {
                 // Keep the palette, drop most of the picture data.
                 std::vector<uint8_t> tail(b.end() - 769, b.end());
                 // This leaves 872 data bytes after the header. Even as 436 full runs of 63 they
                 // give 27468 pixels, far fewer than 64000.
                 b.resize(1000);
                 b.insert(b.end(), tail.begin(), tail.end());
               }},
        Damage{"RunCountWithoutValue",
               [](auto& b) {
                 std::vector<uint8_t> tail(b.end() - 769, b.end());
                 b.resize(128);
                 // The bytes pair up as 500 runs of 63 in colour 0xFF, 31500 pixels in all, so the
                 // decoder still wants more when it meets the lone count.
                 for (int i = 0; i < 1000; ++i)
                   b.push_back(0xFF);
                 b.push_back(0xC5);  // the value would be the marker
                 b.insert(b.end(), tail.begin(), tail.end());
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pcx, MissingFileOrBadLayerChangesNothing) {
  Palette palette{};
  EXPECT_NE(LoadImage(1, "NONE.PCX", palette), 0);
  std::string error;
  ASSERT_TRUE(SavePcx("OK.PCX", TestPicture(), TestPalette(), error));
  // The file is good here, so the layer number alone causes the refusal; -1 and LayerCount lie
  // just outside the valid range.
  EXPECT_NE(LoadImage(-1, "OK.PCX", palette), 0);
  EXPECT_NE(LoadImage(LayerCount, "OK.PCX", palette), 0);
  EXPECT_EQ(palette, Palette{});
  EXPECT_FALSE(
      SavePcx("no/such/dir/X.PCX", TestPicture(), TestPalette(), error));
  EXPECT_NE(error.find("X.PCX"), std::string::npos);
}

}  // namespace
