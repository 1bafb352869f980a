// What the cockpit shows about the target, apart from the drawing itself, so
// that the thresholds can be checked on their own.
#pragma once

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
