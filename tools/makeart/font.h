// The game's 8 x 8 font "BOX.FNT": 256 glyphs of 8 bytes, one byte per row
// from the top, bit 7 the leftmost pixel. Capitals and figures stand five
// rows tall so that lines six pixels apart (the menus, the briefing, the
// editor's lists) do not touch, and four columns wide from the cell's left
// edge: the kit moves on by the widest glyph and a blank column, so every
// character takes 5 pixels.
#pragma once

#include <array>
#include <cstdint>

namespace art {

using FontBytes = std::array<uint8_t, 2048>;

FontBytes MakeFont();

// How far the kit moves on after each glyph of this font: one blank column
// after the rightmost column any glyph lights, at most 8.
int GlyphAdvance(const FontBytes& font);

}  // namespace art
