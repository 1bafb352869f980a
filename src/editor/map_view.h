// Where world points land on the editor's map, and the numbers it writes
// beside them. Shared by the map and the panel of the editor.
#pragma once

#include <string>

#include "core/codes.h"
#include "core/numbers.h"
#include "core/world.h"
#include "platform/kit.h"

// A screen coordinate for a drawing call: nearest whole number, halves to
// even. Far-off points clamp to the 16-bit range and so stay off screen
// instead of wrapping round onto it.
inline int Nearest(double value) {
  return ToInt16(value);
}

// The unrounded screen position of a world point.
inline float MapX(const World& w, float x) {
  return (x - w.CamX) * w.Zoom + 160.0f;
}
inline float MapY(const World& w, float y) {
  return (y - w.CamY) * w.Zoom + 100.0f;
}

// A number written on the map just up and left of a world point: the slot
// number of a ship, or the order line that leads to a destination.
inline void DrawMapNumber(const World& w, int number, float x, float y) {
  DrawText(Layers::Compose, NumText(number),
           Nearest((x - w.CamX) * w.Zoom + 150.0f),
           Nearest((y - w.CamY) * w.Zoom + 98.0f), 255, TextPlain);
}

// True while a slot is selected; before the first selection EdSel is 0 and
// the steps that act on the selected ship leave every slot alone.
inline bool HasSelection(const World& w) {
  return w.EdSel >= 1 && w.EdSel <= MaxShips;
}
