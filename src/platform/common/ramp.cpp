// Long ramps sixteen or thirty-two pixels at a time. Only bits 0..23 of a
// value matter, so a lane keeps its low 16 bits in a 16-bit lane and its
// bits 16..23 (the pixel) in a byte, and adding a step carries from one to
// the other by hand: half the work of keeping whole 32-bit values, and the
// same pixels to the bit. The wide path is taken only where the processor
// says it has AVX2, so the program still runs on any x86-64.
#include "platform/common/ramp.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORV_RAMP_AVX2 1
#endif

namespace {

void FillScalar(const RampRow* rows, int64_t count, uint32_t step) {
  for (const RampRow* row = rows; row != rows + count; ++row) {
    uint32_t v = row->start;
    for (int64_t i = 0; i < row->n; ++i, v += step)
      row->out[i] = static_cast<uint8_t>(v >> 16);
  }
}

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

// The lanes of value v + i x step, from v and the offsets i x step.
inline Lanes16 At(uint32_t v, const Add16& offsets) {
  const __m128i low = _mm_set1_epi16(static_cast<int16_t>(v ^ 0x8000));
  Lanes16 lanes{low, low, _mm_set1_epi8(static_cast<char>(v >> 16))};
  Add(lanes, offsets);
  return lanes;
}

// i x step for each lane's i, from its low and high halves.
inline Add16 Offsets16(__m128i i0, __m128i i1, uint32_t step) {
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

void FillSse2(const RampRow* rows, int64_t count, uint32_t step) {
  const Add16 offsets =
      Offsets16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15), step);
  const Add16 jump = Jump16(16 * step);
  for (const RampRow* row = rows; row != rows + count; ++row) {
    uint8_t* out = row->out;
    const int64_t n = row->n;
    Lanes16 v = At(row->start, offsets);
    int64_t i = 0;
    for (;;) {
      Store(out + i, v.pixels);
      i += 16;
      if (i + 16 > n)
        break;
      Add(v, jump);
    }
    if (i < n)  // the last sixteen, over some already written
      Store(out + n - 16,
            At(row->start + static_cast<uint32_t>(n - 16) * step, offsets)
                .pixels);
  }
}

#endif

#if defined(ZORV_RAMP_AVX2)

#define ZORV_AVX2 [[gnu::target("avx2")]]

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
ZORV_AVX2 void FillAvx2(const RampRow* rows, int64_t count, uint32_t step) {
  const Add32 offsets = Offsets32(step);
  const Add16 half{_mm256_castsi256_si128(offsets.low0),
                   _mm256_castsi256_si128(offsets.low1),
                   _mm256_castsi256_si128(offsets.limit0),
                   _mm256_castsi256_si128(offsets.limit1),
                   _mm256_castsi256_si128(offsets.high)};
  const Add32 jump = Jump32(32 * step);
  for (const RampRow* row = rows; row != rows + count; ++row) {
    uint8_t* out = row->out;
    const int64_t n = row->n;
    if (n < 32) {
      Store(out, At(row->start, half).pixels);
      Store(out + n - 16,
            At(row->start + static_cast<uint32_t>(n - 16) * step, half).pixels);
      continue;
    }
    Lanes32 v = At(row->start, offsets);
    int64_t i = 0;
    for (;;) {
      Store(out + i, v.pixels);
      i += 32;
      if (i + 32 > n)
        break;
      Add(v, jump);
    }
    if (i < n)
      Store(out + n - 32,
            At(row->start + static_cast<uint32_t>(n - 32) * step, offsets)
                .pixels);
  }
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

#endif

}  // namespace

bool RampPathAvailable(RampPath path) {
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
#if defined(ZORV_RAMP_AVX2)
      return HasAvx2();
#else
      return false;
#endif
  }
  return false;
}

// A path the machine lacks falls back to the next narrower one.
void FillRampsUsing(RampPath path, const RampRow* rows, int64_t count,
                    uint32_t step) {
#if defined(ZORV_RAMP_AVX2)
  if (path == RampPath::Avx2 && HasAvx2()) {
    FillAvx2(rows, count, step);
    return;
  }
#endif
#if defined(__SSE2__)
  if (path != RampPath::Scalar) {
    FillSse2(rows, count, step);
    return;
  }
#endif
  FillScalar(rows, count, step);
}

void FillRamps(const RampRow* rows, int64_t count, uint32_t step) {
  FillRampsUsing(RampPath::Avx2, rows, count, step);
}
