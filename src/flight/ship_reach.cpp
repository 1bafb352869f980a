#include "flight/ship_reach.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/numbers.h"
#include "core/ship_classes.h"

namespace {
// The hit radius of the ship in slot h; 0 for one that nothing hits (an
// empty slot, an inert one, or a type outside the table).
int ReachOf(const World& w, int h) {
  const ShipClass* known = KnownClass(ToInt16(w.ShipType[h]));
  return known ? known->hitRadius : 0;
}
}  // namespace

void TakeShipReach(const World& w, ShipReach& out) {
  for (int h = 1; h <= MaxShips; ++h) {
    out.x[h - 1] = w.ShipX[h] + 160;
    out.y[h - 1] = w.ShipY[h] + 100;
    out.reach[h - 1] = static_cast<float>(ReachOf(w, h));
  }
  for (int lane = MaxShips; lane < ShipReach::Lanes; ++lane)
    out.reach[lane] = 0;
}

uint64_t ShipsWithinReachPortable(const ShipReach& r, float x, float y) {
  uint64_t near = 0;
  for (int lane = 0; lane < ShipReach::Lanes; ++lane) {
    if (std::fabs(x - r.x[lane]) < r.reach[lane] &&
        std::fabs(y - r.y[lane]) < r.reach[lane])
      near |= uint64_t{1} << lane;
  }
  return near;
}

#if defined(__SSE2__)
// SSE2 is part of every x86-64 processor, so this needs no check at run
// time. The packed subtraction, the cleared sign bit and the ordered
// comparison are the very operations of the portable loop, lane by lane,
// so the two agree to the bit (a not-a-number compares false in both).
uint64_t ShipsWithinReach(const ShipReach& r, float x, float y) {
  const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y);
  const __m128 sign = _mm_set1_ps(-0.0f);
  uint64_t near = 0;
  for (int lane = 0; lane < ShipReach::Lanes; lane += 4) {
    const __m128 reach = _mm_load_ps(&r.reach[lane]);
    const __m128 dx =
        _mm_andnot_ps(sign, _mm_sub_ps(px, _mm_load_ps(&r.x[lane])));
    const __m128 dy =
        _mm_andnot_ps(sign, _mm_sub_ps(py, _mm_load_ps(&r.y[lane])));
    const __m128 in =
        _mm_and_ps(_mm_cmplt_ps(dx, reach), _mm_cmplt_ps(dy, reach));
    near |= static_cast<uint64_t>(_mm_movemask_ps(in)) << lane;
  }
  return near;
}
#else
uint64_t ShipsWithinReach(const ShipReach& r, float x, float y) {
  return ShipsWithinReachPortable(r, x, y);
}
#endif
