// The editor's frame: the map of the ships, selection, adding, deleting and
// placing ships, and the order in which the other editor steps run.
#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "editor/editor.h"
#include "editor/map_view.h"
#include "frontend/frontend.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int MarkColour = 51;
constexpr int EmptyColour = 91;

bool Ready(const World& w) {
  return w.KeyDelay == 0 && w.EdTyping == 0;
}

// Craft pictures 1..8: types 1..4 of sides 1 and 2, then the same types of
// any other side. Picture 0 (a type-0 slot) shares picture 1; a number beyond
// the bank's pictures draws nothing.
void DrawCraft(const World& w, int picture, int x, int y, int angle) {
  if (picture == 0)
    picture = 1;
  if (picture < 1 || picture >= static_cast<int>(w.ShipSpriteOfs.size()))
    return;
  SpriteRotDraw(Layers::Compose, x, y, w.ShipSprites, w.ShipSpriteOfs[picture],
                angle, Nearest(w.Zoom * 100.0f));
}

// The ship of a slot: a craft picture with its box's corner at (boxX, boxY)
// for types up to 4, else the capital-ship shape about (x, y); type 11 has
// the empty shape 7. An empty slot gets its circle as well.
void DrawShip(const World& w, int s, int boxX, int boxY, int x, int y) {
  const float type = w.ShipType[s];
  if (type <= LastSmallCraft) {
    int picture = Nearest(type);
    if (w.ShipAlleg[s] != 1 && w.ShipAlleg[s] != 2)
      picture += OtherSidePictures;
    DrawCraft(w, picture, boxX, boxY, KitAngle(w.ShipAngle[s]));
  } else {
    DrawShape(w, x, y, w.Zoom, Nearest(w.ShipAngle[s]),
              Nearest(type - LastSmallCraft));
  }
  if (type == NoShip)
    DrawEllipse(Layers::Compose, x, y, 10, 10, EmptyColour);
}

void DrawShips(World& w) {
  const float half = 34.0f / w.Zoom;
  for (int s = 1; s <= MaxShips; ++s) {
    if (!InUse(w, s))
      continue;
    const float sx = MapX(w, w.ShipX[s]);
    const float sy = MapY(w, w.ShipY[s]);
    const int x = Nearest(sx);
    const int y = Nearest(sy);
    const bool selected = s == w.EdSel;
    const bool inert = w.ShipType[s] == InertType;
    // While a ship is moving, the inert placeholders stay hidden so that the
    // map shows only what will fly.
    if (w.EdMoving == 0 || (!selected && !inert)) {
      DrawShip(w, s, Nearest((w.ShipX[s] - w.CamX - half) * w.Zoom + 160.0f),
               Nearest((w.ShipY[s] - w.CamY - half) * w.Zoom + 100.0f), x, y);
      if (selected)
        DrawEllipse(Layers::Compose, x, y, 15, 15, MarkColour);
    }
    if (w.EdMoving == 1 && selected && !inert) {
      DrawShip(w, s, Nearest(w.MouseXv - half + 80.0f),
               Nearest(w.MouseYv - half + 80.0f), w.MouseXv, w.MouseYv);
      DrawEllipse(Layers::Compose, w.MouseXv, w.MouseYv, 15, 15, MarkColour);
    }
    DrawEllipse(Layers::Compose, x, y, 10, 10, EmptyColour);
    DrawMapNumber(w, s, w.ShipX[s], w.ShipY[s]);
    LineCheck(w, s);
  }
}

// The player's craft at its starting point, the world origin, pointing
// right as it starts every mission.
void DrawStart(const World& w) {
  const float half = 34.0f / w.Zoom;
  DrawCraft(w, w.PlayerClass, Nearest((0 - w.CamX - half) * w.Zoom + 160.0f),
            Nearest((0 - w.CamY - half) * w.Zoom + 100.0f), 64);
  DrawText(Layers::Compose, "X", Nearest(MapX(w, 0)), Nearest(MapY(w, 0)),
           MarkColour, TextPlain);
}

