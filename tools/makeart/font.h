// The game's 8 x 8 font "BOX.FNT": 256 glyphs of 8 bytes, one byte per row
// from the top, bit 7 the leftmost pixel. Capitals and figures stand five
// rows tall so that lines six pixels apart (the menus, the briefing, the
// editor's lists) do not touch.
#pragma once

#include <array>
#include <cstdint>

namespace art {

using FontBytes = std::array<uint8_t, 2048>;

FontBytes MakeFont();

}  // namespace art
