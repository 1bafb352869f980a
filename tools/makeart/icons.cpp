// The desktop icons: the player's defender at each of the sizes desktops
// look for. Each is drawn four times larger and brought down by averaging,
// so that its outline is smooth against any background.
#include "icons.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../common/png_out.h"
#include "pictures.h"

namespace art {

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

std::vector<uint8_t> IconPixels(int size, const PaletteBytes& pal) {
  constexpr int k = 4;
  const Canvas big = MakeIconCraft(size * k);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Colour weighted by coverage, so that the transparent surround does
      // not darken the edge.
      std::array<int, 3> sum{};
      int covered = 0;
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          const int c = big.Get(x * k + dx, y * k + dy);
          if (c == 0)
            continue;
          ++covered;
          for (int i = 0; i < 3; ++i)
            sum[i] += pal[3 * c + i];
        }
      }
      uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (covered == 0)
        continue;
      for (int i = 0; i < 3; ++i)
        px[i] = static_cast<uint8_t>(sum[i] / covered);
      px[3] = static_cast<uint8_t>(covered * 255 / (k * k));
    }
  }
  return rgba;
}

void WriteIcons(const std::string& dir, const PaletteBytes& pal) {
  for (int size : IconSizes())
    WritePngRgba(dir + "/zorv-" + std::to_string(size) + ".png", size, size,
                 IconPixels(size, pal));
}

}  // namespace art
