// Small pictures modelled as raised plates and domes: each part adds height,
// and the light falling from the upper left onto that relief picks the
// colour within the part's ramp. This gives craft a machined look without
// drawing every pixel by hand.
#pragma once

#include <vector>

#include "canvas.h"
#include "palette.h"

namespace art {

struct Pt {
  float x, y;
};

struct Material {
  const Ramp* ramp;
  float base;   // brightness of a flat face, 0..1
  float light;  // how strongly the relief shows
  bool glow;    // lit from within: brightest at the part's middle
};

struct Part {
  std::vector<Pt> poly;  // outline, any winding; empty for an ellipse
  Pt centre{0, 0};       // ellipse
  Pt radii{0, 0};
  int material = 0;
  float height = 1;   // of the part's floor above what is below
  float bevel = 2;    // width of the sloped rim in pixels
  bool dome = false;  // ellipse rises to its middle
};

// Adds `p` and, unless it lies on the centre line, its mirror image about
// x = axis.
void AddMirrored(std::vector<Part>& parts, Part p, float axis);

Canvas Sculpt(int w, int h, const std::vector<Part>& parts,
              const std::vector<Material>& materials);

}  // namespace art
