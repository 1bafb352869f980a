// The world as start-up leaves it, and the names and seeds derived from it.
#pragma once

#include <cstdint>
#include <string>

struct World;

// The world as start-up leaves it: tables allocated, per-degree tables,
// ClassStats and start values filled (no pictures, no stars).
void InitWorld(World& w);

// The random seed for a time of day (seconds since midnight): the hundredths
// of a second since midnight, which fit the generator's 24 bits.
uint32_t SeedFromTime(double secondsSinceMidnight);

// "C" + campaign digits + "M" + mission digits: C1M10.
std::string MissionName(int16_t campaign, int16_t mission);
