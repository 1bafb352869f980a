// A picture of colour indexes and the few drawing steps the art needs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font.h"

namespace art {

struct Canvas {
  int w = 320;
  int h = 200;
  std::vector<uint8_t> px = std::vector<uint8_t>(320 * 200, 0);

  Canvas() = default;
  Canvas(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width * height), 0) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint8_t Get(int x, int y) const { return Inside(x, y) ? px[y * w + x] : 0; }
  void Put(int x, int y, int colour) {
    if (Inside(x, y))
      px[y * w + x] = static_cast<uint8_t>(colour);
  }
  void Box(int x1, int y1, int x2, int y2, int colour);
  void Frame(int x1, int y1, int x2, int y2, int colour);
  void Line(int x1, int y1, int x2, int y2, int colour);
  // Copies `src` with its top-left corner at (x, y); colour 0 is skipped.
  void Paste(const Canvas& src, int x, int y);
};

// Colour of a lit glyph pixel at glyph row `row`, column `col`.
using GlyphColour = std::function<int(int col, int row)>;

void DrawString(Canvas& c, const FontBytes& font, int x, int y,
                const std::string& text, const GlyphColour& colour);
// Plain text with a one-pixel dark shadow below and to the right.
void DrawShadowed(Canvas& c, const FontBytes& font, int x, int y,
                  const std::string& text, const GlyphColour& colour,
                  int shadow);
int TextWidth(const FontBytes& font, const std::string& text);

}  // namespace art
