// The numbers behind the game's angles, written out to the bit so that every
// build flies the same world whatever its library's cos, sin and atan
// (README "Rules of arithmetic"). tools/maketables writes trig_tables.cpp.
#pragma once

#include <array>

// cos and sin of d x 3.14 / 180 for the whole degrees d = 0..360, computed in
// extended precision and stored as singles.
extern const std::array<float, 361> CosDegrees;
extern const std::array<float, 361> SinDegrees;

// SlopeSteps[k] is the smallest slope |dy| / |dx| whose arc tangent, in
// radians divided by 0.017453277777777776 and rounded half to even, comes to
// k + 1 whole degrees. The whole degrees of a slope are thus the number of
// steps at or below it, decided by comparisons alone.
extern const std::array<double, 90> SlopeSteps;
