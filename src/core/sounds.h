// The game's sounds, and the events of a frame that a player should hear.
//
// The frame parts note what happens (a bolt fired, a hull hit, a ship lost)
// in World::Heard as it happens; the sound module reads and empties that list
// once a frame and decides what to play. Nothing of the game's rules ever
// reads it, and it is neither dumped nor hashed, so a run is the same run
// with sound on or off.
#pragma once

#include <array>
#include <cstdint>

#include "core/ship_classes.h"

enum class Sound : uint8_t {
  PlayerBolt,
  ShipBolt,
  Torpedo,
  ShieldHit,
  HullHit,
  SmallBoom,
  LargeBoom,
  Engine,  // the loop under the flight; its pitch follows the speed
  WarpOut,
  WarpIn,
  Docked,
  Message,
  Target,
  MissionComplete,
  Click,
  Key,
  Count
};
constexpr int SoundCount = static_cast<int>(Sound::Count);

struct SoundInfo {
  const char* name;  // the file is NAME.WAV in the game's directory
  int frames;        // how long it sounds, in frames of 1/30 s
  int volume;        // 0..100 when heard from the player's own craft
};

// In the order of Sound. The synthesis tool makes each file this long.
inline constexpr std::array<SoundInfo, SoundCount> SoundTable = {{
    {"BOLT", 7, 45},
    {"SHIPBOLT", 7, 40},
    {"TORPEDO", 21, 70},
    {"SHIELD", 9, 55},
    {"HULL", 10, 65},
    {"BOOMS", 30, 75},
    {"BOOML", 66, 95},
    {"ENGINE", 30, 40},
    {"WARPOUT", 30, 70},
    {"WARPIN", 30, 70},
    {"DOCKED", 27, 60},
    {"MESSAGE", 9, 45},
    {"TARGET", 4, 40},
    {"COMPLETE", 60, 75},
    {"CLICK", 3, 50},
    {"KEY", 2, 40},
}};

inline const SoundInfo& InfoOf(Sound s) {
  return SoundTable[static_cast<int>(s)];
}

// A thing that happened this frame, where it happened (in the ships'
// coordinates, which put the player at CamX, CamY), and the ship slot it
// happened to where the sound module needs it (0 for none).
struct SoundEvent {
  Sound sound;
  float x;
  float y;
  int slot;
};

struct SoundEvents {
  // More than a frame of the busiest battle notes; past it events are
  // dropped, never written outside the list.
  std::array<SoundEvent, 128> list{};
  int count = 0;
  // A frame of the mission was flown (not a paused one): the engines hum.
  bool flown = false;

  // Where each ship began the warp it is on: it is heard leaving from there
  // (where the player saw it go), not from where the warp ends, 98 jumps
  // further on. Kept from frame to frame, and forgotten at a mission's start.
  struct WarpStart {
    float x = 0;
    float y = 0;
    bool set = false;
  };
  std::array<WarpStart, MaxShips + 1> warpFrom{};
};

inline void Hear(SoundEvents& events, Sound sound, float x, float y,
                 int slot = 0) {
  if (events.count < static_cast<int>(events.list.size()))
    events.list[events.count++] = {sound, x, y, slot};
}

// A script gave slot n a new type: a ship that appears warps in, one taken
// out of the area (NoShip) warps out. NoShip and InertType are not in the
// flight.
inline void HearTypeChange(SoundEvents& events, int n, float before,
                           float after, float x, float y) {
  const bool was = before != NoShip && before != InertType;
  const bool is = after != NoShip && after != InertType;
  if (!was && is)
    Hear(events, Sound::WarpIn, x, y, n);
  if (was && after == NoShip)
    Hear(events, Sound::WarpOut, x, y, n);
}
