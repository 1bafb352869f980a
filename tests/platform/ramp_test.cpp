#include "platform/common/ramp.h"

#include <algorithm>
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

// The rows as the first, unhurried version of the row loop drew them, one
// pixel at a time: the fast loops must give exactly these pixels.
void ReferenceRows(const PlaneRows& p, uint8_t* dst) {
  auto round = [](int64_t v) { return (v + 0x8000) >> 16; };
  auto holds = [&](int64_t v) {
    return static_cast<uint64_t>(v - p.lo) < static_cast<uint64_t>(p.hi - p.lo);
  };
  auto clamp = [&](int64_t v) {
    return static_cast<uint8_t>(std::clamp(v, p.lo, p.hi - 1) >> 16);
  };
  for (int64_t y = p.first; y < p.last; ++y) {
    int64_t xa = p.xLong + p.dxLong * (y - p.first);
    int64_t xb = y < p.split ? p.xUpper + p.dxUpper * (y - p.first)
                             : p.xLower + p.dxLower * (y - p.split);
    const int64_t base = p.base + p.dy * (y - p.first);
    uint8_t* row = dst + y * ScreenW;
    if (xa > xb)
      std::swap(xa, xb);
    int64_t from = std::max<int64_t>(round(xa), 0);
    int64_t to = std::min<int64_t>(round(xb), ScreenW - 1);
    if (from > to)
      continue;
    int64_t v = base + p.dx * from, end = base + p.dx * to;
    if (!holds(v) || !holds(end)) {
      row[from] = clamp(v);
      row[to] = clamp(end);
      ++from, --to, v += p.dx, end -= p.dx;
      if (from > to)
        continue;
      if (!holds(v) || !holds(end)) {
        for (int64_t x = from; x <= to; ++x, v += p.dx)
          row[x] = clamp(v);
        continue;
      }
    }
    for (int64_t x = from; x <= to; ++x)
      row[x] = static_cast<uint8_t>(
          static_cast<uint32_t>(v + p.dx * (x - from)) >> 16);
  }
}

// Rows wholly on the layer and cut by it, one colour and shaded, with values
// that stay in range and ones that leave it, long and short: every path
// gives the reference's pixels and touches nothing else.
TEST(Ramp, PlaneRowsMatchThePixelByPixelReference) {
  std::mt19937 rng(23);
  auto between = [&](int64_t lo, int64_t hi) {
    return lo +
           static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
  };
  std::vector<uint8_t> expected(ScreenW * ScreenH), got(ScreenW * ScreenH);
  for (int trial = 0; trial < 3000; ++trial) {
    PlaneRows p{};
    const int64_t reach = trial % 2 ? 40 : 400;  // off the layer or not
    p.first = between(0, ScreenH - 1);
    p.last = between(p.first + 1, ScreenH);
    p.split = between(p.first, p.last);
    p.xLong = between(-reach, ScreenW + reach) << 16;
    p.xUpper = between(-reach, ScreenW + reach) << 16 | between(0, 0xFFFF);
    p.xLower = between(-reach, ScreenW + reach) << 16 | between(0, 0xFFFF);
    p.dxLong = between(-0x30000, 0x30000);
    p.dxUpper = between(-0x30000, 0x30000);
    p.dxLower = between(-0x30000, 0x30000);
    const int64_t lo = between(0, 255), hi = between(lo, 255);
    p.lo = lo << 16, p.hi = (hi + 1) << 16;
    p.base = between(lo - 2, hi + 2) << 16 | between(0, 0xFFFF);
    p.dx = trial % 5 == 0 ? 0 : between(-0x8000, 0x8000) >> between(0, 8);
    p.dy = between(-0x20000, 0x20000);
    std::fill(expected.begin(), expected.end(), 0xA5);
    ReferenceRows(p, expected.data());
    for (RampPath path : Paths) {
      if (!RampPathAvailable(path))
        continue;
      const PathLimit limit(path);
      std::fill(got.begin(), got.end(), 0xA5);
      p.dst = got.data();
      FillPlaneRows(p);
      ASSERT_TRUE(got == expected)
          << static_cast<int>(path) << " trial " << trial << " rows " << p.first
          << ".." << p.split << ".." << p.last;
    }
  }
}

}  // namespace
