// The cockpit, drawn over the finished scene every frame: the player's craft,
// the two panels, gauges and speed, the target panel, the message line and
// the target arrow. It also keeps the target valid, zooms the view to keep
// the target in sight, counts the mission clock and regenerates the shield,
// and finally shows the frame. Seen from a crew member's ship, the cockpit
// shows that ship and its player's numbers in the same places, while the
// rules it carries out (target, zoom, clock, message time, shield) stay the
// player's craft's.
#include "flight/cockpit.h"

#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/view.h"
#include "core/world.h"
#include "flight/flight.h"
#include "flight/slots.h"
#include "platform/kit.h"

namespace {

constexpr float ZoomStep = 0.01f;
constexpr float ZoomFloor = 0.3f;

void UseTexture(const World& w, int k) {
  SetTextTexture(w.TextTextures, 35 * k);
}

// Allegiance 1 reads in texture 4, 2 in texture 2, 3 in texture 1; any other
// allegiance leaves the texture as it was.
void UseAllegianceTexture(const World& w, int alleg) {
  if (alleg == 1)
    UseTexture(w, 4);
  if (alleg == 2)
    UseTexture(w, 2);
  if (alleg == 3)
    UseTexture(w, 1);
}

// A type below 0 is no ship either, just as the check of the current target
// treats it.
bool ValidTarget(const World& w, int s) {
  return w.ShipType[s] > 0 && w.ShipType[s] != InertType && w.ShipHealth[s] > 0;
}

// The craft seen sits at the centre. In a crew member's view that is the
// held ship (the picture its class and side are drawn with, a capital ship
// being left to its drawing among the ships), and the player's craft is drawn
// at its place in the world like a ship.
void DrawCraft(World& w, const View& view) {
  const float zoom = w.Zoom;
  int x = 126, y = 66;  // the 68 x 68 picture centred on the screen's centre
  if (view.player != 1) {
    x = ToInt16(zoom * (w.CamX - view.x - 34 / zoom) + 160);
    y = ToInt16(zoom * (w.CamY - view.y - 34 / zoom) + 100);
  }
  if (w.PlayerClass >= 0 && w.PlayerClass <= 8) {
    SpriteRotDraw(Layers::Compose, x, y, w.ShipSprites,
                  w.ShipSpriteOfs[w.PlayerClass], KitAngle(w.PlayerAngle),
                  ToInt16(zoom * 100));
  }
  const int picture = view.inFlight ? CraftPictureOf(w.ShipType[view.slot],
                                                     w.ShipAlleg[view.slot])
                                    : 0;
  if (picture != 0) {
    SpriteRotDraw(Layers::Compose, 126, 66, w.ShipSprites,
                  w.ShipSpriteOfs[picture], KitAngle(w.ShipAngle[view.slot]),
                  ToInt16(zoom * 100));
  }
}

// The crew's torpedoes, which the player's craft leaves to the player's own
// count, under the speed figure.
constexpr int TorpsX = 280, TorpsY = 27;

void DrawPanels(World& w, const View& view) {
  SpriteGrab(Layers::Cockpit, 1, 1, 100, 100, w.HudSprites, 1);
  SpriteRotDraw(Layers::Compose, -24, 105, w.HudSprites, 1, 0, 100);
  SpriteRotDraw(Layers::Compose, 230, -60, w.HudSprites, 1, 128, 100);

  UseTexture(w, 3);
  DrawText(Layers::Compose, NumText(view.speed), 280, 19, 211, TextTextured);
  if (view.player != 1) {
    DrawText(Layers::Compose, NumText(view.torps), TorpsX, TorpsY, 211,
             TextTextured);
  }

  DrawShadedTri(Layers::Compose, 260, 18, 91, 260, 22, 81,
                ToInt16(view.speed / 3.0f + 260), 20, 76);
  DrawShadedTri(Layers::Compose, 256, 11, 71, 256, 15, 61,
                ToInt16(view.shield / 2.0f + 256), 13, 56);
  DrawShadedTri(Layers::Compose, 255, 3, 51, 255, 7, 41,
                ToInt16(view.hull / 2.0f + 255), 5, 36);
}

// Where ship s lies on the screen seen from (fromX, fromY): its distance d
// from the centre and its direction q (0 right, 90 down).
struct OnScreen {
  int d;
  int q;
};
OnScreen SeenFrom(const World& w, float fromX, float fromY, int s) {
  float sx = (w.ShipX[s] - fromX) * w.Zoom + 160;
  float sy = (w.ShipY[s] - fromY) * w.Zoom + 100;
  int d = Distance(160, 100, sx, sy);
  int q = AngleTo(160, 100, ToInt16(sx), ToInt16(sy));
  if (q < 0)
    q += 360;
  if (q > 360)
    q -= 360;
  return {d, q};
}

// Zooms out while the target lies beyond the screen edge in its direction
// (160 pixels sideways, 100 up or down) and back in towards 1 while it is
// near the centre. Returns q, the target's screen direction (0 right, 90
// down), which the arrow uses.
int AutoZoom(World& w, int s) {
  const auto [d, q] = SeenFrom(w, w.CamX, w.CamY, s);
  if ((q < 45 || q > 315) && d > 160 && w.Zoom > ZoomFloor)
    w.Zoom -= ZoomStep;
  if (q > 135 && q < 225 && d > 160 && w.Zoom > ZoomFloor)
    w.Zoom -= ZoomStep;
  if (q > 225 && q < 315 && d > 100 && w.Zoom > ZoomFloor)
    w.Zoom -= ZoomStep;
  if (q > 45 && q < 135 && d > 100 && w.Zoom > ZoomFloor)
    w.Zoom -= ZoomStep;
  if (d < 50 && w.Zoom < 1)
    w.Zoom += ZoomStep;
  return q;
}

// The target panel's turning picture of ship s.
void DrawTargetPicture(World& w, int s) {
  const ShipClass* known = KnownClass(ToInt16(w.ShipType[s]));
  int alleg = w.ShipAlleg[s];
  if (known && known->craftPicture != 0) {
    int picture = known->craftPicture + (alleg <= 2 ? 0 : OtherSidePictures);
    SpriteRotDraw(Layers::Compose, -10, 125, w.ShipSprites,
                  w.ShipSpriteOfs[picture], KitAngle(w.PreviewAngle), 80);
  } else if (known) {
    DrawShape(w, 25, 160, known->previewScale, w.PreviewAngle, known->shape);
  }
}

void TurnPreview(World& w) {
  w.PreviewAngle = static_cast<int16_t>(w.PreviewAngle + 1);
  if (w.PreviewAngle > 360)
    w.PreviewAngle -= 360;
}

// The target panel's words and hull gauge of ship s.
void DrawTargetTexts(World& w, int s) {
  const ShipClass* known = KnownClass(ToInt16(w.ShipType[s]));
  int hull = w.ShipHealth[s];
  int full = known ? known->fullHull : 0;
  int alleg = w.ShipAlleg[s];

  UseAllegianceTexture(w, alleg);
  if (known) {
    DrawText(Layers::Compose, known->label, known->labelX, 115, 71,
             TextTextured);
  }

  float scale = full / 50.0f;
  if (scale == 0)
    scale = 1;
  int tip = ToInt16(hull / scale + 5);
  if (HullGaugeCritical(hull, full)) {
    DrawShadedTri(Layers::Compose, 5, 186, 51, 5, 190, 41, tip, 188, 46);
  } else {
    DrawShadedTri(Layers::Compose, 5, 186, 91, 5, 190, 81, tip, 188, 86);
  }

  UseTexture(w, 2);
  const std::string& cargo = w.ShipCargo[s];
  if (!cargo.empty()) {
    DrawText(Layers::Compose, cargo, 19 - static_cast<int>(cargo.size()), 180,
             91, TextTextured);
  } else {
    DrawText(Layers::Compose, "NONE", 15, 180, 91, TextTextured);
  }

  TargetCondition c = ConditionOf(hull, full);
  UseTexture(w, c.texture);
  DrawText(Layers::Compose, c.text, c.x, 130, c.colour, TextTextured);

  UseAllegianceTexture(w, alleg);
  DrawText(Layers::Compose, w.ShipName[s], 3, 123, 71, TextTextured);
}

// The target panel of the view's target, and the turn and zoom that the
// player's target brings about whatever the view; returns the screen
// direction of the view's target for the arrow.
int DrawTargetPanel(World& w, const View& view, int playerTarget,
                    int viewTarget) {
  if (viewTarget != 0)
    DrawTargetPicture(w, viewTarget);
  int q = 0;
  if (playerTarget != 0) {
    TurnPreview(w);
    q = AutoZoom(w, playerTarget);
  }
  if (viewTarget == 0)
    return 0;
  DrawTargetTexts(w, viewTarget);
  return view.player == 1 ? q : SeenFrom(w, view.x, view.y, viewTarget).q;
}

// The slot if it holds a target the panel shows, else 0.
int ShownTarget(const World& w, int slot) {
  return slot >= 1 && slot <= MaxShips && ValidTarget(w, slot) ? slot : 0;
}

// The message line's text, or none. A crew member sees the reports of its
// own ship before the mission's messages, unless the mission is complete.
const std::string* MessageShown(const World& w, const View& view) {
  const int p = view.player;
  if (p != 1 && w.DoneCountdown == 0 && w.CrewMsgTime[p] > 0)
    return &w.CrewMsgText[p];
  return w.MsgTime > 0 ? &w.MsgText : nullptr;
}

void AdvanceMissionClock(World& w) {
  if (w.NextSecond < MissionClock(w)) {
    w.NextSecond = ToInt16(MissionClock(w) + 1);
    // Held at the top of its range after nine hours rather than wrapping.
    w.MissionSecs = ToInt16(w.MissionSecs + 1);
  }
}

// The cursor picture at half size on a circle of 50 around the player's
// craft, turned to point at the target.
void DrawTargetArrow(World& w, int q) {
  int b = q + 90;
  if (b > 360)
    b -= 360;
  SpriteRotDraw(Layers::Compose, ToInt16(50 * w.SinTab[b] + 140),
                ToInt16(80 - w.CosTab[b] * 50), w.CursorSprites, 1,
                KitAngle(static_cast<float>(b)), 50);
}

}  // namespace

