// Small rules the flight parts share about table indexes: which numbers name
// a ship slot, how a heading indexes the per-degree tables, and which
// projectile slot a new shot takes, on which side. Scripts and mission files
// can hold any number, so every index that comes from them passes through one
// of these.
#pragma once

#include "core/codes.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"

// Slot numbers 0..50 have room in the ship tables (0 exists but never holds a
// ship). Any other number names no ship: it reads as an empty slot and
// writes to it are dropped.
inline bool IsShipSlot(int n) {
  return n >= 0 && n <= MaxShips;
}

// A whole-degree heading as an index of SinTab and CosTab. 0..360 index as
// they are (360 is a heading of its own); headings further out, which only a
// mission file can bring, fold into 0..359.
inline int DegreeIndex(int degrees) {
  if (degrees >= 0 && degrees <= 360)
    return degrees;
  int folded = degrees % 360;
  return folded < 0 ? folded + 360 : folded;
}

// The lowest free projectile slot from 1 to 50, or 0 when all are in flight.
inline int FreeShotSlot(const World& w) {
  for (int j = 1; j <= MaxShots; ++j) {
    if (w.ShotSide[j] == Side::Free)
      return j;
  }
  return 0;
}

// The side of the projectiles a ship of the allegiance fires; Side::Free
// for an allegiance outside 1..3, which fires nothing.
inline float ShotSideOf(int alleg) {
  switch (alleg) {
    case 1:
      return Side::Alleg1;
    case 2:
      return Side::Alleg2;
    case 3:
      return Side::Alleg3;
    default:
      return Side::Free;
  }
}

// The craft picture 1..CraftPictures that a small craft of this type and
// allegiance is drawn with, or 0 when the type has none (a capital ship, or
// a number no picture exists for).
inline int CraftPictureOf(float type, int alleg) {
  if (type > LastSmallCraft)
    return 0;
  int picture = ToInt16(type);
  if (alleg != 1 && alleg != 2)
    picture += OtherSidePictures;
  return picture >= 1 && picture <= CraftPictures ? picture : 0;
}
