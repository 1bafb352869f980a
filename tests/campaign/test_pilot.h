// The test pilot: an autopilot that flies a campaign mission by pressing the
// game's keys only, as a player would. Shared by the campaign's tests and
// the test that flies the installed game.
#pragma once

#include <vector>

struct World;

struct Flight {
  int mission;
  // Allies whose attackers come first (a convoy, a rescue ship).
  std::vector<int> guard;
  // Slots hunted before anything else, in this order, while present.
  std::vector<int> first;
  int frameBudget;
};

// One frame's keys into the kit's held keys: turn towards the target, keep a
// fighting distance, fire the gun when lined up and torpedoes at capital
// ships.
void Autopilot(World& w, const Flight& f);