void KeepTargetValid(const World& w, int16_t& target, int self) {
  int slot = target;
  bool inTable = slot >= 1 && slot <= MaxShips;
  if (inTable && w.ShipType[slot] > 0 && w.ShipType[slot] != InertType &&
      slot != self)
    return;
  auto firstValid = [&w, self](int from) {
    for (int s = from; s <= MaxShips; ++s) {
      if (ValidTarget(w, s) && s != self)
        return s;
    }
    return 0;
  };
  int found = firstValid(inTable ? slot : 1);
  if (found == 0)
    found = firstValid(1);
  if (found != 0)
    target = static_cast<int16_t>(found);
}

TargetCondition ConditionOf(int hull, int fullHull) {
  if (hull <= ToInt16(fullHull / 20.0))
    return {"DISABLED", 4, 1, 51};
  if (hull <= ToInt16(fullHull / 5.0))
    return {"HULL DMG", 3, 1, 51};
  return {"OK", 25, 4, 71};
}

bool HullGaugeCritical(int hull, int fullHull) {
  return hull <= ToInt16(fullHull / 10.0);
}

void DrawCockpit(World& w) {
  KeepTargetValid(w, w.TargetSlot, 0);
  const View view = ViewOf(w);
  DrawCraft(w, view);
  DrawPanels(w, view);

  const int playerTarget = ShownTarget(w, w.TargetSlot);
  const int viewTarget =
      view.player == 1 ? playerTarget : ShownTarget(w, view.target);
  int q = DrawTargetPanel(w, view, playerTarget, viewTarget);

  AdvanceMissionClock(w);
  if (w.DoneCountdown != 0) {
    w.MsgText = "MISSION COMPLETE";
    w.MsgTime = 10;
  }
  UseTexture(w, 2);
  if (const std::string* line = MessageShown(w, view))
    DrawText(Layers::Compose, *line, 80, 190, 91, TextTexturedItalic);
  if (w.MsgTime > 0)
    w.MsgTime = static_cast<int16_t>(w.MsgTime - 1);
  if (w.PlayerShield < 100)
    w.PlayerShield = static_cast<int16_t>(w.PlayerShield + 1);
  if (viewTarget != 0)
    DrawTargetArrow(w, q);
  w.OpenObjectives = 0;
  LayerCopy(Layers::Compose, Layers::Screen);
}
