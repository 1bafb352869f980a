// Which ships a projectile may hit, told apart fifty at a time. The ships
// stand still while the projectiles fly, so their positions and hit radii
// are taken once a frame and each projectile is compared with all of them
// in one pass, four ships to an instruction where the processor allows.
#pragma once

#include <array>
#include <cstdint>

#include "core/world.h"

// Lane h - 1 holds ship slot h; the lanes past the last slot hold no ship.
struct ShipReach {
  static constexpr int Lanes = (MaxShips + 3) / 4 * 4;
  // Positions as projectiles carry them: with (160, 100) added.
  alignas(16) std::array<float, Lanes> x{};
  alignas(16) std::array<float, Lanes> y{};
  // The hit radius, 0 for a slot that no projectile hits (empty, inert, or
  // of a type without a radius).
  alignas(16) std::array<float, Lanes> reach{};
};

// The reach table of the ships as they stand.
void TakeShipReach(const World& w, ShipReach& out);

// Bit h - 1 is set for each ship h that the point (x, y) lies within reach
// of on both axes: |x - ship x| < reach and |y - ship y| < reach, in single
// precision, exactly as NearerThan tells plainly distant points apart (a
// point that is not a number is within reach of nothing).
uint64_t ShipsWithinReach(const ShipReach& r, float x, float y);

// The same, one ship at a time: the reference that the fast way is tested
// against.
uint64_t ShipsWithinReachPortable(const ShipReach& r, float x, float y);
