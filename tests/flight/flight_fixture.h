// A small world for the flight tests: start-up tables and a fresh headless
// kit, ships placed slot by slot with their script lines, projectiles placed
// in world coordinates, and a few readings of the tables and layers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"

// The world is large; tests that do not use FlightTest keep it on the heap.
inline std::unique_ptr<World> MakeFlightWorld() {
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  return w;
}

struct ShipSetup {
  float type = 1;
  float x = 0;
  float y = 0;
  float angle = 0;
  int alleg = 2;
  int health = 50;
  float shield = 0;
};

// Puts a ship into slot n with its order lines from line 1; the other lines
// are empty, so the script restarts after its last line.
inline void PlaceShip(World& w, int n, const ShipSetup& s,
                      std::initializer_list<std::string> lines = {}) {
  w.ShipType[n] = s.type;
  w.ShipX[n] = s.x;
  w.ShipY[n] = s.y;
  w.ShipAngle[n] = s.angle;
  w.ShipAlleg[n] = static_cast<int16_t>(s.alleg);
  w.ShipHealth[n] = static_cast<int16_t>(s.health);
  w.ShipShield[n] = s.shield;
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

// A projectile at world point (x, y), stored with the pool's (160, 100)
// offset, in the lowest free slot; returns the slot.
inline int LaunchShot(World& w, float side, float x, float y, float angle,
                      float speed, int target = 0, float ttl = 100) {
  int p = 1;
  while (w.ShotSide[p] != 0)
    ++p;
  w.ShotSide[p] = side;
  w.ShotX[p] = x + 160;
  w.ShotY[p] = y + 100;
  w.ShotAngle[p] = angle;
  w.ShotSpeed[p] = speed;
  w.ShotTtl[p] = ttl;
  w.ShotTarget[p] = static_cast<int16_t>(target);
  return p;
}

inline void Hold(int scanCode, bool held = true) {
  Kit().input.held[scanCode] = held ? 1 : 0;
}

// The projectile, explosion, cockpit and objective tests: a world of their
// own, fresh for each test.
struct FlightTest : ::testing::Test {
  World w;

  void SetUp() override {
    KitReset();
    InitWorld(w);
  }

  int Launch(float side, float x, float y, float angle, float speed,
             int target = 0, float ttl = 100) {
    return LaunchShot(w, side, x, y, angle, speed, target, ttl);
  }

  // A solid picture record in a bank: width x 8, height, pixels two to a
  // word.
  static void FillPicture(WordBank& bank, int offset, int width, int height,
                          uint8_t colour) {
    bank[offset] = static_cast<uint16_t>(width * 8);
    bank[offset + 1] = static_cast<uint16_t>(height);
    for (int i = 0; i < (width * height + 1) / 2; ++i) {
      bank[offset + 2 + i] = static_cast<uint16_t>(colour | colour << 8);
    }
  }

  // Every glyph but the blank a full 8 x 8 block and texture k of the solid
  // colour 200 + k, so that each text shows where it starts and which
  // texture it took.
  void BlockFontAndTextures() {
    for (auto& glyph : Kit().font)
      glyph.fill(0xFF);
    Kit().font[' '].fill(0);
    for (int k = 0; k <= 4; ++k)
      FillPicture(w.TextTextures, 35 * k, 8, 8, static_cast<uint8_t>(200 + k));
  }

  int Pixel(int layer, int x, int y) const {
    return Kit().layers[layer][y * ScreenW + x];
  }

  int CountBooms() const {
    int n = 0;
    for (int e = 1; e <= MaxBooms; ++e)
      n += w.BoomFrame[e] != 0;
    return n;
  }
};
