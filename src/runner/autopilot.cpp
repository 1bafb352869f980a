#include "runner/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "platform/scan_codes.h"

namespace {

constexpr int Rescue = 2;     // LIF
constexpr int Freighter = 9;  // CON

// A ship on the screen's radar: present, types 1 to 10.
bool InArea(const World& w, int s) {
  return w.ShipType[s] >= 1 && w.ShipType[s] <= LastShipClass;
}

// One of those, of another side.
bool Hostile(const World& w, int s) {
  return InArea(w, s) && w.ShipAlleg[s] != 1;
}

// The open objectives, as the briefing and the objective lines show them.
struct Plan {
  std::vector<int> guard;  // ships that must get away
  std::vector<int> hunt;   // ships that must be destroyed, in line order
};

// The words of an objective line: the kind and its slot; "F" marks it met.
Plan ReadObjectives(const World& w) {
  Plan plan;
  for (int b = 1; b <= MaxObjectives; ++b) {
    const std::string& line = w.Objective[b];
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || line.find(" F") != std::string::npos)
      continue;
    const std::string kind = line.substr(0, blank);
    const int n = ToInt16(WordValue(line.substr(blank + 1)));
    if (n < 1 || n > MaxShips)
      continue;
    if (kind == "COMPLETE")
      plan.guard.push_back(n);

    if (kind == "DESTROY")
      plan.hunt.push_back(n);
  }
  // Freighters and rescue ships of the player's side are guarded too: the
  // story often hangs on them.
  for (int s = 1; s <= MaxShips; ++s)
    if (w.ShipAlleg[s] == 1 &&
        (w.ShipType[s] == Freighter || w.ShipType[s] == Rescue) &&
        std::find(plan.guard.begin(), plan.guard.end(), s) == plan.guard.end())
      plan.guard.push_back(s);
  return plan;
}

float Between(const World& w, int a, int b) {
  return Distance(w.ShipX[a], w.ShipY[a], w.ShipX[b], w.ShipY[b]);
}

// With ships to guard, the hostile nearest to one of them (or to the player,
// at twice the distance); otherwise the first ship to destroy that is in the
// area, and then the nearest hostile.
int ChooseTarget(const World& w, const Plan& plan) {
  if (plan.guard.empty())
    for (int s : plan.hunt)
      if (Hostile(w, s))
        return s;
  int best = 0;
  float bestDistance = 1e9f;
  for (int s = 1; s <= MaxShips; ++s) {
    if (!Hostile(w, s))
      continue;
    float d = Distance(w.CamX, w.CamY, w.ShipX[s], w.ShipY[s]);
    for (int g : plan.guard)
      if (InArea(w, g))
        d = std::min(d, Between(w, g, s) * 0.5f);
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

}  // namespace

HeldKeys PilotKeys(const World& w, int frame) {
  HeldKeys held{};
  if (frame >= PilotGivesUpAfter) {
    held[Scan::Esc] = 1;
    return held;
  }
  const int t = ChooseTarget(w, ReadObjectives(w));
  if (t == 0) {
    // Nothing to fight: stop and wait.
    if (w.PlayerSpeed > 0)
      held[Scan::Down] = 1;
    return held;
  }
  const int bearing = AngleTo(ToInt16(w.CamX), ToInt16(w.CamY),
                              ToInt16(w.ShipX[t]), ToInt16(w.ShipY[t])) +
                      90;
  int off = (bearing - w.PlayerAngle) % 360;
  if (off > 180)
    off -= 360;
  if (off < -180)
    off += 360;
  if (off > 2)
    held[Scan::Right] = 1;
  if (off < -2)
    held[Scan::Left] = 1;
  const int d = Distance(w.CamX, w.CamY, w.ShipX[t], w.ShipY[t]);
  // A class outside the small craft is flown as cautiously as the slowest.
  const bool flown = w.PlayerClass >= 1 && w.PlayerClass <= LastSmallCraft;
  const int top = flown ? ShipClasses[w.PlayerClass].topSpeed : 40;
  int wanted = d > 250 ? top : d > 120 ? top / 2 : 10;
  if (std::abs(off) > 60)
    wanted = std::min(wanted, top / 2);
  if (w.PlayerSpeed < wanted)
    held[Scan::Up] = 1;
  if (w.PlayerSpeed > wanted)
    held[Scan::Down] = 1;
  // The target read-out shows which ship is targeted; step on until it is
  // the one chosen, and fire only at it.
  if (w.TargetSlot != t) {
    held[Scan::Equals] = 1;
    return held;
  }
  const bool capital = w.ShipType[t] >= FirstCapitalShip;
  if (capital && w.PlayerTorps > 0 && d < 600 && std::abs(off) < 40)
    held[Scan::Ctrl] = 1;
  else if (std::abs(off) < 6 && d < 650)
    held[Scan::Alt] = 1;
  return held;
}
