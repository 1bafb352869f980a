// "DISPLAY.PCX": the cockpit panel. Its 100 x 100 corner at (1, 1) is drawn
// twice in flight: as it stands in the lower left, with its box at
// (-24, 105) so that panel columns 24..99 and rows 0..94 show, and turned
// half a turn in the upper right, with its box at (230, -60) so that
// columns 10..99 and rows 0..39 show, mirrored both ways. The gauges, the
// speed figure and every text of the target display land on the plain dark
// middle, so the frame keeps to the panel's top rows and right columns,
// which are the outer edges in both places; the face reaches column 96.
#include <algorithm>

#include "palette.h"
#include "pictures.h"

namespace art {
namespace {

constexpr int kSize = 100;
constexpr int kBand = 5;  // width of the frame along the top
// The frame along the right is thinner, so that the target's longest name
// fits on the face in the lower left.
constexpr int kRightInset = 3;
constexpr int kCut = 14;  // the cut-off corner where top and right meet

}  // namespace

Canvas MakeCockpit(const FontBytes&) {
  const Ramp& metal = RampNamed("panel");
  Canvas panel(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int fromRight = kSize - 1 - x;
      int corner = fromRight + y;  // distance along the cut
      if (corner < kCut)
        continue;  // open: space shows through
      int band = std::min({fromRight + kRightInset, y, corner - kCut});
      int colour;
      if (band >= kBand + 1) {
        colour = RampColour(metal, 1);  // plain dark face
      } else if (band == kBand) {
        colour = RampColour(metal, 0);  // groove between frame and face
      } else {
        // Raised frame: lit along its outer edge, darker inwards.
        colour = RampColour(metal, 12 - band);
        if (band == 0)
          colour = RampColour(metal, 14);
      }
      panel.Put(x, y, colour);
    }
  }
  // Rivets along the frame, in rows and columns that no text reaches.
  for (int i = 12; i < kSize - 20; i += 16) {
    panel.Put(i + 1, 3, RampColour(metal, 3));
    panel.Put(i, 3, RampColour(metal, 15));
    panel.Put(kSize - 2, kSize - 1 - i, RampColour(metal, 15));
    panel.Put(kSize - 2, kSize - i, RampColour(metal, 3));
  }
  Canvas sheet;
  sheet.Paste(panel, 1, 1);
  return sheet;
}

}  // namespace art
