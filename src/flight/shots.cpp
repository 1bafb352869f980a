// The projectile pool, once a frame: draw, move, steer torpedoes, age, and
// test every live projectile against the player and the ships.
#include <bit>
#include <cstdint>

#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/view.h"
#include "core/world.h"
#include "flight/flight.h"
#include "flight/ship_reach.h"
#include "flight/slots.h"
#include "platform/kit.h"

namespace {

constexpr int BoltColour = 51;
constexpr int TorpedoColour = 91;
constexpr int TorpedoDamage = 35;
constexpr int PlayerReach = 40;

// Projectile positions carry (160, 100); this puts one on the screen with
// the same mapping as the ships, seen from the view's point.
int ShotScreenX(const World& w, const View& view, float x) {
  return ToInt16((x - view.x) * w.Zoom + (w.Zoom * -160.0f + 160.0f));
}
int ShotScreenY(const World& w, const View& view, float y) {
  return ToInt16((y - view.y) * w.Zoom + (w.Zoom * -100.0f + 100.0f));
}

// The allegiances a side may hurt: each side spares its own firers. A side
// code that no firer gives hurts nobody.
bool SideHurts(float side, int alleg) {
  if (side == Side::Alleg1)
    return alleg != 1;
  if (side == Side::Alleg2)
    return alleg != 2;
  if (side == Side::Alleg3)
    return alleg != 3;
  return false;
}

void Damage(World& w, int p, int h) {
  if (w.ShotTarget[p] > 0) {
    // A torpedo goes through shields.
    w.ShipHealth[h] = ToInt16(w.ShipHealth[h] - TorpedoDamage);
    return;
  }
  // The shield gives back part of the bolt: a tenth of it for the player's
  // side, fifteen hundredths for the others. Single precision at every step,
  // as the shield is: 0.15 x 50 comes out a hair above 7.5, and that hair
  // decides the rounding of the hull.
  const float shield = w.ShipShield[h];
  if (w.ShotSide[p] == Side::Alleg1) {
    w.ShipHealth[h] =
        ToInt16(static_cast<float>(w.ShipHealth[h] - 10) + 0.1f * shield);
  } else {
    w.ShipHealth[h] =
        ToInt16(static_cast<float>(w.ShipHealth[h] - 15) + 0.15f * shield);
  }
  w.ShipShield[h] = 0;
}

// Only the shields of the craft the players fly are news.
bool HeldByCrew(const World& w, int h) {
  for (int p = 2; p <= MaxPlayers; ++p)
    if (w.CrewSlot[p] == h)
      return true;
  return false;
}

// Scatters the ship's death explosions over the free explosion slots, as
// many as its type asks for and as many as are free, and takes it out of the
// flight. The hull points stay: objectives tell destroyed from departed by
// them.
void DestroyShip(World& w, int h) {
  // Only a ship of a class with a hit radius is ever hit.
  const ShipClass& cls = ShipClasses[ToInt16(w.ShipType[h])];
  int radius = cls.hitRadius;
  int wanted = cls.explosions;
  int placed = 0;
  for (int e = 1; e <= MaxBooms && placed < wanted; ++e) {
    if (w.BoomFrame[e] != 0)
      continue;
    int a = static_cast<int>(IntPart(w.Rnd.Next() * 360.0f));
    int r =
        static_cast<int>(IntPart(w.Rnd.Next() * static_cast<float>(radius)));
    w.BoomX[e] = w.ShipX[h] + static_cast<float>(r) * w.CosTab[a];
    w.BoomY[e] = w.ShipY[h] - static_cast<float>(r) * w.SinTab[a];
    w.BoomFrame[e] = static_cast<float>(IntPart(w.Rnd.Next() * 4.0f) + 1);
    w.BoomShrink[e] = 0;
    ++placed;
  }
  w.ShipType[h] = NoShip;
}

// The lowest-numbered ship in reach takes the hit. `ships` is this frame's
// reach table; a ship destroyed here leaves it.
void HitShips(World& w, int p, ShipReach& ships) {
  const float x = w.ShotX[p], y = w.ShotY[p];
  // Only the lanes of ship slots are read: the padding lanes hold no ship.
  constexpr uint64_t SlotLanes = (uint64_t{1} << MaxShips) - 1;
  for (uint64_t near = ShipsWithinReach(ships, x, y) & SlotLanes; near != 0;
       near &= near - 1) {
    const int lane = std::countr_zero(near);
    const int h = lane + 1;
    if (!SideHurts(w.ShotSide[p], w.ShipAlleg[h]))
      continue;
    const int reach = static_cast<int>(ships.reach[lane]);
    if (!NearerThan(x, y, ships.x[lane], ships.y[lane], reach))
      continue;
    const int16_t hull = w.ShipHealth[h];
    const float type = w.ShipType[h];
    const bool shielded = w.ShipShield[h] > 0;
    Damage(w, p, h);
    if (shielded && w.ShipShield[h] <= 0 && HeldByCrew(w, h))
      Note(w.News, NewsKind::ShieldDown, h, w.ShotFiredBy[p], type);
    if (w.ShipHealth[h] <= 0) {
      DestroyShip(w, h);
      Note(w.News, NewsKind::Destroyed, h, w.ShotFiredBy[p], type);
      ships.reach[lane] = 0;
      // Capital ships (the types that carry turrets) go with a larger blast.
      Hear(w.Heard,
           type >= FirstCapitalShip ? Sound::LargeBoom : Sound::SmallBoom,
           w.ShipX[h], w.ShipY[h]);
    } else {
      // A hit the shield took whole is heard as the shield; any loss of hull
      // points as the hull.
      Hear(w.Heard, w.ShipHealth[h] < hull ? Sound::HullHit : Sound::ShieldHit,
           w.ShipX[h], w.ShipY[h]);
    }
    w.ShotSide[p] = Side::Free;
    return;
  }
}

}  // namespace

