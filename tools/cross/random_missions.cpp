#include "cross/random_missions.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/ship_classes.h"
#include "core/world.h"
#include "platform/scan_codes.h"

namespace {

// SplitMix64: small, and the same sequence wherever it is compiled.
struct Dice {
  uint64_t state;
  uint32_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // lo..hi, both included.
  int In(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return In(1, 100) <= percent; }
};

Dice DiceFor(uint32_t seed, int index, uint64_t stream) {
  return Dice{(static_cast<uint64_t>(seed) << 32 ^
               static_cast<uint64_t>(index) << 8 ^ stream) *
              0x2545f4914f6cdd1dull};
}

std::string Num(int n) {
  return std::to_string(n);
}

// The last slot of the fleet is a capital ship that docks for longer than a
// run and warps out after: its COMPLETE objective keeps every mission going
// for the whole run (a mission with no open objective would end at once),
// and it can be met, as the checker wants, had the run gone on.
struct Fleet {
  int ships = 0;                  // slots 1..ships hold ships or placeholders
  std::vector<int> placeholders;  // type 11, waiting for a CREATE
};

// A slot of another side than `slot`'s that is in the battle from the start
// (so that an ATTACK on it does not end at once), or the player.
std::string Enemy(const World& w, Dice& d, int slot, const Fleet& f) {
  for (int tries = 0; tries < 20; ++tries) {
    const int t = d.In(1, f.ships);
    if (t != slot && w.ShipAlleg[t] != w.ShipAlleg[slot] &&
        w.ShipType[t] != InertType)
      return Num(t);
  }
  return "Y";
}

std::string Point(Dice& d) {
  return Num(d.In(-700, 700)) + " " + Num(d.In(-700, 700));
}

void Orders(World& w, Dice& d, int slot, const Fleet& f, int& created) {
  auto& lines = w.ShipOrders[slot];
  int n = 1;
  auto add = [&](const std::string& line) { lines[n++] = line; };
  const int type = static_cast<int>(w.ShipType[slot]);
  const bool small = type <= LastSmallCraft || type == InertType;
  // Some ships run the other orders of the language before they fight:
  // creating the waiting ships, handing over cargo and sides, waking others.
  if (d.Chance(30)) {
    add("DOCK " + Num(d.In(5, 60)));
    if (created < static_cast<int>(f.placeholders.size()))
      add("CREATE " + Num(f.placeholders[created++]) + " " +
          Num(d.In(1, LastShipClass)));
    add("CARGO " + std::string(d.Chance(50) ? "GOLD" : "ORE") + " " +
        Num(d.In(1, f.ships)));
    if (d.Chance(40))
      add("CALG " + Num(d.In(1, f.ships)) + " " + Num(d.In(1, 3)));
    if (d.Chance(40))
      add("ACTIVATE " + Num(d.In(1, f.ships - 1)));
    if (d.Chance(50))
      add("DOCKSHIP " + Num(d.In(1, f.ships)));
    if (d.Chance(40))
      add("WARPTO " + Point(d));
  }
  if (small) {
    const std::string hold = d.Chance(25) ? " H" : "";
    add("ATTACK " + Enemy(w, d, slot, f) + " " + Num(d.In(2, 6)) + hold);
    add("MOVE " + Point(d) + (d.Chance(50) ? " 2" : ""));
    add("ATTACK " + Enemy(w, d, slot, f) + " " + Num(d.In(2, 6)));
    if (d.Chance(10))
      add("IFDEAD " + Num(d.In(1, f.ships)));
    if (d.Chance(8))
      add("WARP");
    add("RETURN");
  } else if (d.Chance(60)) {
    std::string multi = "MULTI";
    const int targets = d.In(2, 8);
    for (int k = 0; k < targets; ++k)
      multi += " " + Enemy(w, d, slot, f);
    add(multi);
  } else {
    add("ATTACK " + Enemy(w, d, slot, f) + " " + Num(d.In(1, 2)) + " H");
    add("MOVE " + Point(d));
    add("RETURN");
  }
}

}  // namespace

std::string RandomMissionName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "RND%03d", index % 1000);
  return name;
}

