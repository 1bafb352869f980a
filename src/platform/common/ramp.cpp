// Long ramps sixteen or thirty-two pixels at a time. Only bits 0..23 of a
// value matter, so a lane keeps its low 16 bits in a 16-bit lane and its
// bits 16..23 (the pixel) in a byte, and adding a step carries from one to
// the other by hand: half the work of keeping whole 32-bit values, and the
// same pixels to the bit. The wide path is taken only where the processor
// says it has AVX2, so the program still runs on any x86-64.
//
// A triangle's row loop is compiled once for each path, with the row's
// vector work inlined into it: the edge walking is integer work and the
// filling vector work, and in one loop the processor does both at once.
#include "platform/common/ramp.h"

#include <algorithm>
#include <cstring>

#include "platform/common/avx2.h"
#include "platform/kit_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

RampPath widestAllowed = RampPath::Avx2;

// Rows this short are not worth the vector setup.
constexpr int64_t ShortRamp = 16;

// A real call: inlined, the compiler turns it into a string instruction that
// is slow to start on rows this short.
[[gnu::noinline]] void PlainFill(uint8_t* out, int64_t n, uint8_t colour) {
  std::memset(out, colour, static_cast<size_t>(n));
}

struct ScalarFill {
  uint32_t step;
  void operator()(uint8_t* out, int64_t n, uint32_t v) const {
    for (int64_t i = 0; i < n; ++i, v += step)
      out[i] = static_cast<uint8_t>(v >> 16);
  }
  void Flat(uint8_t* out, int64_t n, uint8_t colour) const {
    PlainFill(out, n, colour);
  }
};

#if defined(__SSE2__)

// Sixteen values: their low 16 bits, offset by 0x8000 so that a signed
// compare tells an unsigned carry, and their bits 16..23, the pixels.
struct Lanes16 {
  __m128i low0, low1, pixels;
};

// What is added to sixteen lanes at once: the low 16 bits, the same offset
// by 0x8000 (a lane carries when its new low bits come out below what was
// added), and bits 16..23.
struct Add16 {
  __m128i low0, low1, limit0, limit1, high;
};

inline void Add(Lanes16& v, const Add16& a) {
  v.low0 = _mm_add_epi16(v.low0, a.low0);
  v.low1 = _mm_add_epi16(v.low1, a.low1);
  const __m128i carry = _mm_packs_epi16(_mm_cmpgt_epi16(a.limit0, v.low0),
                                        _mm_cmpgt_epi16(a.limit1, v.low1));
  v.pixels = _mm_sub_epi8(_mm_add_epi8(v.pixels, a.high), carry);
}

inline __m128i Bias16() {
  return _mm_set1_epi16(static_cast<int16_t>(0x8000));
}

// The lanes of v + i x step, from v and the offsets i x step.
inline Lanes16 At(uint32_t v, const Add16& offsets) {
  const __m128i low = _mm_set1_epi16(static_cast<int16_t>(v ^ 0x8000));
  Lanes16 lanes{low, low, _mm_set1_epi8(static_cast<char>(v >> 16))};
  Add(lanes, offsets);
  return lanes;
}

// i x step for each lane's i, from the step's low and high halves.
inline Add16 Offsets16(uint32_t step) {
  const __m128i i0 = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i i1 = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i low = _mm_set1_epi16(static_cast<int16_t>(step));
  const __m128i high = _mm_set1_epi16(static_cast<int16_t>(step >> 16));
  const __m128i byte = _mm_set1_epi16(0xFF);
  Add16 a;
  a.low0 = _mm_mullo_epi16(i0, low);
  a.low1 = _mm_mullo_epi16(i1, low);
  a.limit0 = _mm_xor_si128(a.low0, Bias16());
  a.limit1 = _mm_xor_si128(a.low1, Bias16());
  const __m128i h0 =
      _mm_add_epi16(_mm_mullo_epi16(i0, high), _mm_mulhi_epu16(i0, low));
  const __m128i h1 =
      _mm_add_epi16(_mm_mullo_epi16(i1, high), _mm_mulhi_epu16(i1, low));
  a.high = _mm_packus_epi16(_mm_and_si128(h0, byte), _mm_and_si128(h1, byte));
  return a;
}

