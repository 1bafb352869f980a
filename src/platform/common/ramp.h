// Rows of evenly rising or falling colour, the inner loop of shaded
// triangles. Pixel i of a ramp is bits 16..23 of start + i x step, worked out
// modulo 2^32: the caller makes sure every value it asks for lies within
// 0..255 in the top half, so the result is the fixed-point colour rounded
// down, whichever way the ramp is filled.
#pragma once

#include <cstdint>

// Rows this short are not worth the vector setup.
constexpr int64_t ShortRamp = 16;

// A row of at least ShortRamp pixels waiting to be filled.
struct RampRow {
  uint8_t* out;
  int64_t n;
  uint32_t start;
};

// Fills rows that share one step, with the widest path the processor has.
void FillRamps(const RampRow* rows, int64_t count, uint32_t step);

// The ways rows can be filled; all give the same pixels, and tests check that
// each one the machine has does.
enum class RampPath { Scalar, Sse2, Avx2 };
bool RampPathAvailable(RampPath path);
void FillRampsUsing(RampPath path, const RampRow* rows, int64_t count,
                    uint32_t step);

// Fills out[0, n) with bits 16..23 of start + i x step.
inline void FillRamp(uint8_t* out, int64_t n, uint32_t start, uint32_t step) {
  if (n >= ShortRamp) {
    const RampRow row{out, n, start};
    FillRamps(&row, 1, step);
    return;
  }
  for (int64_t i = 0; i < n; ++i, start += step)
    out[i] = static_cast<uint8_t>(start >> 16);
}