void RandomMission(World& w, uint32_t seed, int index) {
  Dice d = DiceFor(seed, index, 1);
  static const std::array<const char*, 6> cargo = {"",     "FUEL", "MEDS",
                                                   "ARMS", "ORE",  "GRAIN"};
  Fleet f;
  f.ships = d.In(32, MaxShips);
  for (int slot = 1; slot <= MaxShips; ++slot) {
    for (auto& line : w.ShipOrders[slot])
      line.clear();
    w.ShipPc[slot] = 1;
    w.ShipOrderState[slot] = 0;
    w.ShipFireDelay[slot] = 0;
    const bool used = slot <= f.ships;
    const bool keeper = slot == f.ships;
    const bool waiting = used && !keeper && d.Chance(12);
    const int type = !used ? NoShip
                           : (!keeper && d.Chance(60)
                                  ? d.In(1, LastSmallCraft)
                                  : d.In(FirstCapitalShip, LastShipClass));
    w.ShipType[slot] = static_cast<float>(waiting ? InertType : type);
    if (waiting)
      f.placeholders.push_back(slot);
    w.ShipX[slot] = used ? static_cast<float>(d.In(-600, 600)) : 0;
    w.ShipY[slot] = used ? static_cast<float>(d.In(-600, 600)) : 0;
    w.ShipAngle[slot] = used ? static_cast<float>(d.In(0, 359)) : 0;
    w.ShipHealth[slot] =
        used ? (type == NoShip ? 50 : ShipClasses[type].fullHull) : 0;
    w.ShipShield[slot] = used ? static_cast<float>(d.In(0, 40)) : 0;
    w.ShipAlleg[slot] = static_cast<int16_t>(used ? d.In(1, 3) : 0);
    w.ShipName[slot] = used ? "RAIDER " + Num(slot) : "";
    w.ShipCargo[slot] = used ? cargo[d.Next() % cargo.size()] : "";
  }
  int created = 0;
  for (int slot = 1; slot < f.ships; ++slot)
    Orders(w, d, slot, f, created);
  w.ShipOrders[f.ships][1] = "DOCK 1000";
  w.ShipOrders[f.ships][2] = "WARP";
  for (auto& line : w.Objective)
    line.clear();
  int o = 1;
  w.Objective[o++] = "COMPLETE " + Num(f.ships);
  for (int k = 0; k < 3; ++k)
    w.Objective[o++] = "DESTROY " + Num(d.In(1, f.ships - 1));
  // The placeholders no ship created come in by the clock.
  for (size_t k = static_cast<size_t>(created);
       k < f.placeholders.size() && o <= MaxObjectives; ++k)
    w.Objective[o++] = "CREATE " + Num(d.In(2, 18)) + " " +
                       Num(f.placeholders[k]) + " " +
                       Num(d.In(1, LastShipClass));
  w.PlayerClass = static_cast<int16_t>(d.In(1, LastSmallCraft));
}

std::string RandomKeys(uint32_t seed, int index, const std::string& missionFile,
                       int frames) {
  Dice d = DiceFor(seed, index, 2);
  // The flight's keys; never Esc (abandon) or P (pause), which would end or
  // freeze the battle the run is for.
  static const std::array<int, 12> keys = {
      Scan::Up,        Scan::Down, Scan::Left,       Scan::Right,
      Scan::Alt,       Scan::Ctrl, Scan::Minus,      Scan::Equals,
      Scan::LeftShift, Scan::R,    Scan::KeypadPlus, Scan::KeypadMinus};
  std::array<bool, keys.size()> held{};
  std::string text =
      "# random keys " + Num(index) + " of seed " + std::to_string(seed) + "\n";
  text += "seed " + std::to_string(d.Next() % 16777216u) + "\n";
  text += "fly " + missionFile + "\n";
  for (int tick = d.In(1, 10); tick < frames; tick += d.In(1, 12)) {
    const size_t k = d.Next() % keys.size();
    held[k] = !held[k];
    text +=
        Num(tick) + " key " + Num(keys[k]) + (held[k] ? " down" : " up") + "\n";
  }
  return text;
}
