// The written-out angle tables against the library functions they were
// taken from, on the build they come from; and AngleTo's steps against the
// arc tangent on the slopes that the game's 16-bit points can make.
// (tools/maketables --check-all compares every one of those slopes.)
#include "core/trig_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/geometry.h"
#include "core/trig_reference.h"

namespace {

#define SKIP_UNLESS_REFERENCE_BUILD()                                    \
  if (!trig_reference::IsReferenceBuild())                               \
  GTEST_SKIP() << "the tables come from the x86-64 glibc library; this " \
                  "library's functions are not the reference"

TEST(TrigTables, HoldTheLibrarysCosAndSinToTheBit) {
  SKIP_UNLESS_REFERENCE_BUILD();
  for (int d = 0; d <= 360; ++d) {
    EXPECT_EQ(std::bit_cast<uint32_t>(CosDegrees[d]),
              std::bit_cast<uint32_t>(trig_reference::CosOfDegree(d)))
        << "cos " << d;
    EXPECT_EQ(std::bit_cast<uint32_t>(SinDegrees[d]),
              std::bit_cast<uint32_t>(trig_reference::SinOfDegree(d)))
        << "sin " << d;
  }
}

// Each step is the first slope of its whole degree, seen from both sides.
TEST(TrigTables, SlopeStepsAreWhereTheArcTangentGoesUpADegree) {
  SKIP_UNLESS_REFERENCE_BUILD();
  for (int k = 0; k < 90; ++k) {
    const double step = SlopeSteps[k];
    EXPECT_EQ(std::bit_cast<uint64_t>(step),
              std::bit_cast<uint64_t>(trig_reference::FirstSlopeOf(k + 1)))
        << k;
    EXPECT_EQ(trig_reference::DegreesOfSlope(step), k + 1) << k;
    EXPECT_EQ(trig_reference::DegreesOfSlope(std::nextafter(step, 0.0)), k)
        << k;
  }
}

// Counting the steps at or below a slope is the rounded arc tangent for
// every double near a step: there the library's arc tangent, off by up to a
// unit in the last place, could have gone either way.
TEST(TrigTables, TheStepsDecideEverySlopeNearThem) {
  SKIP_UNLESS_REFERENCE_BUILD();
  constexpr int64_t Around = 1 << 16;
  for (int k = 0; k < 90; ++k) {
    const auto bits =
        static_cast<int64_t>(std::bit_cast<uint64_t>(SlopeSteps[k]));
    for (int64_t b = bits - Around; b <= bits + Around; ++b) {
      const double slope = std::bit_cast<double>(static_cast<uint64_t>(b));
      const auto steps =
          std::upper_bound(SlopeSteps.begin(), SlopeSteps.end(), slope) -
          SlopeSteps.begin();
      ASSERT_EQ(steps, trig_reference::DegreesOfSlope(slope))
          << "step " << k << " " << std::hexfloat << slope;
    }
  }
}

// AngleTo(0, 0, dx, dy) is the whole degrees of dy / dx. Every dx a pair of
// 16-bit points can have, with the dy on either side of each step; and all
// pairs of small differences, where ships and shots mostly are.
TEST(TrigTables, AngleToIsTheRoundedArcTangentOfGamePoints) {
  SKIP_UNLESS_REFERENCE_BUILD();
  const auto byAtan = [](int dx, int dy) {
    return trig_reference::DegreesOfSlope(static_cast<double>(dy) /
                                          static_cast<double>(dx));
  };
  for (int dx = 1; dx <= 65535; ++dx) {
    for (const double step : SlopeSteps) {
      const auto near = static_cast<int64_t>(step * dx);
      for (int64_t dy = std::max<int64_t>(near - 1, 0);
           dy <= std::min<int64_t>(near + 2, 65535); ++dy) {
        ASSERT_EQ(AngleTo(0, 0, dx, static_cast<int>(dy)),
                  byAtan(dx, static_cast<int>(dy)))
            << dx << " " << dy;
      }
    }
  }
  for (int dx = 1; dx <= 600; ++dx)
    for (int dy = 0; dy <= 600; ++dy)
      ASSERT_EQ(AngleTo(0, 0, dx, dy), byAtan(dx, dy)) << dx << " " << dy;
}

}  // namespace
