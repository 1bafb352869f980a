// PCX pictures as the kit reads and writes them: version 5, 8 bits per pixel
// in one plane, run-length encoded, with the 256-colour palette at the end.
// Only src/platform, its tests and the tools include this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit_internal.h"

// Decodes a whole file held in memory. On success fills picture and palette
// and returns true; otherwise leaves both alone and says why in error. A
// picture larger than 320 x 200 gives its top-left 320 x 200.
bool DecodePcx(const std::vector<uint8_t>& bytes, Layer& picture,
               Palette& palette, std::string& error);

// The bytes of a 320 x 200 PCX file of the layer and palette.
std::vector<uint8_t> EncodePcx(const Layer& picture, const Palette& palette);

// Writes EncodePcx's bytes with WriteWholeFile; false with "path: reason" if
// that fails.
bool SavePcx(const std::string& path, const Layer& picture,
             const Palette& palette, std::string& error);
