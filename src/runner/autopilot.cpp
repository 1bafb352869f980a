#include "runner/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/slots.h"
#include "platform/scan_codes.h"

namespace {

constexpr int Rescue = 2;     // LIF
constexpr int Freighter = 9;  // CON

// A ship's bolt leaves from its position carried by (160, 100) and flies
// straight at a fixed speed, so where it came from can be read back.
constexpr float ShotOffsetX = 160;
constexpr float ShotOffsetY = 100;
constexpr float ShotLife = 100;  // frames
// How far a computer ship may have flown since its bolt left, per frame of
// the bolt's flight, and beyond that.
constexpr float FirerDrift = 5;
constexpr float FirerSlack = 30;
// A bolt whose line passes this close to a ship is taken as aimed at it: a
// small craft fires within 5 degrees of its target's bearing, which at the
// guns' 800 units is about 70 to either side.
constexpr float AimedWithin = 80;
// An attack on its way in: a hostile this near, whose heading is within
// this many degrees of the bearing to what it flies at.
constexpr int ClosingFrom = 1600;
constexpr int HeadingFor = 20;
// Room kept around a ship that must not be hit, beyond its hit radius.
constexpr float FireLaneMargin = 15;

using SlotFlags = std::array<bool, MaxShips + 1>;

// A ship on the screen's radar: present, types 1 to 10.
bool InArea(const World& w, int s) {
  return w.ShipType[s] >= 1 && w.ShipType[s] <= LastShipClass;
}

// One of those that the player's shots hurt: of another side.
bool Hostile(const World& w, int s) {
  return InArea(w, s) && w.ShipAlleg[s] != 1;
}

bool Holds(const std::vector<int>& slots, int s) {
  return std::find(slots.begin(), slots.end(), s) != slots.end();
}

// The open objectives, as the briefing and the objective lines show them.
struct Plan {
  std::vector<int> guard;  // ships that must get away, and ours that matter
  std::vector<int> spare;  // ships that must get away: never fired at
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
    if (kind == "COMPLETE") {
      plan.guard.push_back(n);
      plan.spare.push_back(n);
    }
    if (kind == "DESTROY")
      plan.hunt.push_back(n);
  }
  // Freighters and rescue ships of the player's side are guarded too: the
  // story often hangs on them.
  for (int s = 1; s <= MaxShips; ++s)
    if (w.ShipAlleg[s] == 1 &&
        (w.ShipType[s] == Freighter || w.ShipType[s] == Rescue) &&
        !Holds(plan.guard, s))
      plan.guard.push_back(s);
  return plan;
}

// The turn from heading `from` to heading `to` the short way round: -180 to
// 180 degrees, negative to the left.
int ShortestTurn(int from, int to) {
  int off = (to - from) % 360;
  if (off > 180)
    off -= 360;
  if (off < -180)
    off += 360;
  return off;
}

struct Point {
  float x;
  float y;
};

// The compass heading (0 up, 90 right) from one point to another.
int HeadingTo(Point from, Point to) {
  return AngleTo(ToInt16(from.x), ToInt16(from.y), ToInt16(to.x),
                 ToInt16(to.y)) +
         90;
}

Point ShipAt(const World& w, int s) {
  return {w.ShipX[s], w.ShipY[s]};
}

float Between(Point a, Point b) {
  return Distance(a.x, a.y, b.x, b.y);
}

// Where `p` lies from the line that leaves `from` along compass heading
// `heading`: how far along it and how far to the side, in world units.
struct Offset {
  float along;
  float across;
};
Offset OffsetFromLine(const World& w, Point from, int heading, Point p) {
  const int a = DegreeIndex(heading);
  const float dx = w.SinTab[a], dy = -w.CosTab[a];
  const float px = p.x - from.x, py = p.y - from.y;
  return {px * dx + py * dy, std::abs(px * dy - py * dx)};
}

// The player and the ships the pilot guards that are in the area.
std::vector<Point> Ours(const World& w, const Plan& plan) {
  std::vector<Point> ours{{w.CamX, w.CamY}};
  for (int g : plan.guard)
    if (InArea(w, g))
      ours.push_back(ShipAt(w, g));
  return ours;
}

// Hostiles flying straight at the player or at a ship the pilot guards:
// heading for it and nearer to it than a frame ago.
void MarkClosingIn(const World& w, const std::vector<Point>& ours,
                   const PilotMemory& memory, SlotFlags& closing) {
  for (int s = 1; s <= MaxShips; ++s) {
    if (!Hostile(w, s) || !memory.seen[s])
      continue;
    const Point now = ShipAt(w, s);
    const Point before{memory.lastX[s], memory.lastY[s]};
    for (Point o : ours)
      if (Between(now, o) <= ClosingFrom &&
          Distance(before.x, before.y, o.x, o.y) > Between(now, o) &&
          std::abs(ShortestTurn(ToInt16(w.ShipAngle[s]), HeadingTo(now, o))) <=
              HeadingFor)
        closing[s] = true;
  }
}

