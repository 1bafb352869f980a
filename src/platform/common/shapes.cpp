// Lines, filled boxes, ellipse outlines and shaded triangles, all clipped to
// the layer.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/common/draw_util.h"
#include "platform/common/ramp.h"

namespace {

void Plot(uint8_t* dst, int64_t x, int64_t y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < ScreenW && y < ScreenH)
    dst[y * ScreenW + x] = colour;
}

// Steps along the major axis from the first end to the second (the caller
// orders them so that the major coordinate grows, which draws a line the same
// whichever end it was given first). The minor coordinate is the nearest
// whole number, halves rounding up; only the steps on the layer are taken.
void Line(uint8_t* dst, int64_t major1, int64_t minor1, int64_t major2,
          int64_t minor2, bool xMajor, uint8_t colour) {
  const int64_t span = major2 - major1;  // >= 0
  const int64_t rise = minor2 >= minor1 ? minor2 - minor1 : minor1 - minor2;
  const int64_t dir = minor2 >= minor1 ? 1 : -1;
  const int64_t limit = xMajor ? ScreenW : ScreenH;
  const int64_t first = std::max<int64_t>(0, -major1);
  const int64_t last = std::min<int64_t>(span, limit - 1 - major1);
  if (first > last)
    return;
  if (span == 0) {
    Plot(dst, major1, minor1, colour);
    return;
  }
  // minor = minor1 + dir x floor((2 i rise + span) / (2 span)), carried
  // forward as quotient and remainder.
  const int64_t twoSpan = 2 * span;
  const int64_t k = 2 * first * rise + span;
  int64_t q = k / twoSpan, r = k % twoSpan;
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = major1 + i, minor = minor1 + dir * q;
    if (xMajor)
      Plot(dst, major, minor, colour);
    else
      Plot(dst, minor, major, colour);
    r += 2 * rise;
    while (r >= twoSpan) {
      r -= twoSpan;
      ++q;
    }
  }
}

}  // namespace

void DrawLine(int layer, int x1, int y1, int x2, int y2, int colour) {
  uint8_t* dst = LayerPixels(layer);
  if (!dst)
    return;
  int64_t ax = Clamp16(x1), ay = Clamp16(y1), bx = Clamp16(x2),
          by = Clamp16(y2);
  const auto c = static_cast<uint8_t>(colour);
  const int64_t adx = ax < bx ? bx - ax : ax - bx;
  const int64_t ady = ay < by ? by - ay : ay - by;
  if (adx >= ady) {
    if (ax > bx)
      std::swap(ax, bx), std::swap(ay, by);
    Line(dst, ax, ay, bx, by, true, c);
  } else {
    if (ay > by)
      std::swap(ax, bx), std::swap(ay, by);
    Line(dst, ay, ax, by, bx, false, c);
  }
}

void DrawBox(int layer, int x1, int y1, int x2, int y2, int colour) {
  uint8_t* dst = LayerPixels(layer);
  if (!dst)
    return;
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), ScreenW - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), ScreenH - 1);
  if (left > right || top > bottom)
    return;
  for (int y = top; y <= bottom; ++y)
    std::memset(dst + y * ScreenW + left, static_cast<uint8_t>(colour),
                static_cast<size_t>(right - left + 1));
}

// Midpoint ellipse, one quadrant mirrored four ways. Radii are taken without
// their sign and at most 16383, which keeps the decision terms inside 64 bits.
void DrawEllipse(int layer, int x, int y, int rx, int ry, int colour) {
  uint8_t* dst = LayerPixels(layer);
  if (!dst)
    return;
  const int64_t cx = Clamp16(x), cy = Clamp16(y);
  const int64_t a = std::min<int64_t>(std::abs(Clamp16(rx)), 16383);
  const int64_t b = std::min<int64_t>(std::abs(Clamp16(ry)), 16383);
  const auto c = static_cast<uint8_t>(colour);
  if (a == 0 || b == 0) {  // flat: a line through the centre
    Line(dst, cx - a, cy, cx + a, cy, true, c);
    Line(dst, cy - b, cx, cy + b, cx, false, c);
    return;
  }
  auto plot4 = [&](int64_t px, int64_t py) {
    Plot(dst, cx + px, cy + py, c);
    Plot(dst, cx - px, cy + py, c);
    Plot(dst, cx + px, cy - py, c);
    Plot(dst, cx - px, cy - py, c);
  };
  const int64_t a2 = a * a, b2 = b * b;
  int64_t px = 0, py = b;
  int64_t stepX = 0, stepY = 2 * a2 * py;
  // Decision terms are four times the textbook ones, to stay whole.
  int64_t d = 4 * b2 - 4 * a2 * b + a2;
  while (stepX < stepY) {
    plot4(px, py);
    ++px;
    stepX += 2 * b2;
    if (d < 0) {
      d += 4 * (stepX + b2);
    } else {
      --py;
      stepY -= 2 * a2;
      d += 4 * (stepX - stepY + b2);
    }
  }
  d = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) -
      4 * a2 * b2;
  while (py >= 0) {
    plot4(px, py);
    --py;
    stepY -= 2 * a2;
    if (d > 0) {
      d += 4 * (a2 - stepY);
    } else {
      ++px;
      stepX += 2 * b2;
      d += 4 * (stepX - stepY + a2);
    }
  }
}

