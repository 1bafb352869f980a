// The crew of a network game: seating players 2..4 in ships of the mission,
// and the small rules about them that several flight parts read.
#include "flight/crew.h"

#include <string>

#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/cockpit.h"
#include "flight/flight.h"
#include "platform/kit.h"

namespace {

// A craft a player can be given: a small craft of a whole class number, in
// the flight, with hull left.
bool Seatable(const World& w, int s, int alleg) {
  const float type = w.ShipType[s];
  return type >= 1 && type <= LastSmallCraft &&
         type == static_cast<float>(static_cast<int>(type)) &&
         w.ShipAlleg[s] == alleg && w.ShipHealth[s] > 0;
}

bool Held(const World& w, int s) {
  return (HeldSlots(w) >> s & 1u) != 0;
}

// The next free craft of the allegiance in slot order, 0 when none is left.
int NextCraft(const World& w, int alleg) {
  for (int s = 1; s <= MaxShips; ++s) {
    if (Seatable(w, s, alleg) && !Held(w, s))
      return s;
  }
  return 0;
}

int CraftCount(const World& w, int alleg) {
  int n = 0;
  for (int s = 1; s <= MaxShips; ++s)
    n += Seatable(w, s, alleg) ? 1 : 0;
  return n;
}

std::string Crafts(int n) {
  return std::to_string(n) + " small craft";
}

}  // namespace

void ClearCrew(World& w) {
  w.CrewSlot.fill(0);
  w.CrewKeys.fill(0);
  w.CrewSpeed.fill(0);
  w.CrewTarget.fill(0);
  w.CrewTorps.fill(0);
  w.CrewKeyDelay.fill(0);
  w.CrewStatusKey.fill(0);
  for (std::string& text : w.CrewMsgText)
    text.clear();
  w.CrewMsgTime.fill(0);
}

bool SeatPlayer(World& w, int p, int s, std::string& why) {
  if (p < 2 || p > MaxPlayers) {
    why = "player " + std::to_string(p) + " holds no ship: players 2 to " +
          std::to_string(MaxPlayers) + " do";
    return false;
  }
  if (s < 1 || s > MaxShips) {
    why = "slot " + std::to_string(s) + " for player " + std::to_string(p) +
          " is no ship slot (1 to " + std::to_string(MaxShips) + ")";
    return false;
  }
  for (int other = 2; other <= MaxPlayers; ++other) {
    if (other != p && w.CrewSlot[other] == s) {
      why = "slot " + std::to_string(s) + " for player " + std::to_string(p) +
            " is held by player " + std::to_string(other);
      return false;
    }
  }
  // The class it flies as (a type between classes on the nearest).
  const int cls = ToInt16(w.ShipType[s]);
  const bool craft = cls >= 1 && cls <= LastSmallCraft;
  w.CrewSlot[p] = static_cast<int16_t>(s);
  w.CrewSpeed[p] = 0;
  w.CrewTarget[p] = 1;
  w.CrewTorps[p] = craft ? ShipClasses[cls].torpedoes : int16_t{0};
  w.CrewKeyDelay[p] = 0;
  w.CrewStatusKey[p] = 0;
  w.CrewMsgText[p].clear();
  w.CrewMsgTime[p] = 0;
  return true;
}

bool CrewFlying(const World& w, int p) {
  if (p < 2 || p > MaxPlayers)
    return false;
  const int s = w.CrewSlot[p];
  return s >= 1 && s <= MaxShips && w.ShipType[s] != NoShip &&
         w.ShipType[s] != InertType;
}

uint64_t HeldSlots(const World& w) {
  uint64_t held = 0;
  for (int p = 2; p <= MaxPlayers; ++p) {
    const int s = w.CrewSlot[p];
    if (s >= 1 && s <= MaxShips)
      held |= uint64_t{1} << s;
  }
  return held;
}

bool CrewHoldsPause(const World& w) {
  for (int p = 2; p <= MaxPlayers; ++p) {
    if ((w.CrewKeys[p] & ActionBit(FlightAction::Pause)) != 0)
      return true;
  }
  return false;
}

void KeepCrewTargetsValid(World& w) {
  for (int p = 2; p <= MaxPlayers; ++p) {
    if (CrewFlying(w, p))
      KeepTargetValid(w, w.CrewTarget[p], w.CrewSlot[p]);
  }
}

bool SeatCrew(World& w, const CrewChoice& choice, std::string& why) {
  ClearCrew(w);
  if (choice.players < 1 || choice.players > MaxPlayers) {
    why = "a game has 1 to " + std::to_string(MaxPlayers) + " players, not " +
          std::to_string(choice.players);
    return false;
  }
  if (choice.allegiance < 0 || choice.allegiance > 3) {
    why = "the crew's allegiance is 1 to 3 (0 by the mode), not " +
          std::to_string(choice.allegiance);
    return false;
  }
  for (int p = 2; p <= choice.players; ++p) {
    int alleg = choice.allegiance;
    if (alleg == 0 && !choice.versus)
      alleg = 1;
    int s = 0;
    if (alleg != 0) {
      s = NextCraft(w, alleg);
    } else {
      // Versus: the first hostile side with a craft left.
      for (int hostile = 2; hostile <= 3 && s == 0; ++hostile) {
        s = NextCraft(w, hostile);
        alleg = hostile;
      }
    }
    if (s == 0) {
      const std::string player = "no craft for player " + std::to_string(p);
      if (choice.allegiance == 0 && choice.versus)
        why = player + ": no hostile side has a small craft left";
      else if (alleg == 1)
        why = player + ": the player's side has " + Crafts(CraftCount(w, 1));
      else
        why = player + ": allegiance " + std::to_string(alleg) + " has " +
              Crafts(CraftCount(w, alleg));
      ClearCrew(w);
      return false;
    }
    SeatPlayer(w, p, s, why);
  }
  return true;
}
