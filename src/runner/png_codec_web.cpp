// The PNG codec of the builds without zlib (the browser, the headless-only
// build): stored blocks.
#include "runner/png_codec.h"

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb) {
  return EncodePngStored(rgb);
}

bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgb) {
  return DecodePngStored(bytes, rgb);
}
