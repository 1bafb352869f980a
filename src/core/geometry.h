// Distances, bearings and the drawing of capital ships from their triangles.
#pragma once

#include <array>
#include <cstdint>

#include "core/numbers.h"
#include "core/world.h"

// Distance between two points, rounded half to even. Distances beyond the
// 16-bit range (and a distance that is not a number) come out as 32767:
// callers compare it with small thresholds, and it must never look near.
int16_t Distance(float x1, float y1, float x2, float y2);

// Distance(x1, y1, x2, y2) < reach, to the bit, but without the root for
// points that are plainly apart.
bool NearerThan(float x1, float y1, float x2, float y2, int reach);

// The length of (a, b) as a single: the squares, their sum and the root in
// double, each rounded once as IEEE fixes it on every build, where a
// library's hypotf may take another way to the last bit. Infinite when
// either is infinite.
float Length(float a, float b);

// Screen angle from (x1, y1) towards (x2, y2): 0 right, 90 down, in -90..270.
// The differences are taken exactly, never wrapped to 16 bits, so points far
// apart still give their true bearing.
int AngleTo(int x1, int y1, int x2, int y2);

// One triangle of a capital-ship shape as it lands on the screen.
struct ShapeTriangle {
  std::array<int, 3> x{};
  std::array<int, 3> y{};
  std::array<int, 3> colour{};
  bool drawn = false;  // false when all three corners are off screen
};
using ShapeTriangles = std::array<ShapeTriangle, MaxTriangles>;

// Places the triangles of shape 1..6 (ship type - 4) for a ship centred at
// screen point (x, y), turned to heading (degrees) and scaled by zoom.
// Returns how many triangles the shape has (they are in out[0..n-1]); a shape
// number outside the table has none.
int ShapeCorners(const World& w, int x, int y, float zoom, int heading,
                 int shape, ShapeTriangles& out);

// Draws the shape on layer 1, triangles in file order, skipping those that
// lie wholly off screen.
void DrawShape(const World& w, int x, int y, float zoom, int heading,
               int shape);

// The kit's angle (256ths of a turn, clockwise) for a compass heading in
// degrees, as every picture of a craft or an arrow is turned.
inline int16_t KitAngle(float degrees) {
  return ToInt16(degrees / 1.406f);
}