// The same value added to every lane.
inline Add16 Jump16(uint32_t jump) {
  const __m128i low = _mm_set1_epi16(static_cast<int16_t>(jump));
  const __m128i limit = _mm_xor_si128(low, Bias16());
  return {low, low, limit, limit, _mm_set1_epi8(static_cast<char>(jump >> 16))};
}

inline void Store(uint8_t* out, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
}

// Rows of at least ShortRamp pixels; the last sixteen are written over some
// already written, rather than one at a time.
struct Sse2Fill {
  uint32_t step;
  Add16 offsets, jump;
  explicit Sse2Fill(uint32_t s)
      : step(s), offsets(Offsets16(s)), jump(Jump16(16 * s)) {}
  void operator()(uint8_t* out, int64_t n, uint32_t start) const {
    Lanes16 v = At(start, offsets);
    Store(out, v.pixels);
    int64_t i = 16;
    for (; i + 16 <= n; i += 16) {
      Add(v, jump);
      Store(out + i, v.pixels);
    }
    if (i < n)
      Store(out + n - 16,
            At(start + static_cast<uint32_t>(n - 16) * step, offsets).pixels);
  }
  // Inline rather than a library call: a call in the row loop would make the
  // compiler keep the loop's vector constants in memory.
  void Flat(uint8_t* out, int64_t n, uint8_t colour) const {
    const __m128i c = _mm_set1_epi8(static_cast<char>(colour));
    for (int64_t i = 0; i + 16 < n; i += 16)
      Store(out + i, c);
    Store(out + n - 16, c);
  }
};

#endif

#if defined(ZORV_HAS_AVX2_PATH)

struct Lanes32 {
  __m256i low0, low1, pixels;
};

struct Add32 {
  __m256i low0, low1, limit0, limit1, high;
};

ZORV_AVX2 inline void Add(Lanes32& v, const Add32& a) {
  v.low0 = _mm256_add_epi16(v.low0, a.low0);
  v.low1 = _mm256_add_epi16(v.low1, a.low1);
  const __m256i carry =
      _mm256_packs_epi16(_mm256_cmpgt_epi16(a.limit0, v.low0),
                         _mm256_cmpgt_epi16(a.limit1, v.low1));
  v.pixels = _mm256_sub_epi8(_mm256_add_epi8(v.pixels, a.high), carry);
}

ZORV_AVX2 inline __m256i Bias32() {
  return _mm256_set1_epi16(static_cast<int16_t>(0x8000));
}

ZORV_AVX2 inline Lanes32 At(uint32_t v, const Add32& offsets) {
  const __m256i low = _mm256_set1_epi16(static_cast<int16_t>(v ^ 0x8000));
  Lanes32 lanes{low, low, _mm256_set1_epi8(static_cast<char>(v >> 16))};
  Add(lanes, offsets);
  return lanes;
}

// A pack works within each half of a wide register, so the first register
// holds lanes 0..7 and 16..23 and the second 8..15 and 24..31: packed
// together they come out in order.
ZORV_AVX2 inline Add32 Offsets32(uint32_t step) {
  const __m256i i0 =
      _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
  const __m256i i1 = _mm256_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26,
                                       27, 28, 29, 30, 31);
  const __m256i low = _mm256_set1_epi16(static_cast<int16_t>(step));
  const __m256i high = _mm256_set1_epi16(static_cast<int16_t>(step >> 16));
  const __m256i byte = _mm256_set1_epi16(0xFF);
  Add32 a;
  a.low0 = _mm256_mullo_epi16(i0, low);
  a.low1 = _mm256_mullo_epi16(i1, low);
  a.limit0 = _mm256_xor_si256(a.low0, Bias32());
  a.limit1 = _mm256_xor_si256(a.low1, Bias32());
  const __m256i h0 = _mm256_add_epi16(_mm256_mullo_epi16(i0, high),
                                      _mm256_mulhi_epu16(i0, low));
  const __m256i h1 = _mm256_add_epi16(_mm256_mullo_epi16(i1, high),
                                      _mm256_mulhi_epu16(i1, low));
  a.high = _mm256_packus_epi16(_mm256_and_si256(h0, byte),
                               _mm256_and_si256(h1, byte));
  return a;
}