void EdgeScroll(World& w) {
  if (w.MouseXv == 0)
    w.CamX -= 20;
  if (w.MouseXv == ScreenW - 1)
    w.CamX += 20;
  if (w.MouseYv == 0)
    w.CamY -= 20;
  if (w.MouseYv == ScreenH - 1)
    w.CamY += 20;
}

// The first slot in use from `from` up to 50, or 0.
int NextInUse(const World& w, int from) {
  for (int s = from < 1 ? 1 : from; s <= MaxShips; ++s)
    if (InUse(w, s))
      return s;
  return 0;
}

// The first slot in use from `from` down to 1, or 0.
int PreviousInUse(const World& w, int from) {
  for (int s = from > MaxShips ? MaxShips : from; s >= 1; --s)
    if (InUse(w, s))
      return s;
  return 0;
}

void StepKeys(World& w) {
  if (Ready(w) && KeyDown(Scan::Equals)) {
    const int next = NextInUse(w, w.EdSel + 1);
    w.EdSel = static_cast<int16_t>(next ? next : 1);
    w.KeyDelay = ShortKeyDelay;
  }
  if (Ready(w) && KeyDown(Scan::Minus)) {
    int previous = PreviousInUse(w, w.EdSel - 1);
    if (!previous)
      previous = PreviousInUse(w, MaxShips);
    if (previous)
      w.EdSel = static_cast<int16_t>(previous);
    w.KeyDelay = ShortKeyDelay;
  }
}

void KeepSelectionInUse(World& w) {
  if (HasSelection(w) && InUse(w, w.EdSel))
    return;
  if (const int first = NextInUse(w, 1))
    w.EdSel = static_cast<int16_t>(first);
}

// A short line near the screen centre that points at the selected ship.
void DrawPointer(const World& w) {
  if (!HasSelection(w))
    return;
  const int s = w.EdSel;
  int b = AngleTo(160, 100, Nearest(MapX(w, w.ShipX[s])),
                  Nearest(MapY(w, w.ShipY[s]))) +
          90;
  if (b > 360)
    b -= 360;
  DrawLine(Layers::Compose, Nearest(160 + 20 * w.SinTab[b]),
           Nearest(100 - 20 * w.CosTab[b]), Nearest(160 + 30 * w.SinTab[b]),
           Nearest(100 - 30 * w.CosTab[b]), MarkColour);
}

void DrawPositions(const World& w) {
  DrawText(Layers::Compose, NumText(w.CamX) + NumText(w.CamY), 0, 100, 15,
           TextPlain);
  const float x =
      (w.MouseXv + static_cast<float>(IntPart(w.CamX * w.Zoom)) - 160) / w.Zoom;
  const float y =
      (w.MouseYv + static_cast<float>(IntPart(w.CamY * w.Zoom)) - 100) / w.Zoom;
  DrawText(Layers::Compose, NumText(IntPart(x)) + NumText(IntPart(y)), 0, 110,
           15, TextPlain);
}

// Of several ships under the pointer the highest slot wins; empty slots
// cannot be picked with the mouse, only stepped to with = and -.
void MouseSelect(World& w) {
  if (!w.MouseLv)
    return;
  for (int s = 1; s <= MaxShips; ++s)
    if (w.ShipType[s] != NoShip &&
        Distance(w.MouseXv, w.MouseYv, MapX(w, w.ShipX[s]),
                 MapY(w, w.ShipY[s])) < 30)
      w.EdSel = static_cast<int16_t>(s);
}

void DeleteKey(World& w) {
  if (!Ready(w) || !KeyDown(Scan::Delete))
    return;
  if (HasSelection(w)) {
    const int s = w.EdSel;
    w.ShipX[s] = w.ShipY[s] = w.ShipType[s] = w.ShipAngle[s] = 0;
    for (int line = 1; line <= MaxOrderLines; ++line)
      w.ShipOrders[s][line].clear();
    w.ShipCargo[s].clear();
    w.ShipName[s].clear();
    w.ShipHealth[s] = 0;
    w.ShipPc[s] = 1;
    w.ShipAlleg[s] = 0;
  }
  const int next = NextInUse(w, w.EdSel + 1);
  w.EdSel = static_cast<int16_t>(next ? next : 1);
  w.KeyDelay = LongKeyDelay;
}

