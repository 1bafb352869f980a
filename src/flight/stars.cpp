// The star field behind the flight view: twenty stars on a wrap-around field
// of 320 by 200, drawn four times enlarged around the screen centre, in three
// depth layers that scroll against the player's motion at different rates.
// Seen from a crew member's ship, the same field is drawn shifted by that
// ship's offset from the player's craft, at each layer's rate: the stars
// stand still while the player's craft alone moves, and scroll against the
// held ship's motion.
#include <cmath>

#include "core/codes.h"
#include "core/numbers.h"
#include "core/view.h"
#include "core/world.h"
#include "flight/flight.h"
#include "flight/slots.h"
#include "platform/kit.h"

namespace {
constexpr int StarsShown = 20;

struct StarLayer {
  int colour;
  int pixels;
  int dx[3];
  int dy[3];
};
// Colour and pixel offsets of each depth layer, 1 nearest to 3 farthest.
constexpr StarLayer StarLayers[4] = {
    {0, 0, {0, 0, 0}, {0, 0, 0}},
    {130, 1, {0, 0, 0}, {0, 0, 0}},
    {124, 2, {0, -12, 0}, {0, -8, 0}},
    {118, 3, {0, 12, -12}, {0, -8, -16}},
};

// The depth layer 1..3 of a star, or 0 for a depth that has no layer (such a
// star is neither drawn nor moved).
int LayerOf(float z) {
  if (z == 1)
    return 1;
  if (z == 2)
    return 2;
  if (z == 3)
    return 3;
  return 0;
}

// A star coordinate moved by `shift` and wrapped back onto the field
// 0..size; a shift that is no number leaves it where it is.
float Shifted(float at, float shift, float size) {
  if (!std::isfinite(shift))
    return at;
  float moved = std::fmod(at + shift, size);
  return moved < 0 ? moved + size : moved;
}
}  // namespace

void UpdateStars(World& w) {
  const float zoom = w.Zoom;
  const int a = DegreeIndex(w.PlayerAngle);
  // How far the stars of each depth layer move this frame: the same for
  // every star of the layer, so worked out once a layer rather than with
  // two divisions a star.
  float moveX[4], moveY[4];
  for (int layer = 1; layer <= 3; ++layer) {
    const float z = static_cast<float>(layer);
    moveX[layer] = w.PlayerSpeed * w.SinTab[a] / (z * 40) * zoom;
    moveY[layer] = w.PlayerSpeed * w.CosTab[a] / (z * 40) * zoom;
  }
  // The view's offset from the player's craft in star units of layer 1, by
  // the rate at which the craft's own motion moves the stars: a world unit
  // the craft flies moves a star of layer z by zoom / (4 z).
  const View view = ViewOf(w);
  const bool shifted = view.player != 1;
  const float offX = (w.CamX - view.x) * zoom / 4;
  const float offY = (w.CamY - view.y) * zoom / 4;
  for (int i = 1; i <= StarsShown; ++i) {
    const int layer = LayerOf(w.StarZ[i]);
    if (layer == 0)
      continue;
    const StarLayer& look = StarLayers[layer];

    // Drawn where it stood before this frame's move.
    float starX = w.StarX[i], starY = w.StarY[i];
    if (shifted) {
      starX = Shifted(starX, offX / static_cast<float>(layer), 320);
      starY = Shifted(starY, offY / static_cast<float>(layer), 200);
    }
    for (int p = 0; p < look.pixels; ++p) {
      float x = (4 * starX - 640 + look.dx[p]) * zoom + (160 - 160 * zoom);
      float y = (4 * starY - 400 + look.dy[p]) * zoom + (100 - 100 * zoom);
      DrawPixel(Layers::Compose, ToInt16(x), ToInt16(y), look.colour);
    }

    w.StarX[i] = w.StarX[i] - moveX[layer];
    w.StarY[i] = w.StarY[i] + moveY[layer];

    // A star exactly on an edge stays there.
    if (w.StarX[i] < 0)
      w.StarX[i] = 320;
    if (w.StarX[i] > 320)
      w.StarX[i] = 0;
    if (w.StarY[i] < 0)
      w.StarY[i] = 200;
    if (w.StarY[i] > 200)
      w.StarY[i] = 0;
  }
}
