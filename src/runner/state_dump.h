// The world state as JSON, keyed by the names of its tables and variables,
// and digests of it: one over the whole world and one for each ship slot,
// so that two runs can be compared byte for byte and a replay that drifts
// can name the slots where it first differs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/world.h"

struct WorldDigest {
  uint64_t overall = 0;
  std::array<uint32_t, MaxShips + 1> slots{};  // 1..50 used

  bool operator==(const WorldDigest&) const = default;
};

// The state at `tick` as one JSON object: on one line (a line of a
// --dump-every file) or indented (a final dump on its own).
std::string StateText(const World& w, uint64_t tick, bool indented);

WorldDigest DigestWorld(const World& w, uint64_t tick);

// FNV-1a, 64 bits.
uint64_t Fnv1a64(const void* data, size_t size,
                 uint64_t hash = 0xcbf29ce484222325ull);

// The name of the screen being shown, as the dump writes it.
const char* ScreenName(Screen screen);
