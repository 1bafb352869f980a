/*
 * Checks text drawing on a layer by reading single pixels back: colour, texture, slant, clipping,
 * advance and font loading. Before each test the fixture writes a small font, loads it into the
 * state that Kit() returns and fills layer 1 with 99, so a pixel still at 99 counts as untouched.
 * Tests then draw with DrawText, after SetTextTexture where a texture is needed, and compare
 * against the same glyph bytes the font was built from.
 */
#include <climits>

#include "kit_test_util.h"

namespace {

// Glyph 'A' is a frame with a dot inside, glyph 'B' all lit.
const std::array<uint8_t, 8> FrameGlyph = {0xFF, 0x81, 0x81, 0x99,
                                           0x81, 0x81, 0x81, 0xFF};

// A font is 256 glyphs of 8 bytes, one byte per row, so row r of glyph g lies at 8 * g + r; 'A'
// (65) starts at byte 520. Glyphs not set here stay blank.
std::vector<uint8_t> FontBytes() {
  std::vector<uint8_t> bytes(2048, 0);
  for (int r = 0; r < 8; ++r) {
    bytes[8 * 'A' + r] = FrameGlyph[r];
    bytes[8 * 'B' + r] = 0xFF;
  }
  return bytes;
}

// The high bit is the leftmost column: row 3 is 0x99, which lights columns 0, 3, 4 and 7.
bool GlyphLit(int row, int col) {
  return FrameGlyph[row] & (0x80 >> col);
}

class Text : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteFile("BOX.FNT", FontBytes());
    ASSERT_EQ(LoadFont("BOX.FNT"), 0);
    FillLayer(1, 99);
  }
};

TEST_F(Text, PlainLightsTheGlyphInTheColour) {
  DrawText(1, "AA", 10, 20, 7, TextPlain);
  for (int glyph = 0; glyph < 2; ++glyph)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Pixel(1, 10 + 8 * glyph + c, 20 + r),
                  GlyphLit(r, c) ? 7 : 99);
  EXPECT_EQ(ChangedOutside(1, 10, 20, 16, 8, 99), 0);
}

TEST_F(Text, UnknownStylesDrawPlain) {
  DrawText(1, "B", 0, 0, 8, 5);
  EXPECT_EQ(Pixel(1, 3, 3), 8);
}

// The texture's pixel at the glyph pixel's place in its cell; its colour 0
// leaves the layer alone.
TEST_F(Text, TexturedTakesTheTextureColours) {
  std::vector<std::vector<int>> texture(8, std::vector<int>(8));
  // Colours run from 100 to 163, apart from both the background 99 and the text colour 7, so a
  // pixel shows where it came from.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      texture[r][c] = (r == 2 && c == 3) ? 0 : 100 + 8 * r + c;
  const WordBank bank = PictureBank(texture, 35);
  SetTextTexture(bank, 35);
  DrawText(1, "BB", 40, 50, 7, TextTextured);
  for (int glyph = 0; glyph < 2; ++glyph)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Pixel(1, 40 + 8 * glyph + c, 50 + r),
                  texture[r][c] ? texture[r][c] : 99);
}

// A texture of another size than the cell repeats across it and down it.
TEST_F(Text, TextureOfAnotherSizeRepeats) {
  const struct { int w, h; } sizes[] = {{3, 5}, {1, 1}, {8, 3}, {11, 9}};
  for (const auto& size : sizes) {
    // Each size draws in the same cell, so the last picture must be wiped first.
    FillLayer(1, 99);
    std::vector<std::vector<int>> texture(size.h, std::vector<int>(size.w));
    for (int r = 0; r < size.h; ++r)
      for (int c = 0; c < size.w; ++c)
        texture[r][c] = 1 + 16 * r + c;
    const WordBank bank = PictureBank(texture);
    SetTextTexture(bank, 0);
    DrawText(1, "B", 40, 50, 7, TextTextured);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Pixel(1, 40 + c, 50 + r), texture[r % size.h][c % size.w])
            << size.w << "x" << size.h << " at " << r << "," << c;
  }
}

