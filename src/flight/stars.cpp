// The star field behind the flight view: twenty stars on a wrap-around field
// of 320 by 200, drawn four times enlarged around the screen centre, in three
// depth layers that scroll against the player's motion at different rates.
#include "core/codes.h"
#include "core/numbers.h"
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
  for (int i = 1; i <= StarsShown; ++i) {
    const int layer = LayerOf(w.StarZ[i]);
    if (layer == 0)
      continue;
    const StarLayer& look = StarLayers[layer];

    // Drawn where it stood before this frame's move.
    for (int p = 0; p < look.pixels; ++p) {
      float x = (4 * w.StarX[i] - 640 + look.dx[p]) * zoom + (160 - 160 * zoom);
      float y = (4 * w.StarY[i] - 400 + look.dy[p]) * zoom + (100 - 100 * zoom);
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