ZORV_AVX2 inline Add32 Jump32(uint32_t jump) {
  const __m256i low = _mm256_set1_epi16(static_cast<int16_t>(jump));
  const __m256i limit = _mm256_xor_si256(low, Bias32());
  return {low, low, limit, limit,
          _mm256_set1_epi8(static_cast<char>(jump >> 16))};
}

ZORV_AVX2 inline void Store(uint8_t* out, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

// Rows of 16..31 pixels take two overlapping halves of the first wide
// block's work.
// The half-width offsets are the low halves of the wide ones, taken where
// they are used: kept apart, they would hold registers the row loop needs.
struct Avx2Fill {
  uint32_t step;
  Add32 offsets, jump;
  ZORV_AVX2 explicit Avx2Fill(uint32_t s)
      : step(s), offsets(Offsets32(s)), jump(Jump32(32 * s)) {}
  ZORV_AVX2 void operator()(uint8_t* out, int64_t n, uint32_t start) const {
    if (n < 32) {
      const Add16 half = {_mm256_castsi256_si128(offsets.low0),
                          _mm256_castsi256_si128(offsets.low1),
                          _mm256_castsi256_si128(offsets.limit0),
                          _mm256_castsi256_si128(offsets.limit1),
                          _mm256_castsi256_si128(offsets.high)};
      Store(out, At(start, half).pixels);
      Store(out + n - 16,
            At(start + static_cast<uint32_t>(n - 16) * step, half).pixels);
      return;
    }
    const Lanes32 v = At(start, offsets);
    Store(out, v.pixels);
    // Add(v, jump) by hand: written with intrinsics, the compiler copies
    // three of the registers on every pass, and this loop is short of
    // instruction slots, not of units.
    // The last block is written from its own start whether or not the
    // blocks before it reach the end: rewriting a block costs less than the
    // test.
    __m256i low0 = v.low0, low1 = v.low1, pixels = v.pixels, t0, t1;
    uint8_t* const last = out + n - 32;
    for (uint8_t* at = out + 32; at < last; at += 32)
      asm("vpaddw %[add], %[low0], %[low0]\n\t"
          "vpaddw %[add], %[low1], %[low1]\n\t"
          "vpcmpgtw %[low0], %[limit], %[t0]\n\t"
          "vpcmpgtw %[low1], %[limit], %[t1]\n\t"
          "vpacksswb %[t1], %[t0], %[t0]\n\t"
          "vpaddb %[high], %[pixels], %[pixels]\n\t"
          "vpsubb %[t0], %[pixels], %[pixels]\n\t"
          "vmovdqu %[pixels], %[out]"
          : [low0] "+x"(low0), [low1] "+x"(low1), [pixels] "+x"(pixels),
            [t0] "=&x"(t0), [t1] "=&x"(t1),
            [out] "=m"(*reinterpret_cast<__m256i*>(at))
          : [add] "x"(jump.low0), [limit] "x"(jump.limit0),
            [high] "x"(jump.high));
    Store(last,
          At(start + static_cast<uint32_t>(n - 32) * step, offsets).pixels);
  }
  ZORV_AVX2 void Flat(uint8_t* out, int64_t n, uint8_t colour) const {
    const __m256i c = _mm256_set1_epi8(static_cast<char>(colour));
    if (n < 32) {
      Store(out, _mm256_castsi256_si128(c));
      Store(out + n - 16, _mm256_castsi256_si128(c));
      return;
    }
    for (int64_t i = 0; i + 32 < n; i += 32)
      Store(out + i, c);
    Store(out + n - 32, c);
  }
};

#endif

// The lowest and one past the highest value that rounds into the corners'
// colours.
struct Range {
  int64_t lo, hi;
  bool Holds(int64_t v) const {
    return static_cast<uint64_t>(v - lo) < static_cast<uint64_t>(hi - lo);
  }
  uint8_t Clamp(int64_t v) const {
    return static_cast<uint8_t>(std::clamp(v, lo, hi - 1) >> 16);
  }
};

int64_t RoundFixed(int64_t v) {
  return (v + 0x8000) >> 16;
}

// One row between the pixels nearest xa and xb; base is the plane's value at
// the row's x = 0. The values run straight, so when both ends are within the
// range every pixel is. Only the two end pixels can lie outside the triangle
// itself (by less than half a pixel), so they are the ones that usually
// leave the range; on a triangle far bigger than the layer the slopes'
// rounding can move others out too.
//
// What holds for the whole triangle is settled once, outside the row loop:
// whether any row needs cutting to the layer (Clip) and whether the colour
// changes along a row at all (Flat). The loop is short of instruction slots,
// so every test taken out of it shows.
template <bool Clip, bool Flat, class Fill>
inline void Row(uint8_t* row, int64_t xa, int64_t xb, int64_t base,
                int64_t step, const Range& range, const Fill& fill) {
  if (xa > xb)
    std::swap(xa, xb);
  int64_t from = RoundFixed(xa);
  int64_t to = RoundFixed(xb);
  if constexpr (Clip) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, ScreenW - 1);
    if (from > to)
      return;
  }
  int64_t v = base + step * from;
  int64_t end = base + step * to;
  if (!range.Holds(v) || !range.Holds(end)) [[unlikely]] {
    row[from] = range.Clamp(v);
    row[to] = range.Clamp(end);
    ++from, --to, v += step, end -= step;
    if (from > to)
      return;
    if (!range.Holds(v) || !range.Holds(end)) {
      for (int64_t x = from; x <= to; ++x, v += step)
        row[x] = range.Clamp(v);
      return;
    }
  }
  const int64_t n = to - from + 1;
  if (n < ShortRamp)
    ScalarFill{static_cast<uint32_t>(step)}(row + from, n,
                                            static_cast<uint32_t>(v));
  else if constexpr (Flat)
    fill.Flat(row + from, n, static_cast<uint8_t>(v >> 16));
  else
    fill(row + from, n, static_cast<uint32_t>(v));
}