// The advance is one column past the rightmost column that any glyph
// lights, whichever glyph and row that is, at most 8; 8 for a blank font.
TEST_F(Text, AdvanceFollowsTheRightmostLitColumnOfAnyGlyph) {
  const struct {
    int glyph, row, column, advance;
  } cases[] = {{0, 0, 0, 2},   {1, 7, 3, 5},   {2, 4, 5, 7},   {3, 2, 4, 6},
               {255, 7, 5, 7}, {254, 0, 2, 4}, {128, 3, 1, 3}, {7, 1, 7, 8},
               {5, 6, 4, 6},   {12, 0, 3, 5},  {-1, 0, 0, 8}};
  // A dot in column 0 gives 2 and one in column 4 gives 6; column 7 would give 9 and is held to 8.
  // Glyph -1 leaves the font blank.
  for (const auto& c : cases) {
    Kit().font = {};
    if (c.glyph >= 0)
      Kit().font[static_cast<size_t>(c.glyph)][static_cast<size_t>(c.row)] =
          static_cast<uint8_t>(0x80 >> c.column);
    EXPECT_EQ(GlyphAdvance(), c.advance) << "glyph " << c.glyph;
    EXPECT_EQ(TextWidth("ABC"), 3 * c.advance);
  }
}

TEST_F(Text, ItalicLeansTheTopRowsRight) {
  std::vector<std::vector<int>> texture(8, std::vector<int>(8, 0));
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      texture[r][c] = 1 + c;
  const WordBank bank = PictureBank(texture);
  SetTextTexture(bank, 0);
  DrawText(1, "A", 40, 50, 7, TextTexturedItalic);
  // The shift is (7 - row) / 2. The texture leans with the glyph: in row 0, glyph column 0 lands
  // at x 43 and keeps colour 1.
  const int shift[8] = {3, 3, 2, 2, 1, 1, 0, 0};
  for (int r = 0; r < 8; ++r)
    for (int x = 36; x < 52; ++x) {
      const int c = x - 40 - shift[r];
      const bool lit = c >= 0 && c < 8 && GlyphLit(r, c);
      EXPECT_EQ(Pixel(1, x, 50 + r), lit ? 1 + c : 99) << r << "," << x;
    }
}

TEST_F(Text, MissingTextureFallsBackToTheColour) {
  const WordBank tooShort = {8 * 8, 8, 0x0101};
  SetTextTexture(tooShort, 0);
  DrawText(1, "B", 0, 0, 12, TextTextured);
  EXPECT_EQ(Pixel(1, 7, 7), 12);
}

TEST_F(Text, ClippedAtEveryEdge) {
  DrawText(1, "BB", -4, -3, 5, TextPlain);
  DrawText(1, "BB", 310, 196, 5, TextPlain);
  DrawText(1, "B", INT_MIN, INT_MAX, 5, TextTexturedItalic);
  DrawText(1, "B", INT_MAX, 0, 5, TextPlain);
  DrawText(LayerCount, "B", 0, 0, 5, TextPlain);
  int lit = 0;
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x)
      lit += Pixel(1, x, y) == 5;
  // The first text shows columns 0 to 11 and rows 0 to 4, the second columns 310 to 319 and rows
  // 196 to 199. The other three calls must add nothing.
  EXPECT_EQ(lit, 12 * 5 + 10 * 4);
  EXPECT_EQ(Pixel(1, 0, 0), 5);
  EXPECT_EQ(Pixel(1, 11, 4), 5);
  EXPECT_EQ(Pixel(1, 12, 4), 99);
  EXPECT_EQ(Pixel(1, 319, 199), 5);
}

TEST_F(Text, FontOfTheWrongSizeOrMissingKeepsTheOldOne) {
  const auto before = Kit().font;
  // Filled with 0xFF, so that even a partial load would alter the font.
  WriteFile("SHORT.FNT", std::vector<uint8_t>(2047, 0xFF));
  WriteFile("LONG.FNT", std::vector<uint8_t>(2049, 0xFF));
  WriteFile("EMPTY.FNT", {});
  EXPECT_NE(LoadFont("SHORT.FNT"), 0);
  EXPECT_NE(LoadFont("LONG.FNT"), 0);
  EXPECT_NE(LoadFont("EMPTY.FNT"), 0);
  EXPECT_NE(LoadFont("NONE.FNT"), 0);
  EXPECT_NE(LoadFont("."), 0);
  EXPECT_EQ(Kit().font, before);
  // Shows that the font kept is the one from SetUp, not merely an unchanged blank.
  EXPECT_EQ(Kit().font['A'], FrameGlyph);
}

}  // namespace
