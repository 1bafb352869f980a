/*
 * Fills a fresh View from either the player's own fields or a held ship's slot, leaving the world
 * unchanged.
 */
#include "core/view.h"

#include "core/ship_classes.h"
#include "core/world.h"

View ViewOf(const World& w) {
  View v;
  const int p = w.ViewPlayer;
  // The range test guards the index: a ViewPlayer of 5 gives 0 without reading CrewSlot.
  const int s = p >= 2 && p <= MaxPlayers ? w.CrewSlot[p] : 0;
  if (s < 1 || s > MaxShips) {
    v.x = w.CamX;
    v.y = w.CamY;
    v.speed = w.PlayerSpeed;
    v.shield = w.PlayerShield;
    v.hull = w.PlayerHull;
    v.torps = w.PlayerTorps;
    v.target = w.TargetSlot;
    return v;
  }
  v.player = p;
  v.slot = s;
  v.inFlight = w.ShipType[s] != NoShip && w.ShipType[s] != InertType;
  v.x = w.ShipX[s];
  v.y = w.ShipY[s];
  // Speed, torpedoes and target are indexed by player, not slot.
  v.speed = w.CrewSpeed[p];
  v.shield = w.ShipShield[s];
  v.hull = w.ShipHealth[s];
  v.torps = w.CrewTorps[p];
  v.target = w.CrewTarget[p];
  return v;
}