// The ships whose bolts are in flight towards the player or towards a ship
// the pilot guards. Each bolt is traced back to where it left and put down
// to the nearest ship of its side there.
void MarkShootingAtUs(const World& w, const std::vector<Point>& ours,
                      SlotFlags& shooting) {
  for (int p = 1; p <= MaxShots; ++p) {
    const float side = w.ShotSide[p];
    if (side != Side::Alleg2 && side != Side::Alleg3)
      continue;
    const int alleg = side == Side::Alleg2 ? 2 : 3;
    const int heading = ToInt16(w.ShotAngle[p]);
    const int a = DegreeIndex(heading);
    const float age = ShotLife - w.ShotTtl[p];
    const float flown = age * w.ShotSpeed[p];
    const Point from{w.ShotX[p] - ShotOffsetX - flown * w.SinTab[a],
                     w.ShotY[p] - ShotOffsetY + flown * w.CosTab[a]};
    const bool aimedAtUs = std::any_of(ours.begin(), ours.end(), [&](Point o) {
      const Offset off = OffsetFromLine(w, from, heading, o);
      return off.along > 0 && off.across < AimedWithin;
    });
    if (!aimedAtUs)
      continue;
    int firer = 0;
    float nearest = age * FirerDrift + FirerSlack;
    for (int s = 1; s <= MaxShips; ++s) {
      if (!Hostile(w, s) || w.ShipAlleg[s] != alleg)
        continue;
      const float d = Between(from, ShipAt(w, s));
      if (d <= nearest) {
        nearest = d;
        firer = s;
      }
    }
    if (firer != 0)
      shooting[firer] = true;
  }
}

// Which hostiles the pilot fights. It starts no fight of its own: only the
// ships the objectives want destroyed, those flying at it or at what it
// guards, and those that have shot at either (remembered while they stay
// in the area). A ship that must get away is never one of them, whatever
// its side; every other hostile is a bystander.
SlotFlags Enemies(const World& w, const Plan& plan, PilotMemory& memory) {
  const std::vector<Point> ours = Ours(w, plan);
  SlotFlags enemy{};
  MarkClosingIn(w, ours, memory, enemy);
  SlotFlags& shot = memory.shotAtUs;
  MarkShootingAtUs(w, ours, shot);
  for (int s = 1; s <= MaxShips; ++s) {
    shot[s] = shot[s] && InArea(w, s);
    memory.seen[s] = InArea(w, s);
    memory.lastX[s] = w.ShipX[s];
    memory.lastY[s] = w.ShipY[s];
    enemy[s] = (enemy[s] || shot[s] || Holds(plan.hunt, s)) && Hostile(w, s) &&
               !Holds(plan.spare, s);
  }
  return enemy;
}

// With ships to guard, the enemy nearest to one of them (or to the player,
// at twice the distance); otherwise the first ship to destroy that is in the
// area, and then the nearest enemy.
int ChooseTarget(const World& w, const Plan& plan, const SlotFlags& enemy) {
  if (plan.guard.empty())
    for (int s : plan.hunt)
      if (enemy[s])
        return s;
  const Point player{w.CamX, w.CamY};
  int best = 0;
  float bestDistance = 1e9f;
  for (int s = 1; s <= MaxShips; ++s) {
    if (!enemy[s])
      continue;
    float d = Between(player, ShipAt(w, s));
    for (int g : plan.guard)
      if (InArea(w, g))
        d = std::min(d, Between(ShipAt(w, g), ShipAt(w, s)) * 0.5f);
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

// A shot along `heading` at `t` could first hit a ship that it must not: one
// that must get away or a bystander lies across the line, no farther than
// the target. (Ships of the player's side are never hit.)
bool LaneBlocked(const World& w, int t, int heading, const SlotFlags& enemy) {
  const Point from{w.CamX, w.CamY};
  const float reach = OffsetFromLine(w, from, heading, ShipAt(w, t)).along;
  for (int s = 1; s <= MaxShips; ++s) {
    if (s == t || !Hostile(w, s) || enemy[s])
      continue;
    const Offset off = OffsetFromLine(w, from, heading, ShipAt(w, s));
    const float room =
        ShipClasses[ToInt16(w.ShipType[s])].hitRadius + FireLaneMargin;
    if (off.along > -room && off.along < reach + room && off.across < room)
      return true;
  }
  return false;
}

}  // namespace

HeldKeys PilotKeys(const World& w, int frame, PilotMemory& memory) {
  HeldKeys held{};
  if (frame >= PilotGivesUpAfter) {
    held[Scan::Esc] = 1;
    return held;
  }
  const Plan plan = ReadObjectives(w);
  const SlotFlags enemy = Enemies(w, plan, memory);
  const int t = ChooseTarget(w, plan, enemy);
  if (t == 0) {
    // Nothing to fight: stop and wait.
    if (w.PlayerSpeed > 0)
      held[Scan::Down] = 1;
    return held;
  }
  const int bearing = HeadingTo({w.CamX, w.CamY}, ShipAt(w, t));
  const int off = ShortestTurn(w.PlayerAngle, bearing);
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
  // A torpedo homes along the line to its target, a bolt flies ahead.
  const bool capital = w.ShipType[t] >= FirstCapitalShip;
  if (capital && w.PlayerTorps > 0 && d < 600 && std::abs(off) < 40) {
    if (!LaneBlocked(w, t, bearing, enemy))
      held[Scan::Ctrl] = 1;
  } else if (std::abs(off) < 6 && d < 650 &&
             !LaneBlocked(w, t, w.PlayerAngle, enemy)) {
    held[Scan::Alt] = 1;
  }
  return held;
}
