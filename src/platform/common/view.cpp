// What the window shows, worked out without the window: the palette lookup
// of layer 0 and the letterbox that keeps the picture at 4:3.
#include <algorithm>
#include <cmath>

#include "platform/kit_internal.h"

void LayerToPixels(const Layer& layer, const Palette& palette,
                   uint32_t* pixels) {
  std::array<uint32_t, 256> lookup;
  for (int i = 0; i < 256; ++i)
    lookup[i] = 0xFF000000u | uint32_t{palette[3 * i]} << 16 |
                uint32_t{palette[3 * i + 1]} << 8 | palette[3 * i + 2];
  for (size_t i = 0; i < layer.size(); ++i)
    pixels[i] = lookup[layer[i]];
}

ViewRect LetterboxRect(int outputW, int outputH) {
  outputW = std::max(outputW, 1);
  outputH = std::max(outputH, 1);
  ViewRect r{};
  if (int64_t{outputW} * 3 > int64_t{outputH} * 4) {  // wider: bars at sides
    r.h = outputH;
    r.w = std::max(1, static_cast<int>(int64_t{outputH} * 4 / 3));
  } else {
    r.w = outputW;
    r.h = std::max(1, static_cast<int>(int64_t{outputW} * 3 / 4));
  }
  r.x = (outputW - r.w) / 2;
  r.y = (outputH - r.h) / 2;
  return r;
}

void PointerFromOutput(const ViewRect& view, double x, double y, int& px,
                       int& py) {
  const double fx = std::floor((x - view.x) * ScreenW / view.w);
  const double fy = std::floor((y - view.y) * ScreenH / view.h);
  px = static_cast<int>(std::clamp(fx, 0.0, ScreenW - 1.0));
  py = static_cast<int>(std::clamp(fy, 0.0, ScreenH - 1.0));
}

void ShowNotice(const std::string& text, int frames) {
  Kit().noticeText = text;
  Kit().noticeFrames = std::max(frames, 0);
}

// White letters on a black band at the top left, where no screen keeps
// anything that must be read in the moment the notice shows.
void DrawNotice(uint32_t* pixels) {
  KitState& kit = Kit();
  if (kit.noticeFrames <= 0)
    return;
  --kit.noticeFrames;
  const int w =
      std::min(static_cast<int>(kit.noticeText.size()) * 8 + 4, ScreenW);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < w; ++x)
      pixels[y * ScreenW + x] = 0xFF000000u;
  for (size_t c = 0; c < kit.noticeText.size(); ++c) {
    const auto& glyph = kit.font[static_cast<uint8_t>(kit.noticeText[c])];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int x = 2 + static_cast<int>(c) * 8 + col;
        if (x < ScreenW && (glyph[row] & (0x80 >> col)))
          pixels[(2 + row) * ScreenW + x] = 0xFFFFFFFFu;
      }
  }
}
