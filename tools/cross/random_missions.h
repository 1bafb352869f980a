// Random battles for the cross-build check: from a seed, missions crowded
// with ships of every side and type whose scripts move, fight, fire turrets,
// create ships and hand them over, and an input script of random keys for
// each, so that a few hundred frames fill the shot and explosion pools. The
// same seed gives the same files on every machine: the numbers come from
// zorv's own generator of this file, not from the standard library's
// distributions, whose results differ between libraries.
#pragma once

#include <cstdint>
#include <string>

struct World;

// Lays random mission `index` of `seed` into the tables (every slot, the
// objectives and the player's class), ready for SaveMission.
void RandomMission(World& w, uint32_t seed, int index);

// The input script that flies `missionFile` for `frames` frames with random
// keys: throttle, turns, bolts, torpedoes, target steps, status requests and
// zoom, each held for a while.
std::string RandomKeys(uint32_t seed, int index, const std::string& missionFile,
                       int frames);

// "RND007": the mission file's name (without .ZMS) of `index`.
std::string RandomMissionName(int index);
