// "FONTS.PCX": the five 8 x 8 text textures along the top edge and the
// mouse cursor below them.
#include <cmath>

#include "pictures.h"
#include "sculpt.h"

namespace art {
namespace {

// Glyphs stand in rows 0..4 (descenders reach 6), so each texture is a
// gradient that is brightest along the top of the letters.
void Texture(Canvas& sheet, int k, const Ramp& ramp, float top, float bottom) {
  for (int row = 0; row < 8; ++row) {
    float f = top + (bottom - top) * static_cast<float>(std::min(row, 6)) / 6;
    for (int col = 0; col < 8; ++col) {
      // A lighter first column gives the bold strokes a lit edge.
      float lift = (col % 2 == 0) ? 0.04f : 0.0f;
      sheet.Put(8 * k + col, row, RampAt(ramp, f + lift));
    }
  }
}

// An arrow pointing up. The menus draw it turned 45 degrees to the left
// with its box 6 pixels up and left of the pointer, so its tip sits where
// that turn brings box point (6, 6): at (17, 2), on the centre line.
Canvas Cursor() {
  std::vector<Part> parts;
  Part head;
  head.poly = {{17, 1.5f}, {29, 20}, {21, 17}, {21, 31},
               {13, 31},   {13, 17}, {5, 20}};
  head.material = 0;
  head.height = 1;
  head.bevel = 2.5f;
  parts.push_back(head);
  Part stripe;
  stripe.poly = {{17, 7}, {19, 13}, {19, 28}, {15, 28}, {15, 13}};
  stripe.material = 1;
  stripe.height = 3;
  stripe.bevel = 1;
  parts.push_back(stripe);
  std::vector<Material> mats = {
      {&RampNamed("star"), 0.85f, 0.5f, false},
      {&RampNamed("blue"), 0.8f, 0.5f, false},
  };
  return Sculpt(34, 34, parts, mats);
}

}  // namespace

Canvas MakeTextureSheet() {
  Canvas sheet;
  Texture(sheet, 0, RampNamed("grey"), 0.95f, 0.45f);
  Texture(sheet, 1, RampNamed("flame"), 1.0f, 0.66f);  // highlight, alert
  Texture(sheet, 2, RampNamed("green"), 1.0f, 0.55f);  // information
  Texture(sheet, 3, RampNamed("amber"), 0.9f, 0.45f);  // speed figure
  Texture(sheet, 4, RampNamed("blue"), 1.0f, 0.6f);    // labels at rest
  sheet.Paste(Cursor(), 1, 13);
  return sheet;
}

}  // namespace art
