// The flight controls: speed, heading, target choice, shots and torpedoes,
// and the move of the craft. The player flies the craft at the screen centre
// from the keyboard; each crew member of a network game flies the ship slot
// they hold from the actions they hold, by the same rules.
#include "core/codes.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/crew.h"
#include "flight/flight.h"
#include "flight/slots.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

// Classes outside the small craft fly like class 1.
const ShipClass& FlightOf(int craftClass) {
  bool flown = craftClass >= 1 && craftClass <= LastSmallCraft;
  return ShipClasses[flown ? craftClass : 1];
}

bool Targetable(const World& w, int slot, int self) {
  return w.ShipType[slot] != NoShip && w.ShipType[slot] != InertType &&
         slot != self;
}

// The first slot other than `self` that can be targeted, searching from
// `from` one slot at a time in direction `step` (+1 or -1) up to slot 50 or
// down to slot 1; 0 when there is none. The start is brought within 1..50
// first, so a target number from anywhere cannot lead outside the tables.
int SearchTarget(const World& w, int from, int step, int self) {
  if (step > 0 && from < 1)
    from = 1;
  if (step < 0 && from > MaxShips)
    from = MaxShips;
  for (int s = from; s >= 1 && s <= MaxShips; s += step) {
    if (Targetable(w, s, self))
      return s;
  }
  return 0;
}

// What one flyer's controls work on: the player's own variables, or a
// crew member's with the ship they hold. The heading is the player's whole
// degrees or a ship's single-precision ones.
template <typename Heading>
struct Craft {
  int craftClass;
  int self;  // the slot flown, which is no target of its own; 0 the player
  float side;
  float& x;
  float& y;
  Heading& angle;
  int16_t& speed;
  int16_t& target;
  int16_t& torps;
  int16_t& keyDelay;
  int16_t& statusKey;
};

// Fills the lowest free projectile slot from the craft; false when every
// slot is in flight or the craft's side fires nothing.
template <typename Heading>
bool Launch(World& w, const Craft<Heading>& c, int16_t target) {
  if (c.side == Side::Free)
    return false;
  int i = FreeShotSlot(w);
  if (i == 0)
    return false;
  w.ShotX[i] = c.x + 160;
  w.ShotY[i] = c.y + 100;
  w.ShotAngle[i] = static_cast<float>(c.angle);
  w.ShotSide[i] = c.side;
  w.ShotTtl[i] = 100;
  w.ShotSpeed[i] = c.speed / 10.0f + 8;
  w.ShotTarget[i] = target;
  const int by = c.self == 0 ? FiredByPlayer : c.self;
  w.ShotFiredBy[i] = static_cast<int16_t>(by);
  Hear(w.Heard, target > 0 ? Sound::Torpedo : Sound::PlayerBolt, c.x, c.y);
  if (target > 0)
    Note(w.News, NewsKind::TorpedoLock, target, by,
         target <= MaxShips ? w.ShipType[target] : NoShip);
  return true;
}

bool Held(uint32_t actions, FlightAction a) {
  return (actions & ActionBit(a)) != 0;
}

// One frame of a craft's controls under the actions held.
template <typename Heading>
void Fly(World& w, const Craft<Heading>& c, uint32_t actions) {
  using A = FlightAction;
  if (c.keyDelay > 0)
    --c.keyDelay;
  c.statusKey = Held(actions, A::StatusReport) ? 1 : 0;

  const ShipClass& flight = FlightOf(c.craftClass);
  if (c.speed > 0 && Held(actions, A::Slower))
    c.speed -= 2;
  if (Held(actions, A::Faster) && c.speed < flight.topSpeed)
    c.speed += 2;

  if (c.keyDelay == 0 && Held(actions, A::PreviousTarget)) {
    int found = SearchTarget(w, c.target - 1, -1, c.self);
    if (found == 0)
      found = SearchTarget(w, MaxShips, -1, c.self);
    if (found != 0)
      c.target = static_cast<int16_t>(found);
    c.keyDelay = ShortKeyDelay;
  }
  // The delay just set by minus keeps equals from undoing it: both held go
  // back.
  if (c.keyDelay == 0 && Held(actions, A::NextTarget)) {
    int found = SearchTarget(w, c.target + 1, 1, c.self);
    // Past the last ship the target falls back to slot 1, ship or not; the
    // cockpit finds a valid one from there.
    c.target = static_cast<int16_t>(found != 0 ? found : 1);
    c.keyDelay = ShortKeyDelay;
  }

  if (c.keyDelay == 0 && Held(actions, A::Bolt)) {
    if (Launch(w, c, 0))
      c.keyDelay = LongKeyDelay;
  }
  if (c.keyDelay == 0 && c.torps > 0 && Held(actions, A::Torpedo)) {
    if (Launch(w, c, c.target)) {
      c.keyDelay = LongKeyDelay;
      --c.torps;
    }
  }

  if (Held(actions, A::TurnRight))
    c.angle += flight.turnStep;
  if (Held(actions, A::TurnLeft))
    c.angle -= flight.turnStep;
  if (c.angle < 0)
    c.angle += 360;
  if (c.angle > 360)
    c.angle -= 360;

  int a = DegreeIndex(ToInt16(c.angle));
  c.x = c.x + c.speed * w.SinTab[a] / 10;
  c.y = c.y - c.speed * w.CosTab[a] / 10;
}

// The actions the player's keys press: each stands for the game's scan
// codes of it, all held (the status report is Left Shift with R).
uint32_t PlayerActions() {
  uint32_t actions = 0;
  for (int a = 0; a < FlightActionCount; ++a) {
    const auto action = static_cast<FlightAction>(a);
    bool all = true;
    for (int code : ActionScanCodes(action))
      all = all && KeyDown(code) != 0;
    if (all)
      actions |= ActionBit(action);
  }
  return actions;
}

}  // namespace

void PlayerControls(World& w) {
  LayerClear(Layers::Compose);
  const Craft<int16_t> player{.craftClass = w.PlayerClass,
                              .self = 0,
                              .side = Side::Alleg1,
                              .x = w.CamX,
                              .y = w.CamY,
                              .angle = w.PlayerAngle,
                              .speed = w.PlayerSpeed,
                              .target = w.TargetSlot,
                              .torps = w.PlayerTorps,
                              .keyDelay = w.KeyDelay,
                              .statusKey = w.StatusKey};
  Fly(w, player, PlayerActions());
}

void CrewControls(World& w) {
  for (int p = 2; p <= MaxPlayers; ++p) {
    // The message line counts down whether the ship still flies or not.
    if (w.CrewMsgTime[p] > 0)
      --w.CrewMsgTime[p];
    if (!CrewFlying(w, p))
      continue;
    const int s = w.CrewSlot[p];
    const Craft<float> crew{.craftClass = ToInt16(w.ShipType[s]),
                            .self = s,
                            .side = ShotSideOf(w.ShipAlleg[s]),
                            .x = w.ShipX[s],
                            .y = w.ShipY[s],
                            .angle = w.ShipAngle[s],
                            .speed = w.CrewSpeed[p],
                            .target = w.CrewTarget[p],
                            .torps = w.CrewTorps[p],
                            .keyDelay = w.CrewKeyDelay[p],
                            .statusKey = w.CrewStatusKey[p]};
    Fly(w, crew, w.CrewKeys[p]);
  }
}
