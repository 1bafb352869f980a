/*
 * Smooth repeatable noise: values at whole-number grid points are blended across each cell, and
 * three such layers of rising fineness are summed.
 */
#include "noise.h"

#include <cmath>

namespace art {

float ValueNoise(float x, float y, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x));
  int iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix);
  float fy = y - static_cast<float>(iy);
  float sx = fx * fx * (3 - 2 * fx);
  float sy = fy * fy * (3 - 2 * fy);
  float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  float top = a + (b - a) * sx;
  float bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

float Fractal(float x, float y, uint32_t seed) {
  // The weights add up to 1, so the sum keeps to the range of a single layer.
  float sum = ValueNoise(x, y, seed) * 0.57f;
  sum += ValueNoise(x * 2.03f, y * 2.03f, seed + 1) * 0.29f;
  sum += ValueNoise(x * 4.11f, y * 4.11f, seed + 2) * 0.14f;
  return sum;
}

}  // namespace art