// Rows first..last - 1 against one short side; the long side goes on from
// where these rows leave it.
template <bool Clip, bool Flat, class Fill>
inline void Rows(const PlaneRows& p, int64_t first, int64_t last,
                 int64_t& xLong, int64_t xShort, int64_t dxShort,
                 const Range& range, const Fill& fill) {
  int64_t x = xLong;
  int64_t base = p.base + p.dy * (first - p.first);
  for (int64_t y = first; y < last; ++y) {
    Row<Clip, Flat>(p.dst + y * ScreenW, x, xShort, base, p.dx, range, fill);
    x += p.dxLong, xShort += dxShort, base += p.dy;
  }
  xLong = x;
}

// Works from a copy: the rows are written through byte pointers, which may
// point anywhere as far as the compiler knows, so the fields of the caller's
// struct would be read again after every row.
template <bool Clip, bool Flat, class Fill>
inline void AllRows(const PlaneRows& rows, const Fill& fill) {
  const PlaneRows p = rows;
  const Range range{p.lo, p.hi};
  int64_t xLong = p.xLong;
  Rows<Clip, Flat>(p, p.first, p.split, xLong, p.xUpper, p.dxUpper, range,
                   fill);
  Rows<Clip, Flat>(p, p.split, p.last, xLong, p.xLower, p.dxLower, range, fill);
}

