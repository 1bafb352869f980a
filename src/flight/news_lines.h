// The lines over the picture that tell a player what happened in a frame:
// "YOU DESTROYED RAIDER CROWN", "CORPORAL VANCE DESTROYED ROYAL GUARD",
// "TORPEDO LOCKED ON IMPERATOR", "SHIELD DOWN".
#pragma once

#include <string>
#include <vector>

#include "core/world.h"

// The lines for `news` as the player `viewer` (1 flies the player's craft,
// 2..MaxPlayers a crew member's ship) is told them, in the order noted.
// Every ship destroyed is told; a torpedo lock and a shield down only when
// they are the viewer's own. A ship goes by its name, or, without one, by
// its type's label and slot ("DEF 3"); the viewer is "YOU", the player's
// craft seen by a crew member "PLAYER 1".
std::vector<std::string> NewsLines(const World& w, const FlightNews& news,
                                   int viewer);

// The lines of one frame as the one line a notice shows, joined by " - ";
// empty for none.
std::string NewsNotice(const std::vector<std::string>& lines);