namespace {

struct Corner {
  int64_t x, y, c;
};

// One side of the triangle from p down to q, walked a row at a time; x and
// the colour are 16.16 fixed point. A row's values depend only on how far it
// lies below p, so a triangle cut by the layer's top edge draws the rows that
// remain exactly as it would uncut.
struct Edge {
  int64_t x, dx, c, dc;
  Edge(const Corner& p, const Corner& q, int64_t row) {
    const int64_t h = q.y - p.y;
    if (h == 0) {  // a flat side: its top corner stands for it
      x = p.x << 16, c = p.c << 16, dx = dc = 0;
      return;
    }
    dx = ((q.x - p.x) << 16) / h;
    dc = ((q.c - p.c) << 16) / h;
    const int64_t down = row - p.y;
    x = (p.x << 16) + dx * down;
    c = (p.c << 16) + dc * down;
  }
  void Step() { x += dx, c += dc; }
};

int64_t RoundFixed(int64_t v) {
  return (v + 0x8000) >> 16;
}

// One row from the pixel nearest xa to the pixel nearest xb, the colour
// running linearly from ca to cb and never leaving that range. The colours
// are worked out for the whole row before it is cut to the layer, so that the
// part shown does not depend on where the cut falls.
void Span(uint8_t* row, int64_t xa, int64_t ca, int64_t xb, int64_t cb) {
  if (xa > xb)
    std::swap(xa, xb), std::swap(ca, cb);
  const int64_t first = RoundFixed(xa), last = RoundFixed(xb);
  if (last < 0 || first >= ScreenW)
    return;
  int64_t cFirst = ca, cLast = ca;
  if (xb > xa) {
    const int64_t lo = std::min(ca, cb), hi = std::max(ca, cb);
    cFirst =
        std::clamp(ca + (cb - ca) * ((first << 16) - xa) / (xb - xa), lo, hi);
    cLast =
        std::clamp(ca + (cb - ca) * ((last << 16) - xa) / (xb - xa), lo, hi);
  }
  const int64_t step = last > first ? (cLast - cFirst) / (last - first) : 0;
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(last, ScreenW - 1);
  // Every value lies between cFirst and cLast, so within the ramp's range.
  FillRamp(row + from, to - from + 1,
           static_cast<uint32_t>(cFirst + step * (from - first) + 0x8000),
           static_cast<uint32_t>(step));
}

// The colour of a triangle with area is one plane over the layer:
// c(x, y) = cTop + dx (x - xTop) + dy (y - yTop), in 16.16. Any pixel's
// colour is worked out from the plane directly, so cutting the triangle at
// any edge leaves the rest as it was.
struct Plane {
  int64_t x0, y0, c0, dx, dy;
  int64_t At(int64_t x, int64_t y) const {
    return c0 + dx * (x - x0) + dy * (y - y0);
  }
};

}  // namespace

// Rows from the top corner to the bottom one; each row runs between the long
// side (top to bottom corner) and whichever short side covers it, with x and
// colour interpolated down the sides and across the row. Every corner lies on
// a drawn row and column, so thin and flat triangles still show.
void DrawShadedTri(int layer, int x1, int y1, int c1, int x2, int y2, int c2,
                   int x3, int y3, int c3) {
  uint8_t* dst = LayerPixels(layer);
  if (!dst)
    return;
  Corner k[3] = {{Clamp16(x1), Clamp16(y1), c1 & 255},
                 {Clamp16(x2), Clamp16(y2), c2 & 255},
                 {Clamp16(x3), Clamp16(y3), c3 & 255}};
  if (k[1].y < k[0].y)
    std::swap(k[0], k[1]);
  if (k[2].y < k[1].y)
    std::swap(k[1], k[2]);
  if (k[1].y < k[0].y)
    std::swap(k[0], k[1]);
  const Corner &top = k[0], &mid = k[1], &bottom = k[2];

  if (top.y == bottom.y) {  // all on one row
    if (top.y < 0 || top.y >= ScreenH)
      return;
    const Corner* l = &k[0];
    const Corner* r = &k[0];
    for (const Corner& p : k) {
      if (p.x < l->x)
        l = &p;
      if (p.x > r->x)
        r = &p;
    }
    Span(dst + top.y * ScreenW, l->x << 16, l->c << 16, r->x << 16, r->c << 16);
    return;
  }

  const int64_t first = std::max<int64_t>(top.y, 0);
  const int64_t last = std::min<int64_t>(bottom.y, ScreenH - 1);
  if (first > last)
    return;
  Edge longSide(top, bottom, first);
  const int64_t split = std::max(first, mid.y);  // first row of the lower side
  Edge upper(top, mid, first);
  Edge lower(mid, bottom, split);

  const int64_t ax = mid.x - top.x, ay = mid.y - top.y, ac = mid.c - top.c;
  const int64_t bx = bottom.x - top.x, by = bottom.y - top.y,
                bc = bottom.c - top.c;
  const int64_t area = ax * by - bx * ay;  // twice the area, signed
  if (area == 0) {  // all corners on one line: shade along the sides instead
    for (int64_t y = first; y <= last; ++y) {
      Edge& shortSide = y < mid.y ? upper : lower;
      Span(dst + y * ScreenW, longSide.x, longSide.c, shortSide.x, shortSide.c);
      longSide.Step();
      shortSide.Step();
    }
    return;
  }
  const Plane plane{top.x, top.y, top.c << 16,
                    ((ac * by - bc * ay) << 16) / area,
                    ((bc * ax - ac * bx) << 16) / area};
  FillPlaneRows({dst, first, std::min(split, last + 1), last + 1, longSide.x,
                 longSide.dx, upper.x, upper.dx, lower.x, lower.dx,
                 plane.At(0, first) + 0x8000, plane.dx, plane.dy,
                 std::min({top.c, mid.c, bottom.c}) << 16,
                 (std::max({top.c, mid.c, bottom.c}) + 1) << 16});
}
