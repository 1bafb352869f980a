/*
 * Builds the font's bytes from glyphs drawn as text, and measures how far apart its characters
 * must stand. MakeFont packs each drawn row into one byte at eight times the character code plus
 * the row, then copies the capitals over the small letters. GlyphAdvance works on the packed bytes
 * alone, so redrawing a glyph wider than the rest changes the spacing of the whole font.
 */
#include "font.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/glyph_advance.h"

namespace art {
namespace {

// Rows from the top; missing rows are empty. 'X' is a lit pixel.
struct Glyph {
  // Character code, 0 to 255: it is the glyph's place in the font, and a larger one would index
  // past the 2048 bytes.
  int code;
  // Rows left out of an entry are null pointers, since aggregate initialisation zeroes the rest:
  // '-' lists three rows, so rows 3 to 7 are null.
  const char* rows[8];
};

// clang-format off
const Glyph kGlyphs[] = {
    // The scroll arrows: a head and a shaft, so that up and down are told
    // apart; they fill the height of the editor's 5 x 5 scroll buttons.
    {24, {".XX.", "XXXX", ".XX.", ".XX.", ".XX."}},
    {25, {".XX.", ".XX.", ".XX.", "XXXX", ".XX."}},
    {26, {"..X.", "XXXX", "..X."}},
    {27, {".X..", "XXXX", ".X.."}},
    {' ', {}},
    {'!', {".X..", ".X..", ".X..", "....", ".X.."}},
    {'"', {"X.X.", "X.X."}},
    {'#', {"X.X.", "XXXX", "X.X.", "XXXX", "X.X."}},
    {'$', {".XXX", "XX..", ".XX.", "..XX", "XXX.", ".X.."}},
    {'%', {"X..X", "..X.", ".X..", "X...", "X..X"}},
    {'&', {".X..", "X.X.", ".X..", "X.X.", ".X.X"}},
    {'\'', {".X..", ".X.."}},
    {'(', {"..X.", ".X..", ".X..", ".X..", "..X."}},
    {')', {".X..", "..X.", "..X.", "..X.", ".X.."}},
    {'*', {"....", "X.X.", ".X..", "X.X."}},
    {'+', {"....", ".X..", "XXX.", ".X.."}},
    {',', {"....", "....", "....", ".X..", ".X..", "X..."}},
    // Set one column in, so that a negative number stands apart from the
    // figures in front of it ("133 -134", not a range).
    {'-', {"....", "....", ".XXX"}},
    {'.', {"....", "....", "....", "....", ".X.."}},
    {'/', {"...X", "..X.", ".X..", "X...", "X..."}},
    {'0', {".XX.", "X.XX", "XX.X", "X..X", ".XX."}},
    {'1', {".X..", "XX..", ".X..", ".X..", "XXX."}},
    {'2', {"XXX.", "...X", ".XX.", "X...", "XXXX"}},
    {'3', {"XXX.", "...X", ".XX.", "...X", "XXX."}},
    {'4', {"X..X", "X..X", "XXXX", "...X", "...X"}},
    {'5', {"XXXX", "X...", "XXX.", "...X", "XXX."}},
    {'6', {".XX.", "X...", "XXX.", "X..X", ".XX."}},
    {'7', {"XXXX", "...X", "..X.", ".X..", ".X.."}},
    {'8', {".XX.", "X..X", ".XX.", "X..X", ".XX."}},
    {'9', {".XX.", "X..X", ".XXX", "...X", ".XX."}},
    {':', {"....", ".X..", "....", ".X.."}},
    {';', {"....", ".X..", "....", ".X..", "X..."}},
    {'<', {"..X.", ".X..", "X...", ".X..", "..X."}},
    {'=', {"....", "XXX.", "....", "XXX."}},
    {'>', {"X...", ".X..", "..X.", ".X..", "X..."}},
    {'?', {"XXX.", "...X", ".XX.", "....", ".X.."}},
    {'@', {".XX.", "X.XX", "X.XX", "X...", ".XXX"}},
    {'A', {".XX.", "X..X", "XXXX", "X..X", "X..X"}},
    {'B', {"XXX.", "X..X", "XXX.", "X..X", "XXX."}},
    {'C', {".XXX", "X...", "X...", "X...", ".XXX"}},
    {'D', {"XXX.", "X..X", "X..X", "X..X", "XXX."}},
    {'E', {"XXXX", "X...", "XXX.", "X...", "XXXX"}},
    {'F', {"XXXX", "X...", "XXX.", "X...", "X..."}},
    {'G', {".XXX", "X...", "X.XX", "X..X", ".XXX"}},
    {'H', {"X..X", "X..X", "XXXX", "X..X", "X..X"}},
    {'I', {"XXX.", ".X..", ".X..", ".X..", "XXX."}},
    {'J', {"..XX", "...X", "...X", "X..X", ".XX."}},
    {'K', {"X..X", "X.X.", "XX..", "X.X.", "X..X"}},
    {'L', {"X...", "X...", "X...", "X...", "XXXX"}},
    {'M', {"X..X", "XXXX", "XXXX", "X..X", "X..X"}},
    {'N', {"X..X", "XX.X", "X.XX", "X..X", "X..X"}},
    {'O', {".XX.", "X..X", "X..X", "X..X", ".XX."}},
    {'P', {"XXX.", "X..X", "XXX.", "X...", "X..."}},
    {'Q', {".XX.", "X..X", "X..X", "X.X.", ".X.X"}},
    {'R', {"XXX.", "X..X", "XXX.", "X.X.", "X..X"}},
    {'S', {".XXX", "X...", ".XX.", "...X", "XXX."}},
    {'T', {"XXX.", ".X..", ".X..", ".X..", ".X.."}},
    {'U', {"X..X", "X..X", "X..X", "X..X", ".XX."}},
    {'V', {"X.X.", "X.X.", "X.X.", "X.X.", ".X.."}},
    {'W', {"X..X", "X..X", "XXXX", "XXXX", "X..X"}},
    {'X', {"X..X", "X..X", ".XX.", "X..X", "X..X"}},
    {'Y', {"X.X.", "X.X.", ".X..", ".X..", ".X.."}},
    {'Z', {"XXXX", "..X.", ".X..", "X...", "XXXX"}},
    {'[', {".XX.", ".X..", ".X..", ".X..", ".XX."}},
    {'\\', {"X...", "X...", ".X..", "..X.", "...X"}},
    {']', {".XX.", "..X.", "..X.", "..X.", ".XX."}},
    {'^', {".X..", "X.X."}},
    {'_', {"....", "....", "....", "....", "....", "XXXX"}},
    {'`', {"X...", ".X.."}},
    {'{', {"..XX", ".X..", "X...", ".X..", "..XX"}},
    {'|', {".X..", ".X..", ".X..", ".X..", ".X.."}},
    {'}', {"XX..", "..X.", "...X", "..X.", "XX.."}},
    {'~', {"....", ".X.X", "X.X."}},
};
// clang-format on

}  // namespace

FontBytes MakeFont() {
  // Zeroed at the start, so codes without an entry in the table, and rows an entry leaves out,
  // come out blank.
  FontBytes font{};
  for (const Glyph& g : kGlyphs) {
    for (int row = 0; row < 8; ++row) {
      const char* text = g.rows[row];
      if (text == nullptr)
        continue;
      size_t width = std::strlen(text);
      // A ninth column has no bit in the byte: 0x80 shifted right by 8 is 0, so its pixel would
      // vanish without a word. The throw makes such a drawing mistake stop the run.
      if (width > 8)
        throw std::logic_error("glyph " + std::to_string(g.code) +
                               " is wider than 8 pixels");
      uint8_t bits = 0;
      // The leftmost character goes to the highest bit. The top row of 'A', ".XX.", sets 0x40 and
      // 0x20 and gives 0x60; any character other than 'X' leaves its bit clear.
      for (size_t col = 0; col < width; ++col)
        if (text[col] == 'X')
          bits |= static_cast<uint8_t>(0x80 >> col);
      font[8 * g.code + row] = bits;
    }
  }
  // Small letters are drawn as the capitals: the game's texts are upper
  // case, and a typed small letter still reads.
  for (int c = 'a'; c <= 'z'; ++c)
    for (int row = 0; row < 8; ++row)
      font[8 * c + row] = font[8 * (c - 'a' + 'A') + row];
  return font;
}

int GlyphAdvance(const FontBytes& font) {
  // Folds all rows of all glyphs into one byte, in which a bit is set if any glyph lights that
  // column. The drawings in the table are four columns wide and between them light all four, so it
  // ends as 0xF0.
  uint8_t lit = 0;
  for (uint8_t row : font)
    lit |= row;
  return AdvanceOfLitColumns(lit);
}

}  // namespace art
