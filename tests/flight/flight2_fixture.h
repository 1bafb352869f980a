// A fresh world and kit for the projectile, explosion, cockpit and objective
// tests, with helpers that place ships and projectiles in world coordinates.
#pragma once

#include <gtest/gtest.h>

#include "core/world_init.h"
#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"

struct FlightTest : ::testing::Test {
  World w;

  void SetUp() override {
    KitReset();
    InitWorld(w);
  }

  void PlaceShip(int slot, float type, float x, float y, int alleg, int hull,
                 float shield = 0) {
    w.ShipType[slot] = type;
    w.ShipX[slot] = x;
    w.ShipY[slot] = y;
    w.ShipAlleg[slot] = static_cast<int16_t>(alleg);
    w.ShipHealth[slot] = static_cast<int16_t>(hull);
    w.ShipShield[slot] = shield;
  }

  // A projectile at world point (x, y), stored with the pool's (160, 100)
  // offset, in the lowest free slot; returns the slot.
  int Launch(float side, float x, float y, float angle, float speed,
             int target = 0, float ttl = 100) {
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
