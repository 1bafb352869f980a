// The explosion pool: every running explosion is drawn and, on every second
// frame, all of them step to their next picture together.
#include "core/codes.h"
#include "core/numbers.h"
#include "core/view.h"
#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit.h"

namespace {

constexpr int LastPicture = 10;
// Half the picture's size: the drawing corner lies this far left of and above
// the explosion's screen point, at any zoom.
constexpr float HalfBox = 25;

}  // namespace

void UpdateExplosions(World& w) {
  w.BoomTick = static_cast<int16_t>(w.BoomTick + 1);
  bool step = w.BoomTick == 2;
  const View view = ViewOf(w);
  for (int i = 1; i <= MaxBooms; ++i) {
    if (w.BoomFrame[i] == 0)
      continue;
    int k = ToInt16(w.BoomFrame[i]);
    if (k < 1 || k > LastPicture) {
      // No such picture: the slot is given back rather than drawn from
      // outside the bank.
      w.BoomFrame[i] = 0;
      continue;
    }
    int x = ToInt16((w.BoomX[i] - view.x - HalfBox / w.Zoom) * w.Zoom + 160);
    int y = ToInt16((w.BoomY[i] - view.y - HalfBox / w.Zoom) * w.Zoom + 100);
    int zoom = ToInt16(w.Zoom * 100 - w.BoomShrink[i]);
    SpriteRotDraw(Layers::Compose, x, y, w.BoomSprites, w.BoomSpriteOfs[k], 0,
                  zoom);
    if (step) {
      w.BoomFrame[i] += 1;
      if (w.BoomFrame[i] >= LastPicture + 1)
        w.BoomFrame[i] = 0;
    }
  }
  if (step)
    w.BoomTick = 0;
}
