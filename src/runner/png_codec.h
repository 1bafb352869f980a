// PNG bytes of a 320 x 200 RGB picture, and back. The desktop codes them
// with libpng; the browser and the headless-only build, which have no zlib,
// write stored (uncompressed) deflate blocks, which every PNG reader takes.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb);
// False for anything but a 320 x 200 RGB picture of 8 bits a channel.
bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgb);

// The stored-block codec, also built on the desktop so that its files can be
// checked against libpng's reading.
std::vector<uint8_t> EncodePngStored(const std::vector<uint8_t>& rgb);
// Reads only what EncodePngStored writes (stored blocks, no filters).
bool DecodePngStored(const std::vector<uint8_t>& bytes,
                     std::vector<uint8_t>& rgb);
