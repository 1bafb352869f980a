// Repeatable value noise: the same numbers on every build, from a hash of
// the lattice point and a seed (no library random source).
#pragma once

#include <cstdint>

namespace art {

inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// 0..1 at a lattice point.
inline float Lattice(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

// Smoothly interpolated noise in 0..1.
float ValueNoise(float x, float y, uint32_t seed);
// Three octaves of value noise, 0..1.
float Fractal(float x, float y, uint32_t seed);

}  // namespace art