// Whether the side starting at x on row `from` rounds onto the layer on rows
// from..to - 1; it runs straight, so its two ends tell.
bool SideOnLayer(int64_t x, int64_t dx, int64_t from, int64_t to) {
  if (from >= to)
    return true;
  const int64_t a = RoundFixed(x), b = RoundFixed(x + dx * (to - 1 - from));
  return a >= 0 && a < ScreenW && b >= 0 && b < ScreenW;
}

template <class Fill>
inline void AllRows(const PlaneRows& p, const Fill& fill) {
  const bool onLayer = SideOnLayer(p.xLong, p.dxLong, p.first, p.last) &&
                       SideOnLayer(p.xUpper, p.dxUpper, p.first, p.split) &&
                       SideOnLayer(p.xLower, p.dxLower, p.split, p.last);
  if (p.dx == 0)  // the colour changes only down the triangle
    onLayer ? AllRows<false, true>(p, fill) : AllRows<true, true>(p, fill);
  else
    onLayer ? AllRows<false, false>(p, fill) : AllRows<true, false>(p, fill);
}

[[gnu::flatten]] void RowsScalar(const PlaneRows& p) {
  AllRows(p, ScalarFill{static_cast<uint32_t>(p.dx)});
}

#if defined(__SSE2__)
[[gnu::flatten]] void RowsSse2(const PlaneRows& p) {
  AllRows(p, Sse2Fill(static_cast<uint32_t>(p.dx)));
}
#endif

#if defined(ZORV_HAS_AVX2_PATH)
ZORV_AVX2 [[gnu::flatten]] void RowsAvx2(const PlaneRows& p) {
  AllRows(p, Avx2Fill(static_cast<uint32_t>(p.dx)));
}

ZORV_AVX2 void RampAvx2(uint8_t* out, int64_t n, uint32_t start,
                        uint32_t step) {
  Avx2Fill{step}(out, n, start);
}
#endif

RampPath Widest() {
#if defined(ZORV_HAS_AVX2_PATH)
  if (widestAllowed == RampPath::Avx2 && HasAvx2())
    return RampPath::Avx2;
#endif
#if defined(__SSE2__)
  if (widestAllowed != RampPath::Scalar)
    return RampPath::Sse2;
#endif
  return RampPath::Scalar;
}

}  // namespace

bool RampPathAvailable(RampPath path) {
  // Which branches are alike depends on the instruction sets of the build.
  // NOLINTBEGIN(bugprone-branch-clone)
  switch (path) {
    case RampPath::Scalar:
      return true;
    case RampPath::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case RampPath::Avx2:
#if defined(ZORV_HAS_AVX2_PATH)
      return HasAvx2();
#else
      return false;
#endif
  }
  // NOLINTEND(bugprone-branch-clone)
  return false;
}

void LimitRampPath(RampPath widest) {
  widestAllowed = widest;
}

void FillRamp(uint8_t* out, int64_t n, uint32_t start, uint32_t step) {
  if (n >= ShortRamp) {
    switch (Widest()) {
#if defined(ZORV_HAS_AVX2_PATH)
      case RampPath::Avx2:
        RampAvx2(out, n, start, step);
        return;
#endif
#if defined(__SSE2__)
      case RampPath::Sse2:
        Sse2Fill{step}(out, n, start);
        return;
#endif
      case RampPath::Scalar:
      default:
        break;
    }
  }
  ScalarFill{step}(out, n, start);
}

void FillPlaneRows(const PlaneRows& rows) {
  switch (Widest()) {
#if defined(ZORV_HAS_AVX2_PATH)
    case RampPath::Avx2:
      RowsAvx2(rows);
      return;
#endif
#if defined(__SSE2__)
    case RampPath::Sse2:
      RowsSse2(rows);
      return;
#endif
    case RampPath::Scalar:
    default:
      RowsScalar(rows);
  }
}
