// What the flight parts share about the crew of a network game: who flies
// which slot, and the rules of the crew's own that sit beside the player's.
#pragma once

#include <cstdint>
#include <string>

#include "core/world.h"

// Every crew table back to 0: no one holds a ship.
void ClearCrew(World& w);

// Seats player p (2..MaxPlayers) in slot s (1..50) with the flight values
// of a new seat: speed 0, target slot 1, the torpedoes of the ship's class
// (none for a type that is no small craft), no delay, no message; the keys
// are input and stay. What SeatCrew does for each player, and what a
// recording's seat replays. False, with why and nothing changed, for a
// player or a slot out of range, or a slot another player holds.
bool SeatPlayer(World& w, int p, int s, std::string& why);

// Player p (2..MaxPlayers) holds a slot whose ship is in the flight.
bool CrewFlying(const World& w, int p);

// Bit s for each ship slot s that some crew member holds; 0 in single play.
uint64_t HeldSlots(const World& w);

// Some crew member holds the pause action.
bool CrewHoldsPause(const World& w);

// The crew's targets kept valid by the rule the cockpit keeps the player's
// by, none of them the ship its flyer holds.
void KeepCrewTargetsValid(World& w);
