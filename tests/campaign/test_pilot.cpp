/*
 * Flies by choosing one hostile ship and turning its bearing and distance into held keys for
 * steering, throttle, targeting and fire. Nothing is remembered between calls: each one clears the
 * keys and decides again from the world's current state.
 */
#include "campaign/test_pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/geometry.h"
#include "core/numbers.h"
#include "core/world.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"

namespace {

// Types 0 (empty slot) and 11 (hidden) are not targets.
bool Hostile(const World& w, int s) {
  return w.ShipType[s] >= 1 && w.ShipType[s] <= 10 && w.ShipAlleg[s] != 1 &&
         w.ShipHealth[s] > 0;
}

float DistanceBetween(const World& w, int a, int b) {
  return Distance(w.ShipX[a], w.ShipY[a], w.ShipX[b], w.ShipY[b]);
}

// The ship to go for: the first present slot of the plan's list, else the
// hostile nearest to a guarded ally (or to the player when none is left).
int ChooseTarget(const World& w, const Flight& f) {
  for (int s : f.first) {
    if (Hostile(w, s))
      return s;
  }
  int best = 0;
  float bestDistance = 1e9f;
  for (int s = 1; s <= MaxShips; ++s) {
    if (!Hostile(w, s))
      continue;
    float d = Distance(w.CamX, w.CamY, w.ShipX[s], w.ShipY[s]);
    // Halving favours a guarded ally's attackers: an enemy 400 from the ally counts as 200 and
    // beats one 300 from the player.
    for (int g : f.guard) {
      if (w.ShipType[g] != 0 && w.ShipType[g] != 11)
        d = std::min(d, DistanceBetween(w, g, s) * 0.5f);
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

}  // namespace

void Autopilot(World& w, const Flight& f) {
  auto& held = Kit().input.held;
  held.fill(0);
  int t = ChooseTarget(w, f);
  if (t == 0)
    return;
  int bearing = AngleTo(ToInt16(w.CamX), ToInt16(w.CamY), ToInt16(w.ShipX[t]),
                        ToInt16(w.ShipY[t])) +
                90;
  // Brings the difference into -180..180 for the shorter turn: bearing 350 at angle 10 gives 340,
  // then -20, so Left.
  int off = (bearing - w.PlayerAngle) % 360;
  if (off > 180)
    off -= 360;
  if (off < -180)
    off += 360;
  if (off > 2)
    held[Scan::Right] = 1;
  if (off < -2)
    held[Scan::Left] = 1;
  int d = Distance(w.CamX, w.CamY, w.ShipX[t], w.ShipY[t]);
  const int top = w.PlayerClass == 2 ? 80 : w.PlayerClass == 1 ? 60 : 40;
  int wanted = d > 250 ? top : d > 120 ? top / 2 : 10;
  if (std::abs(off) > 60)
    wanted = std::min(wanted, top / 2);
  if (w.PlayerSpeed < wanted)
    held[Scan::Up] = 1;
  if (w.PlayerSpeed > wanted)
    held[Scan::Down] = 1;
  // Steering and throttle are already set; only targeting and firing wait for the delay.
  if (w.KeyDelay != 0)
    return;
  if (w.TargetSlot != t) {
    held[Scan::Equals] = 1;
    return;
  }
  bool capital = w.ShipType[t] >= 5;
  if (capital && w.PlayerTorps > 0 && d < 600 && std::abs(off) < 40)
    held[Scan::Ctrl] = 1;
  else if (std::abs(off) < 6 && d < 650)
    held[Scan::Alt] = 1;
}
