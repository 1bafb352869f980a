// Writes a picture of colour indexes as an RGB PNG, each pixel enlarged to
// a scale x scale block so that the small pictures can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

void WritePng(const std::string& path, int w, int h,
              const std::vector<uint8_t>& indexes, const uint8_t* palette768,
              int scale);

// Writes w x h pixels of red, green, blue and alpha, row by row, as an RGBA
// PNG.
void WritePngRgba(const std::string& path, int w, int h,
                  const std::vector<uint8_t>& rgba);

}  // namespace art
