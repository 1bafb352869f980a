// The browser build's PNG codec: stored blocks, since it has no zlib.
#include "runner/png_codec.h"

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb) {
  return EncodePngStored(rgb);
}

bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgb) {
  return DecodePngStored(bytes, rgb);
}
