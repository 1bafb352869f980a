/*
 * Samples the mouse into the world's fields and paints the cursor from those fields, so hit tests
 * and cursor use one position.
 */
#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "platform/kit.h"

void PollMouse(World& w) {
  w.MouseXv = static_cast<int16_t>(MouseX());
  w.MouseYv = static_cast<int16_t>(MouseY());
  w.MouseLv = static_cast<int16_t>(MouseLeft());
  w.MouseRv = static_cast<int16_t>(MouseRight());
}

void DrawCursor(World& w) {
  SpriteRotDraw(Layers::Compose, w.MouseXv - 6, w.MouseYv - 6, w.CursorSprites,
                1, 224, 100);
}
