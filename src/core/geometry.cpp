#include "core/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/bits.h"
#include "core/codes.h"
#include "core/numbers.h"
#include "core/trig_tables.h"
#include "platform/kit.h"

namespace {

// The differences are single-precision values like the coordinates; the
// squares, their sum and the root are kept wide until the result is rounded,
// as the machine's floating-point unit kept them, so a distance a hair under
// a half stays under it.
int16_t DistanceOf(double dx, double dy) {
  double d = std::sqrt(dx * dx + dy * dy);
  if (std::isnan(d))
    return 32767;
  return ToInt16(d);
}

// A first guess at the whole degrees of a slope, by its exponent and the
// first five bits of its fraction: a thirty-second of a power of two is
// narrower than the gap between two steps anywhere (each is at least 1.035
// times the one before), so the guess is the count of steps at or below the
// slope or one short of it, and one exact comparison settles which. Every
// step lies in 2^-7 .. 2^7.
constexpr int GuessBits = 5;
uint64_t BucketOf(double slope) {
  return BitsAs<uint64_t>(slope) >> (52 - GuessBits);
}
double StartOf(uint64_t bucket) {
  return BitsAs<double>(bucket << (52 - GuessBits));
}
const uint64_t FirstBucket = BucketOf(0x1p-7);
constexpr int Buckets = 14 << GuessBits;

std::array<uint8_t, Buckets> MakeGuesses() {
  std::array<uint8_t, Buckets> guesses{};
  for (int i = 0; i < Buckets; ++i) {
    const double start = StartOf(FirstBucket + i);
    guesses[i] = static_cast<uint8_t>(
        std::upper_bound(SlopeSteps.begin(), SlopeSteps.end(), start) -
        SlopeSteps.begin());
  }
  return guesses;
}
// SlopeSteps holds constants, in place before this is made.
const std::array<uint8_t, Buckets> Guesses = MakeGuesses();

// The whole degrees of atan(slope) / (3.14159 / 180), rounded half to even,
// for a slope of 0 or more: the number of steps at or below the slope,
// decided by comparisons alone, which are exact on every build as a
// library's atan is not.
int DegreesOfSlope(double slope) {
  if (!(slope >= SlopeSteps.front()))
    return 0;
  if (slope >= SlopeSteps.back())
    return static_cast<int>(SlopeSteps.size());
  int degrees = Guesses[BucketOf(slope) - FirstBucket];
  while (slope >= SlopeSteps[degrees])
    ++degrees;
  return degrees;
}

}  // namespace

int16_t Distance(float x1, float y1, float x2, float y2) {
  return DistanceOf(static_cast<float>(x1 - x2), static_cast<float>(y1 - y2));
}

bool NearerThan(float x1, float y1, float x2, float y2, int reach) {
  const double dx = static_cast<float>(x1 - x2);
  const double dy = static_cast<float>(y1 - y2);
  // The square of a single is exact in a double, the rounded sum is at least
  // either square and the rounded root of a square is exact, so the distance
  // is never below |dx| or |dy|, and rounding it keeps it at or above a whole
  // reach. Most pairs are told apart here without the root.
  if (reach <= 32767 && (std::fabs(dx) >= reach || std::fabs(dy) >= reach))
    return false;
  return DistanceOf(dx, dy) < reach;
}

float Length(float a, float b) {
  if (std::isinf(a) || std::isinf(b))
    return std::numeric_limits<float>::infinity();
  const double x = a, y = b;
  return static_cast<float>(std::sqrt(x * x + y * y));
}

int AngleTo(int x1, int y1, int x2, int y2) {
  // 64-bit differences: a 16-bit subtraction would overflow for points more
  // than 32767 apart; here they keep their true direction.
  int64_t dx = static_cast<int64_t>(x1) - x2;
  int64_t dy = static_cast<int64_t>(y1) - y2;
  if (dx == 0)
    return y1 < y2 ? 90 : -90;
  const int b = DegreesOfSlope(static_cast<double>(std::llabs(dy)) /
                               static_cast<double>(std::llabs(dx)));
  int result;
  if (x1 > x2 && y1 > y2) {
    result = 180 + b;
  } else if (x1 > x2 && y1 < y2) {
    result = 180 - b;
  } else if (x1 < x2 && y1 > y2) {
    result = -b;
  } else {
    result = b;
  }
  if (result == 0 && x2 < x1)
    result = 180;
  return result;
}

namespace {

// The per-degree tables hold 0..360. One wrap each way brings every sum of a
// heading in 0..360 and an offset in -360..360 into range, which is all that
// well-formed shapes produce; anything further out is folded into 0..359 so
// that a stray value in the shape file never reads outside the tables.
int CornerAngle(int heading, int offset) {
  int a = heading + offset;
  if (a > 360)
    a -= 360;
  if (a < 0)
    a += 360;
  if (a < 0 || a > 360)
    a = ((a % 360) + 360) % 360;
  return a;
}

bool OffScreen(int x, int y) {
  return x < 0 || x > 320 || y < 0 || y > 200;
}

}  // namespace

int ShapeCorners(const World& w, int x, int y, float zoom, int heading,
                 int shape, ShapeTriangles& out) {
  if (shape < 0 || shape >= static_cast<int>(w.ShapeTable.size()))
    return 0;
  if (heading < 0)
    heading += 360;
  const auto& table = w.ShapeTable[shape];
  int count = 0;
  for (int t = 1; t <= MaxTriangles; ++t) {
    const auto& fields = table[t];
    if (fields[3] == 0)
      break;
    ShapeTriangle& tri = out[count++];
    int off = 0;
    for (int k = 0; k < 3; ++k) {
      int a = CornerAngle(heading, fields[1 + 3 * k]);
      // Single precision throughout, in the order the products were formed.
      float radius = fields[2 + 3 * k];
      float sx = radius * w.SinTab[a];
      float sy = 0.0f - radius * w.CosTab[a];
      tri.x[k] = x + ToInt16(zoom * sx);
      tri.y[k] = y + ToInt16(zoom * sy);
      tri.colour[k] = fields[3 + 3 * k];
      if (OffScreen(tri.x[k], tri.y[k]))
        ++off;
    }
    tri.drawn = off < 3;
  }
  return count;
}

void DrawShape(const World& w, int x, int y, float zoom, int heading,
               int shape) {
  ShapeTriangles tris;
  int n = ShapeCorners(w, x, y, zoom, heading, shape, tris);
  for (int i = 0; i < n; ++i) {
    const ShapeTriangle& t = tris[i];
    if (!t.drawn)
      continue;
    DrawShadedTri(Layers::Compose, t.x[0], t.y[0], t.colour[0], t.x[1], t.y[1],
                  t.colour[1], t.x[2], t.y[2], t.colour[2]);
  }
}
