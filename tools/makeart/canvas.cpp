/*
 * Draws lines, boxes, pasted pictures and text on a canvas of colour indexes. All of it ends in
 * Canvas::Put, which drops pixels outside the canvas, so shapes may hang over an edge.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

namespace art {

void Canvas::Box(int x1, int y1, int x2, int y2, int colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      Put(x, y, colour);
}

void Canvas::Frame(int x1, int y1, int x2, int y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

// Bresenham's method with one error term for both axes, so a single loop serves every slope, and
// both ends are drawn. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
void Canvas::Line(int x1, int y1, int x2, int y2, int colour) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Put(x1, y1, colour);
    if (x1 == x2 && y1 == y2)
      break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Canvas::Paste(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy)
    for (int sx = 0; sx < src.w; ++sx)
      if (int c = src.Get(sx, sy); c != 0)
        Put(x + sx, y + sy, c);
}

void DrawString(Canvas& c, const FontBytes& font, int x, int y,
                const std::string& text, const GlyphColour& colour) {
  for (unsigned char ch : text) {
    for (int row = 0; row < 8; ++row) {
      // A glyph is eight bytes, top row first, with the leftmost pixel in the high bit; code 65
      // starts at byte 520.
      uint8_t bits = font[8 * ch + row];
      for (int col = 0; col < 8; ++col)
        if (bits & (0x80 >> col))
          c.Put(x + col, y + row, colour(col, row));
    }
    x += GlyphAdvance(font);
  }
}

void DrawShadowed(Canvas& c, const FontBytes& font, int x, int y,
                  const std::string& text, const GlyphColour& colour,
                  int shadow) {
  // The shadow goes first so that the text covers it where they overlap.
  DrawString(c, font, x + 1, y + 1, text, [&](int, int) { return shadow; });
  DrawString(c, font, x, y, text, colour);
}

int TextWidth(const FontBytes& font, const std::string& text) {
  return GlyphAdvance(font) * static_cast<int>(text.size());
}

}  // namespace art
