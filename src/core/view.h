// Where this machine's picture is centred and whose numbers its cockpit
// shows: player 1's craft, or the ship a crew member holds. Every drawing of
// the flight and the placing of sounds read the view here; the rules of the
// game (hits, orders, where shots leave from, the automatic zoom) keep to the
// player's craft at CamX, CamY whatever the view, so that the world runs the
// same on every machine.
#pragma once

#include <cstdint>

struct World;

struct View {
  int player = 1;  // 1, or the crew member 2..MaxPlayers whose ship is seen
  int slot = 0;    // the ship that crew member holds; 0 for player 1
  // The held ship is still in the flight; false once it is destroyed or has
  // warped out (and always for player 1, whose craft has no slot).
  bool inFlight = false;
  // The world point drawn where the player's craft sits in single play:
  // ships at this point are drawn at the centre of the screen.
  float x = 0;
  float y = 0;
  // What the cockpit shows of the craft seen.
  int16_t speed = 0;
  float shield = 0;
  int16_t hull = 0;
  int16_t torps = 0;
  int16_t target = 0;
};

// The view of w.ViewPlayer. A ViewPlayer outside 2..MaxPlayers, or a crew
// member without a seat (a slot outside 1..MaxShips), sees player 1's view.
// A held ship that has left the flight keeps the view at the last place its
// slot holds, with its last numbers.
View ViewOf(const World& w);
