// Distances, bearings and the drawing of capital ships from their triangles.
#pragma once

#include <cstdint>

struct World;

// Distance between two points, rounded half to even. Distances beyond the
// 16-bit range come out as 32767, never negative.
int16_t Distance(float x1, float y1, float x2, float y2);

// Screen angle from (x1, y1) towards (x2, y2): 0 right, 90 down, in -90..270.
// Differences are taken in 16-bit arithmetic.
int AngleTo(int x1, int y1, int x2, int y2);

// Draws capital-ship shape 1..6 (ship type - 4) centred at screen point
// (x, y) on layer 1, turned to heading (degrees) and scaled by zoom.
void DrawShape(const World& w, int x, int y, float zoom, int heading,
               int shape);
