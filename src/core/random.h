// The game's one random source. A 24-bit linear congruential generator:
// cheap, fully determined by its seed, and its whole state is one number
// that a recording or a state dump can carry.
#pragma once

#include <cstdint>

// The seeds there are: the generator keeps 24 bits, so a larger number would
// play as another seed. The command line and the input scripts take these.
constexpr uint32_t MaxSeed = 0xFFFFFF;

struct Random {
  uint32_t State = 0x50000;

  void Seed(uint32_t seed) { State = seed & MaxSeed; }

  // A fresh uniform number in [0, 1), single precision like RND.
  float Next() {
    State = (State * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(State) / 16777216.0f;
  }
};
