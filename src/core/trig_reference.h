// How the written-out tables of core/trig_tables.cpp were made: with the C
// library's cos, sin and atan, on the build they come from (x86-64, glibc,
// 80-bit long double). The game itself never includes this header, because
// those functions may differ by a unit in the last place from one library
// to the next; tools/maketables writes the tables from it, and the tests
// compare the tables with it.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/numbers.h"

namespace trig_reference {

// The build whose library the tables were taken from. Elsewhere the tables
// still hold, but the functions below are not the ones they came from.
constexpr bool IsReferenceBuild() {
#if defined(__x86_64__) && defined(__GLIBC__) && LDBL_MANT_DIG == 64
  return true;
#else
  return false;
#endif
}

// cos and sin of d x 3.14 / 180 in extended precision, stored as singles.
inline long double RadiansOfDegree(int d) {
  return static_cast<long double>(d) * 3.14L / 180.0L;
}
inline float CosOfDegree(int d) {
  return static_cast<float>(std::cos(RadiansOfDegree(d)));
}
inline float SinOfDegree(int d) {
  return static_cast<float>(std::sin(RadiansOfDegree(d)));
}

// The whole degrees of the arc tangent of a slope of 0 or more: radians
// divided by 3.14159 / 180, rounded half to even.
inline int DegreesOfSlope(double slope) {
  return ToInt16(std::atan(slope) / 0.017453277777777776);
}

// The smallest slope of 0 or more whose DegreesOfSlope is at least
// `degrees`, found among all doubles by halving: the order of non-negative
// doubles is the order of their bits.
inline double FirstSlopeOf(int degrees) {
  const auto bits = [](double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const auto value = [](uint64_t b) {
    double v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
  };
  uint64_t below = bits(0.0);  // DegreesOfSlope(below) < degrees, for > 0
  uint64_t at = bits(1e300);   // DegreesOfSlope(at) >= degrees, for <= 90
  if (DegreesOfSlope(0.0) >= degrees)
    return 0.0;
  while (at - below > 1) {
    const uint64_t mid = below + (at - below) / 2;
    if (DegreesOfSlope(value(mid)) >= degrees)
      at = mid;
    else
      below = mid;
  }
  return value(at);
}

}  // namespace trig_reference
