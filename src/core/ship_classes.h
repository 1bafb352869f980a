// What each ship type is: one row per type a ship slot can hold. The flight,
// the cockpit and the editor read their numbers here; World::ClassStats holds
// three of the columns for the state dump.
#pragma once

#include <array>
#include <cstdint>

constexpr int MaxShips = 50;  // ship slots 1..50

// Type codes with a meaning of their own.
constexpr int NoShip = 0;  // an empty slot, or a ship destroyed or gone
// Types 1..4 are small craft: drawn as craft pictures, armed with a forward
// gun, and the four classes the player may fly. 5..10 are capital ships:
// drawn as shapes of the ship-shape file, armed with turrets.
constexpr int LastSmallCraft = 4;
constexpr int FirstCapitalShip = 5;
constexpr int LastShipClass = 10;
// A ship that is in its slot but that targeting, drawing in flight, hit tests
// and the order interpreter all skip: a placeholder waiting for a CREATE, or
// hidden in the editor while another ship moves.
constexpr int InertType = 11;

// Craft pictures 1..4 show small craft of allegiance 1 or 2; those of any
// other allegiance are this many further on.
constexpr int OtherSidePictures = 4;
constexpr int CraftPictures = 8;  // craft pictures 1..8 in World::ShipSprites
constexpr int CapitalShapes = 6;  // shapes 1..6 of the ship-shape file

struct ShipClass {
  const char* label;     // the cockpit's abbreviation of the type
  int16_t labelX;        // x that centres the label in the target panel
  int16_t hitRadius;     // world units within which a projectile hits it;
                         // its death explosions scatter over the same radius
  int16_t explosions;    // explosion slots a destroyed ship of it fills
  int16_t fullHull;      // hull points undamaged; a player craft starts so
  float previewScale;    // capital ships: scale of the target panel's turning
                         // shape (small craft show their picture at 80 %)
  int16_t craftPicture;  // small craft: the craft picture of allegiance 1, 2
  int16_t shape;         // capital ships: shape number in the ship-shape file
  // The player's classes only (small craft); 0 for the others.
  int16_t topSpeed;   // tenths of a world unit per frame
  int16_t turnStep;   // degrees per frame
  int16_t torpedoes;  // torpedoes at the start of a mission
};

// Indexed by type, 0..11; rows 0 and 11 are no class and hold zeros.
inline constexpr std::array<ShipClass, InertType + 1> ShipClasses = {{
    // clang-format off
    //label     x   radius booms hull preview picture shape speed turn torps
    {"",        0,  0,     0,    0,   0,      0,      0,    0,    0,   0},
    {"DEF",     20, 40,    3,    50,  0,      1,      0,    60,   3,   6},
    {"LIF",     20, 40,    3,    40,  0,      2,      0,    80,   5,   2},
    {"GUN",     20, 40,    3,    80,  0,      3,      0,    40,   2,   12},
    {"BSL",     20, 40,    3,    80,  0,      4,      0,    40,   3,   8},
    {"BTL-SHP", 5,  50,    5,    50,  0.4f,   0,      1,    0,    0,   0},
    {"LGT-CRS", 5,  80,    10,   200, 0.2f,   0,      2,    0,    0,   0},
    {"DRP-CRY", 5,  90,    20,   400, 0.15f,  0,      3,    0,    0,   0},
    {"ROYAL",   15, 200,   50,   840, 0.05f,  0,      4,    0,    0,   0},
    {"CON",     20, 70,    8,    100, 0.3f,   0,      5,    0,    0,   0},
    {"WARHOG",  8,  70,    8,    70,  0.3f,   0,      6,    0,    0,   0},
    {"",        0,  0,     0,    0,   0,      0,      0,    0,    0,   0},
    // clang-format on
}};

// The class of a type the table describes, 1..10; nullptr for any other
// number a slot may hold.
inline const ShipClass* KnownClass(int type) {
  return type >= 1 && type <= LastShipClass ? &ShipClasses[type] : nullptr;
}

// Columns of World::ClassStats.
constexpr int StatsHitRadius = 1;
constexpr int StatsExplosions = 2;
constexpr int StatsFullHull = 3;
