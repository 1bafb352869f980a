// Small helpers shared by the drawing operations. Everything that writes
// pixels goes through a layer pointer obtained here, so that a bad layer
// number draws nothing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/kit_internal.h"

// The pixels of a layer, or null for a layer number that does not exist.
inline uint8_t* LayerPixels(int layer) {
  if (layer < 0 || layer >= LayerCount)
    return nullptr;
  return Kit().layers[layer].data();
}

// The kit took 16-bit arguments; coordinates beyond that range are brought
// back into it, which keeps every product of two coordinates well inside 64
// bits.
inline int64_t Clamp16(int v) {
  return std::clamp(v, -32768, 32767);
}

// Division that rounds towards minus infinity (the built-in one truncates).
inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}
