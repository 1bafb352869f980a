#include "platform/common/ramp.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "kit_test_util.h"

namespace {

const RampPath Paths[] = {RampPath::Scalar, RampPath::Sse2, RampPath::Avx2};

// Puts the widest path back however a test ends.
struct PathLimit {
  explicit PathLimit(RampPath path) { LimitRampPath(path); }
  ~PathLimit() { LimitRampPath(RampPath::Avx2); }
};

// Every path gives bits 16..23 of start + i x step for every pixel, whatever
// the start, the step (the wrap of 32 bits included) and the length, and
// writes nothing outside the row.
TEST(Ramp, EveryPathGivesTheFixedPointColourAndStaysInItsRow) {
  std::mt19937 rng(7);
  const uint32_t steps[] = {0,          1,          0xFFFF,     0x10000,
                            0xFFFFFFFF, 0xFFFF0000, 0x7FFFFFFF, 0x8000};
  for (RampPath path : Paths) {
    if (!RampPathAvailable(path))
      continue;
    const PathLimit limit(path);
    for (int trial = 0; trial < 3000; ++trial) {
      const int64_t n = trial % 200;
      const int64_t at = 8 + trial % 37;
      const uint32_t start = rng();
      const uint32_t step = trial < 8 * 200 ? steps[trial / 200] : rng();
      std::vector<uint8_t> buffer(at + n + 64, 0xA5);
      FillRamp(buffer.data() + at, n, start, step);
      for (int64_t i = 0; i < static_cast<int64_t>(buffer.size()); ++i) {
        const int64_t k = i - at;
        const uint8_t expected =
            k >= 0 && k < n
                ? static_cast<uint8_t>(
                      (start + static_cast<uint32_t>(k) * step) >> 16)
                : 0xA5;
        ASSERT_EQ(buffer[i], expected)
            << static_cast<int>(path) << " n=" << n << " start=" << start
            << " step=" << step << " at " << k;
      }
    }
  }
}

// Triangles of every size and slope, cut or whole, come out the same to the
// pixel whichever path fills their rows.
TEST(Ramp, TrianglesAreTheSameOnEveryPath) {
  std::mt19937 rng(11);
  std::vector<std::array<int, 9>> tris = {
      {0, 0, 10, 319, 0, 20, 0, 199, 30},
      {10, 10, 0, 300, 40, 255, 60, 190, 128},
      {-500, -300, 255, 900, 20, 0, 100, 700, 77},
      {-30000, -30000, 0, 30000, -30000, 255, 0, 30000, 128},
      {5, 5, 40, 200, 5, 40, 100, 150, 40},  // one colour
  };
  for (int t = 0; t < 60; ++t) {
    const int spread = t % 3 == 0 ? 40 : t % 3 == 1 ? 400 : 3000;
    auto corner = [&] {
      return static_cast<int>(rng() % (2 * spread + 1)) - spread + 160;
    };
    std::array<int, 9> tri{};
    for (int k = 0; k < 3; ++k) {
      tri[3 * k] = corner();
      tri[3 * k + 1] = corner();
      tri[3 * k + 2] = static_cast<int>(rng() % 256);
    }
    tris.push_back(tri);
  }
  for (const auto& c : tris) {
    Layer expected{};
    bool first = true;
    for (RampPath path : Paths) {
      if (!RampPathAvailable(path))
        continue;
      const PathLimit limit(path);
      KitReset();
      DrawShadedTri(1, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
      if (first)
        expected = Kit().layers[1], first = false;
      else
        ASSERT_TRUE(Kit().layers[1] == expected)
            << static_cast<int>(path) << ": " << c[0] << "," << c[1] << " "
            << c[3] << "," << c[4] << " " << c[6] << "," << c[7];
    }
  }
}

}  // namespace
