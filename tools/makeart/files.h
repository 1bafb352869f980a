// Writing the generated files: PCX pictures, raw bytes and PNG previews,
// each to a temporary name first and renamed into place.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace art {

// A 320 x 200 picture as PCX version 5, run-length encoded, 8 bits, one
// plane, with the 256-colour palette at the end.
std::vector<uint8_t> EncodePcx(const Canvas& picture, const PaletteBytes& pal);

void WriteFileAtomically(const std::string& path,
                         const std::vector<uint8_t>& bytes);

}  // namespace art
