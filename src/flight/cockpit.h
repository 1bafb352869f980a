// What the cockpit shows about the target, apart from the drawing itself, so
// that the thresholds can be checked on their own.
#pragma once

#include <cstdint>

struct World;

// How the target's condition line reads and where it stands.
struct TargetCondition {
  const char* text;
  int x;
  int texture;
  int colour;
};

// The condition for a hull of `hull` points out of `fullHull`: "DISABLED" at
// a twentieth or less, "HULL DMG" at a fifth or less, "OK" above.
TargetCondition ConditionOf(int hull, int fullHull);

// The target's hull gauge turns to its critical colours at a tenth of the
// full hull or less.
bool HullGaugeCritical(int hull, int fullHull);

// A target that is gone (or is the ship `self` its flyer holds; 0 for the
// player) is replaced by the first valid ship at or after its slot, else the
// first from slot 1; with none anywhere the slot stays.
void KeepTargetValid(const World& w, int16_t& target, int self);
