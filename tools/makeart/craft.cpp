// The four craft types, pointing up, in two liveries: grey with blue trim
// for allegiances 1 and 2 (pictures 1..4), olive with red trim for
// allegiance 3 (pictures 5..8).
#include "pictures.h"
#include "sculpt.h"

namespace art {
namespace {

constexpr float kAxis = 34;  // the craft's centre line in its 68 x 68 box

enum Mat { kHull, kTrim, kGlass, kEngine, kDark };

Part Poly(std::vector<Pt> pts, int material, float height, float bevel) {
  Part p;
  p.poly = std::move(pts);
  p.material = material;
  p.height = height;
  p.bevel = bevel;
  return p;
}

Part Oval(float cx, float cy, float rx, float ry, int material, float height,
          float bevel, bool dome = false) {
  Part p;
  p.centre = {cx, cy};
  p.radii = {rx, ry};
  p.material = material;
  p.height = height;
  p.bevel = bevel;
  p.dome = dome;
  return p;
}

Part Rect(float x1, float y1, float x2, float y2, int material, float height,
          float bevel) {
  return Poly({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, material, height,
              bevel);
}

// Defender: a quick delta fighter with wing-tip guns.
std::vector<Part> Defender() {
  std::vector<Part> p;
  AddMirrored(p, Oval(30.5f, 60, 2.2f, 4, kEngine, 0, 2), kAxis);
  AddMirrored(p, Poly({{34, 20}, {58, 48}, {58, 55}, {34, 51}}, kHull, 1, 3),
              kAxis);
  AddMirrored(p, Poly({{40, 31}, {52, 44}, {52, 47}, {40, 36}}, kTrim, 2, 1),
              kAxis);
  AddMirrored(p, Rect(55, 27, 58.5f, 53, kDark, 2.5f, 1), kAxis);
  AddMirrored(p, Poly({{40, 16}, {47, 25}, {40, 27}}, kHull, 1.5f, 1.5f),
              kAxis);
  p.push_back(Poly({{34, 3},
                    {38, 12},
                    {40, 28},
                    {40, 55},
                    {37, 59},
                    {31, 59},
                    {28, 55},
                    {28, 28},
                    {30, 12}},
                   kHull, 2.5f, 3.5f));
  AddMirrored(p, Oval(30.5f, 56, 2.2f, 3, kDark, 3, 1), kAxis);
  p.push_back(Oval(34, 22, 3.2f, 7, kGlass, 4, 2, true));
  p.push_back(Rect(33, 34, 35, 50, kTrim, 5, 1));
  return p;
}

// Lifeboat: a stubby rounded shuttle with pods and a wide window.
std::vector<Part> Lifeboat() {
  std::vector<Part> p;
  p.push_back(Oval(34, 58, 5, 5, kEngine, 0, 3));
  AddMirrored(p, Poly({{42, 42}, {53, 54}, {52, 58}, {42, 53}}, kHull, 1, 2),
              kAxis);
  AddMirrored(p, Oval(21, 41, 4.5f, 11, kTrim, 1, 2, true), kAxis);
  p.push_back(Oval(34, 35, 13, 22, kHull, 2, 6, true));
  p.push_back(Poly({{25, 42}, {43, 42}, {43, 45}, {25, 45}}, kTrim, 12, 1));
  p.push_back(Oval(34, 22, 8, 4, kGlass, 14, 2, true));
  AddMirrored(p, Oval(28, 51, 1.5f, 1.5f, kDark, 10, 1), kAxis);
  return p;
}

// Gunship: a broad armoured hull with twin long guns and a turret.
std::vector<Part> Gunship() {
  std::vector<Part> p;
  AddMirrored(p, Oval(30.5f, 61, 3, 4, kEngine, 0, 2), kAxis);
  AddMirrored(p, Oval(52, 61, 3, 3, kEngine, 0, 2), kAxis);
  AddMirrored(
      p, Poly({{43, 22}, {57, 29}, {59, 55}, {51, 61}, {43, 57}}, kHull, 1, 3),
      kAxis);
  AddMirrored(p, Poly({{48, 33}, {57, 37}, {57, 40}, {48, 36}}, kTrim, 2, 1),
              kAxis);
  AddMirrored(p, Rect(37, 2, 40, 22, kDark, 3, 1), kAxis);
  p.push_back(Poly(
      {{34, 9}, {42, 16}, {44, 50}, {40, 60}, {28, 60}, {24, 50}, {26, 16}},
      kHull, 2, 4));
  p.push_back(Oval(34, 36, 6.5f, 6.5f, kTrim, 4, 2, true));
  p.push_back(Rect(33, 24, 35, 31, kDark, 8, 1));
  p.push_back(Oval(34, 17, 3, 4, kGlass, 5, 2, true));
  return p;
}

// Heavy craft: a long hull between two missile pods, three engines.
std::vector<Part> Heavy() {
  std::vector<Part> p;
  for (float x : {29.0f, 34.0f, 39.0f})
    p.push_back(Oval(x, 64, 2.5f, 3.5f, kEngine, 0, 2));
  AddMirrored(p, Poly({{42, 40}, {62, 52}, {62, 58}, {42, 55}}, kHull, 0.5f, 2),
              kAxis);
  AddMirrored(p, Rect(43, 17, 53, 52, kHull, 1, 2), kAxis);
  for (float x : {44.5f, 48.5f}) {
    AddMirrored(p, Rect(x, 18, x + 3, 36, kDark, 2.5f, 1), kAxis);
    AddMirrored(p, Poly({{x, 18}, {x + 1.5f, 13}, {x + 3, 18}}, kTrim, 2.5f, 1),
                kAxis);
  }
  p.push_back(Poly(
      {{34, 3}, {40, 10}, {42, 56}, {38, 63}, {30, 63}, {26, 56}, {28, 10}},
      kHull, 2, 4));
  p.push_back(Rect(32.5f, 28, 35.5f, 54, kTrim, 5.5f, 1));
  p.push_back(Oval(34, 19, 4, 6, kGlass, 6, 2, true));
  return p;
}

std::vector<Material> Livery(bool third) {
  const Ramp& hull = RampNamed(third ? "olive" : "hull");
  const Ramp& trim = RampNamed(third ? "fire red" : "blue");
  return {
      {&hull, 0.62f, 0.75f, false},
      {&trim, 0.70f, 0.6f, false},
      {&RampNamed("star"), 0.55f, 0.8f, false},
      {&RampNamed("flame"), 0.45f, 0, true},
      {&RampNamed("panel"), 0.45f, 0.7f, false},
  };
}

}  // namespace

Canvas MakeIconCraft(int size) {
  // The defender drawn afresh at the icon's size rather than enlarged, so
  // that its plates stay crisp; its relief keeps its proportions.
  const float s = size / 68.0f;
  std::vector<Part> parts = Defender();
  for (Part& p : parts) {
    for (Pt& q : p.poly)
      q = {q.x * s, q.y * s};
    p.centre = {p.centre.x * s, p.centre.y * s};
    p.radii = {p.radii.x * s, p.radii.y * s};
    p.height *= s;
    p.bevel *= s;
  }
  return Sculpt(size, size, parts, Livery(false));
}

Canvas MakeCraftSheet() {
  Canvas sheet;
  std::vector<Part> designs[4] = {Defender(), Lifeboat(), Gunship(), Heavy()};
  for (int k = 1; k <= 8; ++k) {
    int type = (k - 1) % 4;
    Canvas craft = Sculpt(68, 68, designs[type], Livery(k > 4));
    int x = 1 + 69 * type;
    int y = k <= 4 ? 1 : 70;
    sheet.Paste(craft, x, y);
  }
  return sheet;
}

}  // namespace art
