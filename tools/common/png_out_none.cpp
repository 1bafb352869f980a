// makeart's PNG pictures where there is no libpng (a headless-only build):
// the game's own files need none, so only asking for one fails.
#include <stdexcept>

#include "png_out.h"

namespace art {

namespace {

[[noreturn]] void NoPng(const std::string& path) {
  throw std::runtime_error(path +
                           ": this build writes no PNG pictures (it was "
                           "made without libpng)");
}

}  // namespace

void WritePng(const std::string& path, int, int, const std::vector<uint8_t>&,
              const uint8_t*, int) {
  NoPng(path);
}

void WritePngRgba(const std::string& path, int, int,
                  const std::vector<uint8_t>&) {
  NoPng(path);
}

}  // namespace art
