// The desktop icons (hicolor PNGs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace art {

// The square sizes written, smallest first.
const std::vector<int>& IconSizes();

// The icon of one size: size x size pixels of red, green, blue and alpha.
std::vector<uint8_t> IconPixels(int size, const PaletteBytes& pal);

// Writes DIR/zorv-N.png for every size.
void WriteIcons(const std::string& dir, const PaletteBytes& pal);

}  // namespace art