// A new ship takes the first slot without a type, even one that still holds
// order lines: those lines go.
void InsertKey(World& w) {
  if (!Ready(w) || !KeyDown(Scan::Insert))
    return;
  for (int s = 1; s <= MaxShips; ++s) {
    if (w.ShipType[s] != NoShip)
      continue;
    w.ShipX[s] = w.ShipY[s] = 0;
    w.ShipType[s] = 1;
    w.ShipAngle[s] = 0;
    for (int line = 1; line <= MaxOrderLines; ++line)
      w.ShipOrders[s][line].clear();
    w.ShipHealth[s] = 0;
    w.ShipPc[s] = 1;
    w.ShipAlleg[s] = 1;
    w.ShipName[s].clear();
    w.EdSel = static_cast<int16_t>(s);
    break;
  }
  w.KeyDelay = LongKeyDelay;
}

void Placing(World& w) {
  if (w.EdMoving != 1)
    return;
  DrawText(Layers::Compose, "RIGHT CLICK TO PLACE SHIP", 160, 190, 15,
           TextPlain);
  if (!w.MouseRv)
    return;
  if (HasSelection(w)) {
    w.ShipX[w.EdSel] = w.MouseXv / w.Zoom + (w.CamX - 160 / w.Zoom);
    w.ShipY[w.EdSel] = w.MouseYv / w.Zoom + (w.CamY - 100 / w.Zoom);
  }
  w.EdMoving = 0;
}

}  // namespace

bool InUse(const World& w, int slot) {
  if (slot < 1 || slot > MaxShips)
    return false;
  return w.ShipType[slot] != NoShip || !w.ShipOrders[slot][1].empty();
}

bool EditorFrame(World& w) {
  // Only the editor sets these; a value from outside their ranges means no
  // selection and the first panel line.
  if (w.EdSel < 0 || w.EdSel > MaxShips)
    w.EdSel = 0;
  if (w.EdLine < 1 || w.EdLine > MaxOrderLines)
    w.EdLine = 1;

  LayerClear(Layers::Compose);
  DrawShips(w);
  DrawStart(w);
  PollMouse(w);
  EdgeScroll(w);
  if (w.KeyDelay > 0)
    --w.KeyDelay;
  StepKeys(w);
  KeepSelectionInUse(w);
  EditorPanel(w);
  DrawPointer(w);
  DrawPositions(w);
  MouseSelect(w);
  MarkKeys(w);
  DeleteKey(w);
  InsertKey(w);
  if (w.EdTyping == 0 && KeyDown(Scan::M))
    w.EdMoving = 1;
  PropertyKeys(w);
  Placing(w);
  DrawMarkedFinding(w);
  DrawNotice(w);
  DrawCursor(w);
  // Esc is read before the frame is shown: keys arrive as it is shown, and
  // one that arrives then belongs to the next frame, where a line being
  // typed takes it first.
  const bool leave = KeyDown(Scan::Esc) != 0;
  LayerCopy(Layers::Compose, Layers::Screen);
  if (!leave && Ready(w) && KeyDown(Scan::F5))
    TestFlight(w);
  return leave;
}

void RunEditor(World& w) {
  w.CurrentScreen = Screen::Editor;
  w.EdShowObjectives = 0;
  w.EdTyping = 0;
  w.EdLine = 1;
  w.KeyDelay = 0;
  w.Zoom = 0.3f;
  w.CamX = 0;
  w.CamY = 0;
  AnnounceRecovery(w);
  try {
    // The tables are saved as the recovery mission before the editor is
    // left. When that fails the editor stays and says why; Esc let go and
    // pressed again then leaves without it.
    bool failed = false;
    bool again = false;
    for (;;) {
      if (!EditorFrame(w)) {
        again = failed;
        continue;
      }
      if (again)
        break;
      if (failed)
        continue;
      std::string error;
      if (SaveRecovery(w, error))
        break;
      failed = true;
      ShowRecoveryFailure(w, error);
    }
  } catch (const ProgramQuit&) {
    // The window was closed: nothing can be shown any more, so the save is
    // tried and the program ends as it would have.
    std::string error;
    SaveRecovery(w, error);
    throw;
  }
  w.EdNoticeTime = 0;
}
