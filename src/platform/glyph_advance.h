// The rule for how far the font's glyphs advance, shared by the game's text
// and the tool that draws the game's pictures, so that both lay text out
// alike.
#pragma once

#include <algorithm>
#include <cstdint>

// `lit`: bit 7 - x set where column x is lit in any row of any glyph. The
// advance is one past the rightmost lit column, at most the cell's 8; a
// font with nothing lit keeps 8.
constexpr int AdvanceOfLitColumns(uint8_t lit) {
  if (!lit)
    return 8;
  int right = 7;
  while (!(lit & (0x80 >> right)))
    --right;
  return std::min(right + 2, 8);
}