void UpdateShots(World& w) {
  // Taken when the first projectile comes to test the ships: only hits
  // change them, so that is the table of the ships as they stand here.
  ShipReach ships;
  bool shipsTaken = false;
  const View view = ViewOf(w);
  for (int p = 1; p <= MaxShots; ++p) {
    if (w.ShotSide[p] == Side::Free)
      continue;

    int a = DegreeIndex(ToInt16(w.ShotAngle[p]));
    float tipX = w.ShotX[p] + 4 * w.SinTab[a];
    float tipY = w.ShotY[p] - 4 * w.CosTab[a];
    DrawLine(Layers::Compose, ShotScreenX(w, view, w.ShotX[p]),
             ShotScreenY(w, view, w.ShotY[p]), ShotScreenX(w, view, tipX),
             ShotScreenY(w, view, tipY),
             w.ShotTarget[p] > 0 ? TorpedoColour : BoltColour);

    w.ShotX[p] += w.SinTab[a] * w.ShotSpeed[p];
    w.ShotY[p] -= w.CosTab[a] * w.ShotSpeed[p];

    // The new heading is flown from the next frame on. A torpedo aimed at a
    // slot that cannot hold a ship keeps its heading.
    int n = w.ShotTarget[p];
    if (n > 0 && n <= MaxShips) {
      int b = AngleTo(ToInt16(w.ShotX[p] - 160), ToInt16(w.ShotY[p] - 100),
                      ToInt16(w.ShipX[n]), ToInt16(w.ShipY[n])) +
              90;
      w.ShotAngle[p] = static_cast<float>(b < 0 ? b + 360 : b);
    }

    // A projectile whose time is up is gone before it can hit anything.
    w.ShotTtl[p] -= 1;
    if (w.ShotTtl[p] <= 0) {
      w.ShotSide[p] = Side::Free;
      continue;
    }

    if (w.ShotSide[p] == Side::Alleg3 || w.ShotSide[p] == Side::Alleg2) {
      if (NearerThan(w.ShotX[p], w.ShotY[p], w.CamX + 160, w.CamY + 100,
                     PlayerReach + 1)) {
        const int16_t hull = w.PlayerHull;
        if (w.PlayerShield > 0)
          Note(w.News, NewsKind::ShieldDown, 0, w.ShotFiredBy[p]);
        w.PlayerHull = ToInt16(static_cast<float>(w.PlayerHull - 5) +
                               0.05f * w.PlayerShield);
        Hear(w.Heard, w.PlayerHull < hull ? Sound::HullHit : Sound::ShieldHit,
             w.CamX, w.CamY);
        w.PlayerShield = 0;
        w.ShotSide[p] = Side::Free;
        continue;
      }
    }

    if (!shipsTaken) {
      TakeShipReach(w, ships);
      shipsTaken = true;
    }
    HitShips(w, p, ships);
  }
}
