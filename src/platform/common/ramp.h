// Rows of evenly rising or falling colour, the inner loop of shaded
// triangles. Pixel i of a ramp is bits 16..23 of start + i x step, worked out
// modulo 2^32: the caller makes sure every value it asks for lies within
// 0..255 in the top half, so the result is the 16.16 colour rounded down,
// whichever way the ramp is filled.
#pragma once

#include <cstdint>

// The ways ramps can be filled; all give the same pixels, and tests check
// that each one the machine has does.
enum class RampPath { Scalar, Sse2, Avx2 };
bool RampPathAvailable(RampPath path);
// The widest path used from now on (the widest the machine has, unless a
// test narrows it).
void LimitRampPath(RampPath widest);

// Fills out[0, n) with bits 16..23 of start + i x step.
void FillRamp(uint8_t* out, int64_t n, uint32_t start, uint32_t step);

// The rows of a triangle whose colour is one plane, c = base + dx x + dy y
// in 16.16 (base raised by half, so that rounding down rounds, and counted
// from x = 0 of the first row), each row running between the pixels nearest
// its long side and its short side. Every pixel is the plane's colour held
// to lo..hi - 1; the sides' x are 16.16 too.
struct PlaneRows {
  uint8_t* dst;                // the layer
  int64_t first, split, last;  // rows first..split - 1 have the upper short
                               // side, split..last - 1 the lower one
  int64_t xLong, dxLong;       // at row first
  int64_t xUpper, dxUpper;     // at row first
  int64_t xLower, dxLower;     // at row split
  int64_t base, dx, dy;
  int64_t lo, hi;
};
void FillPlaneRows(const PlaneRows& rows);
