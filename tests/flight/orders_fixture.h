// A small world for the flight tests: start-up tables, a fresh headless kit,
// and ships placed slot by slot with their script lines.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/world_init.h"
#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"

// The world is large; tests keep it on the heap.
inline std::unique_ptr<World> MakeFlightWorld() {
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  return w;
}

struct ShipSpec {
  float type = 1;
  float x = 0;
  float y = 0;
  float angle = 0;
  int16_t alleg = 2;
  int16_t health = 50;
};

// Puts a ship into slot n with its order lines from line 1; the other lines
// are empty, so the script restarts after its last line.
inline void PlaceShip(World& w, int n, const ShipSpec& s,
                      std::initializer_list<std::string> lines = {}) {
  w.ShipType[n] = s.type;
  w.ShipX[n] = s.x;
  w.ShipY[n] = s.y;
  w.ShipAngle[n] = s.angle;
  w.ShipAlleg[n] = s.alleg;
  w.ShipHealth[n] = s.health;
  w.ShipShield[n] = 0;
  w.ShipPc[n] = 1;
  w.ShipOrderState[n] = 0;
  w.ShipFireDelay[n] = 0;
  w.ShipName[n] = "SHIP" + std::to_string(n);
  for (auto& line : w.ShipOrders[n])
    line.clear();
  int k = 1;
  for (const auto& line : lines)
    w.ShipOrders[n][k++] = line;
}

inline void RunShipFrames(World& w, int frames) {
  for (int f = 0; f < frames; ++f)
    UpdateShips(w);
}

// Number of projectile slots in flight.
inline int ShotsInFlight(const World& w) {
  int n = 0;
  for (int j = 1; j <= MaxShots; ++j)
    n += w.ShotSide[j] != 0;
  return n;
}

inline void Hold(int scanCode, bool held = true) {
  Kit().input.held[scanCode] = held ? 1 : 0;
}
