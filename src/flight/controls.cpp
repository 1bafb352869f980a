// The player's flight controls: speed, heading, target choice, shots and
// torpedoes, and the move of the world point at the screen centre.
#include "core/codes.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/flight.h"
#include "flight/slots.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

// Classes outside the small craft fly like class 1.
const ShipClass& FlightOf(int playerClass) {
  bool flown = playerClass >= 1 && playerClass <= LastSmallCraft;
  return ShipClasses[flown ? playerClass : 1];
}

bool Targetable(const World& w, int slot) {
  return w.ShipType[slot] != NoShip && w.ShipType[slot] != InertType;
}

// The first slot that can be targeted, searching from `from` one slot at a
// time in direction `step` (+1 or -1) up to slot 50 or down to slot 1; 0
// when there is none. The start is brought within 1..50 first, so a target
// number from anywhere cannot lead outside the tables.
int SearchTarget(const World& w, int from, int step) {
  if (step > 0 && from < 1)
    from = 1;
  if (step < 0 && from > MaxShips)
    from = MaxShips;
  for (int s = from; s >= 1 && s <= MaxShips; s += step) {
    if (Targetable(w, s))
      return s;
  }
  return 0;
}

// Fills the lowest free projectile slot from the player; false when every
// slot is in flight.
bool Launch(World& w, int16_t target) {
  int i = FreeShotSlot(w);
  if (i == 0)
    return false;
  w.ShotX[i] = w.CamX + 160;
  w.ShotY[i] = w.CamY + 100;
  w.ShotAngle[i] = w.PlayerAngle;
  w.ShotSide[i] = Side::Alleg1;
  w.ShotTtl[i] = 100;
  w.ShotSpeed[i] = w.PlayerSpeed / 10.0f + 8;
  w.ShotTarget[i] = target;
  Hear(w.Heard, target > 0 ? Sound::Torpedo : Sound::PlayerBolt, w.CamX,
       w.CamY);
  return true;
}
}  // namespace

void PlayerControls(World& w) {
  LayerClear(Layers::Compose);
  if (w.KeyDelay > 0)
    --w.KeyDelay;
  w.StatusKey = KeyDown(Scan::LeftShift) && KeyDown(Scan::R) ? 1 : 0;

  const ShipClass& flight = FlightOf(w.PlayerClass);
  if (w.PlayerSpeed > 0 && KeyDown(Scan::Down))
    w.PlayerSpeed -= 2;
  if (KeyDown(Scan::Up) && w.PlayerSpeed < flight.topSpeed)
    w.PlayerSpeed += 2;

  if (w.KeyDelay == 0 && KeyDown(Scan::Minus)) {
    int found = SearchTarget(w, w.TargetSlot - 1, -1);
    if (found == 0)
      found = SearchTarget(w, MaxShips, -1);
    if (found != 0)
      w.TargetSlot = static_cast<int16_t>(found);
    w.KeyDelay = ShortKeyDelay;
  }
  // The delay just set by minus keeps equals from undoing it: both held go
  // back.
  if (w.KeyDelay == 0 && KeyDown(Scan::Equals)) {
    int found = SearchTarget(w, w.TargetSlot + 1, 1);
    // Past the last ship the target falls back to slot 1, ship or not; the
    // cockpit finds a valid one from there.
    w.TargetSlot = static_cast<int16_t>(found != 0 ? found : 1);
    w.KeyDelay = ShortKeyDelay;
  }

  if (w.KeyDelay == 0 && KeyDown(Scan::Alt)) {
    if (Launch(w, 0))
      w.KeyDelay = LongKeyDelay;
  }
  if (w.KeyDelay == 0 && w.PlayerTorps > 0 && KeyDown(Scan::Ctrl)) {
    if (Launch(w, w.TargetSlot)) {
      w.KeyDelay = LongKeyDelay;
      --w.PlayerTorps;
    }
  }

  if (KeyDown(Scan::Right))
    w.PlayerAngle += flight.turnStep;
  if (KeyDown(Scan::Left))
    w.PlayerAngle -= flight.turnStep;
  if (w.PlayerAngle < 0)
    w.PlayerAngle += 360;
  if (w.PlayerAngle > 360)
    w.PlayerAngle -= 360;

  int a = DegreeIndex(w.PlayerAngle);
  w.CamX = w.CamX + w.PlayerSpeed * w.SinTab[a] / 10;
  w.CamY = w.CamY - w.PlayerSpeed * w.CosTab[a] / 10;
}
