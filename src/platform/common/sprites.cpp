// Pictures in word banks: grabbing a rectangle of a layer into a record, and
// drawing a record turned and scaled about the centre of its box.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/common/avx2.h"
#include "platform/common/draw_util.h"
#include "platform/common/sprite_path.h"

// The records' pixel bytes are read and written in place through a byte
// view of the words (low byte first), which is only right on a little-endian
// machine; every target we build for is one.
static_assert(std::endian::native == std::endian::little,
              "picture records are addressed as little-endian bytes");

namespace {

SpritePath path = SpritePath::Avx2;

// The widest picture a record can describe: word 0 holds width x 8.
constexpr int64_t MaxRecordWidth = 65535 / 8;
constexpr int64_t MaxRecordHeight = 65535;

struct Picture {
  const uint8_t* pixels = nullptr;
  int64_t w = 0;
  int64_t h = 0;
  int64_t stride = 0;  // from one row of pixels to the next
};

// A record that lies wholly inside its bank, or false.
bool ReadPicture(const WordBank& bank, int offset, Picture& p) {
  if (offset < 0)
    return false;
  const size_t at = static_cast<size_t>(offset);
  if (at + 2 > bank.size())
    return false;
  p.w = bank[at] / 8;
  p.h = bank[at + 1];
  if (p.w <= 0 || p.h <= 0)
    return false;
  const size_t words = static_cast<size_t>((p.w * p.h + 1) / 2);
  if (bank.size() - at - 2 < words)
    return false;
  p.pixels = reinterpret_cast<const uint8_t*>(bank.data() + at + 2);
  p.stride = p.w;
  return true;
}

// The smallest rectangle of a picture that holds every pixel not colour 0:
// columns [x0, x1) and rows [y0, y1); empty (x0 == x1) for a picture of
// colour 0 alone. Pixels outside it draw nothing, so the scaled and turned
// paths sample only inside it: a craft's picture is about a third clear
// margin. It is found anew at every drawing, since a bank may be written at
// any time. Any rectangle that holds every lit pixel gives the same layer;
// only the speed differs.
struct Opaque {
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

#if defined(ZORV_HAS_AVX2_PATH)
// The widest picture OpaqueOfAvx2 reads: eight blocks of 32 columns.
constexpr int64_t MaxScanBlocks = 8;

// The picture's 32 pixels from column `at` of row y.
ZORV_AVX2 inline __m256i Block32(const Picture& p, int64_t y, int64_t at) {
  return _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(p.pixels + y * p.stride + at));
}

// Bit i: pixel i of the 32 is lit.
ZORV_AVX2 inline uint32_t LitBits32(__m256i v) {
  return ~static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// OpaqueOf for a picture Blocks x 32 columns wide or up to 31 fewer, 32
// columns at a time, the last block overlapping the one before it: the
// clear rows at the top and bottom, then the columns of all rows between
// together, each block's in a register of its own.
template <int Blocks>
ZORV_AVX2 Opaque OpaqueOfAvx2(const Picture& p) {
  int64_t at[Blocks];
  for (int k = 0; k < Blocks; ++k)
    at[k] = std::min<int64_t>(32 * k, p.w - 32);
  Opaque o{0, p.w, 0, p.h};
  for (;; ++o.y0) {
    if (o.y0 == p.h)
      return {};
    __m256i any = Block32(p, o.y0, at[0]);
    for (int k = 1; k < Blocks; ++k)
      any = _mm256_or_si256(any, Block32(p, o.y0, at[k]));
    if (!_mm256_testz_si256(any, any))
      break;
  }
  for (;; --o.y1) {
    __m256i any = Block32(p, o.y1 - 1, at[0]);
    for (int k = 1; k < Blocks; ++k)
      any = _mm256_or_si256(any, Block32(p, o.y1 - 1, at[k]));
    if (!_mm256_testz_si256(any, any))
      break;
  }
  __m256i lit[Blocks];
  for (int k = 0; k < Blocks; ++k)
    lit[k] = _mm256_setzero_si256();
  for (int64_t y = o.y0; y < o.y1; ++y)
    for (int k = 0; k < Blocks; ++k)
      lit[k] = _mm256_or_si256(lit[k], Block32(p, y, at[k]));
  int k = 0;
  while (LitBits32(lit[k]) == 0)
    ++k;
  o.x0 = at[k] + std::countr_zero(LitBits32(lit[k]));
  k = Blocks - 1;
  while (LitBits32(lit[k]) == 0)
    --k;
  o.x1 = at[k] + 32 - std::countl_zero(LitBits32(lit[k]));
  return o;
}

template <int... Blocks>
Opaque OpaqueOfAvx2(const Picture& p, std::integer_sequence<int, Blocks...>) {
  using Scan = Opaque (*)(const Picture&);
  static constexpr Scan scans[] = {OpaqueOfAvx2<Blocks + 1>...};
  return scans[(p.w - 1) / 32](p);
}
#endif

// Where the picture cannot be read 32 columns at a time, the whole picture:
// a pixel at a time, finding the opaque part would cost more than it saves.
Opaque OpaqueOf(const Picture& p) {
#if defined(ZORV_HAS_AVX2_PATH)
  if (path == SpritePath::Avx2 && HasAvx2() && p.w >= 32 &&
      p.w <= 32 * MaxScanBlocks)
    return OpaqueOfAvx2(p, std::make_integer_sequence<int, MaxScanBlocks>{});
#endif
  return {0, p.w, 0, p.h};
}

// The part of a picture inside `o`, addressed as a picture of its own.
Picture Inside(const Picture& p, const Opaque& o) {
  Picture q = p;
  q.pixels = p.pixels + o.y0 * p.stride + o.x0;
  q.w = o.x1 - o.x0;
  q.h = o.y1 - o.y0;
  return q;
}

// sin(a x 2 pi / 256) in 16.16, built from the first quarter so that the
// quarter and half turns are exact.
const std::array<int32_t, 256>& SinTable() {
  static const std::array<int32_t, 256> table = [] {
    std::array<int32_t, 256> t{};
    for (int a = 0; a <= 64; ++a) {
      const auto v = static_cast<int32_t>(
          std::lround(std::sin(a * 3.14159265358979323846 / 128) * 65536));
      t[a] = v;
      t[128 - a] = v;
      t[(128 + a) & 255] = -v;
      t[(256 - a) & 255] = -v;
    }
    return t;
  }();
  return table;
}

int64_t RoundDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// The whole numbers t (0 <= t < limit) for which 0 <= a + t k < length;
// narrows [lo, hi). The reference way, two divisions a row.
void Narrow(int64_t a, int64_t k, int64_t length, int64_t& lo, int64_t& hi) {
  if (k == 0) {
    if (a < 0 || a >= length)
      hi = lo;
    return;
  }
  int64_t first, end;
  if (k > 0) {
    first = -FloorDiv(a, k);
    end = -FloorDiv(a - length, k);
  } else {
    first = FloorDiv(a - length, -k) + 1;
    end = FloorDiv(a, -k) + 1;
  }
  lo = std::max(lo, first);
  hi = std::min(hi, end);
}

// floor(n / k) for k > 0 and an n that moves by the same step every row,
// carried from row to row without dividing: n = q k + r with 0 <= r < k.
struct FloorTrack {
  int64_t q = 0, r = 0, dq = 0, dr = 0, k = 1;
  FloorTrack() = default;
  FloorTrack(int64_t n, int64_t step, int64_t divisor) : k(divisor) {
    q = FloorDiv(n, k);
    r = n - q * k;
    dq = FloorDiv(step, k);
    dr = step - dq * k;
  }
  // Without a branch: the carry comes as irregularly as the slope says.
  void Step() {
    r += dr;
    const int64_t carry = r >= k;
    q += dq + carry;
    r -= k & -carry;
  }
};

// Narrow for one axis of the picture, row after row: a starts at `a` and
// moves by `rowStep` a row, k stays. Gives Narrow's range to the bit.
class AxisClip {
 public:
  AxisClip(int64_t a, int64_t rowStep, int64_t k, int64_t length)
      : a_(a), rowStep_(rowStep), k_(k), length_(length) {
    if (k != 0) {
      const int64_t d = k > 0 ? k : -k;
      low_ = FloorTrack(a, rowStep, d);
      high_ = FloorTrack(a - length, rowStep, d);
    }
  }
  void Narrow(int64_t& lo, int64_t& hi) const {
    if (k_ == 0) {
      if (a_ < 0 || a_ >= length_)
        hi = lo;
      return;
    }
    const int64_t first = k_ > 0 ? -low_.q : high_.q + 1;
    const int64_t end = k_ > 0 ? -high_.q : low_.q + 1;
    lo = std::max(lo, first);
    hi = std::min(hi, end);
  }
  void Step() {
    a_ += rowStep_;
    if (k_ != 0) {
      low_.Step();
      high_.Step();
    }
  }

 private:
  int64_t a_, rowStep_, k_, length_;
  FloorTrack low_, high_;
};

// The rows of a box that a turned picture can reach. A box pixel shows a
// picture pixel only where its doubled offset (u2, v2) from the box centre,
// turned and scaled, lands inside the picture: X = u2 c + v2 s and
// Y = -u2 s + v2 c within half the picture's size (w and h times 2^16) each.
// Since s X + c Y = (c^2 + s^2) v2, a row whose |v2| (c^2 + s^2) exceeds
// |s| w 2^16 + |c| h 2^16 shows nothing. Only the opaque part `o` of the
// picture counts: w and h are then twice the farthest its edges lie from
// the centre. Narrows [from, end).
void ReachedRows(int64_t c, int64_t s, const Picture& p, const Opaque& o,
                 int64_t by, int64_t& from, int64_t& end) {
  const int64_t norm = c * c + s * s;
  if (norm == 0)
    return;
  const int64_t w = std::max(p.w - 2 * o.x0, 2 * o.x1 - p.w);
  const int64_t h = std::max(p.h - 2 * o.y0, 2 * o.y1 - p.h);
  const int64_t reach = (std::abs(s) * w + std::abs(c) * h) << 16;
  const int64_t most = reach / norm;  // the largest |v2| that can show
  // v2 = 2 (dy - by) + 1 - h, so dy - by runs from (h - 1 - most) / 2
  // rounded up to (h - 1 + most) / 2 rounded down.
  from = std::max(from, by - FloorDiv(most + 1 - p.h, 2));
  end = std::min(end, by + FloorDiv(p.h - 1 + most, 2) + 1);
}

// The rows of a turned picture's box that it reaches, as the turned paths
// draw them.
struct TurnedBox {
  uint8_t* first = nullptr;  // the box's first pixel in its first row
  const uint8_t* layerEnd = nullptr;
  int64_t width = 0, rows = 0;
  Picture p;
  int64_t sx = 0, sy = 0;        // the sample at `first`
  int64_t rowX = 0, rowY = 0;    // its move from row to row
  int64_t stepX = 0, stepY = 0;  // and from pixel to pixel
};

// The part of each row, one row after the other, whose samples fall inside
// the picture.
class RowClip {
 public:
  explicit RowClip(const TurnedBox& b)
      : x_(b.sx, b.rowX, b.stepX, b.p.w << 17),
        y_(b.sy, b.rowY, b.stepY, b.p.h << 17),
        width_(b.width) {}
  // The next row's [lo, hi); false when it is empty.
  bool Next(int64_t& lo, int64_t& hi) {
    lo = 0;
    hi = width_;
    x_.Narrow(lo, hi);
    y_.Narrow(lo, hi);
    x_.Step();
    y_.Step();
    return lo < hi;
  }

 private:
  AxisClip x_, y_;
  int64_t width_;
};

#if defined(__SSE2__)
// Sixteen picture pixels over sixteen layer pixels, colour 0 left out.
inline __m128i Keyed16(__m128i under, __m128i v) {
  const __m128i clear = _mm_cmpeq_epi8(v, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, v));
}

// The sixteen pixels that end at `last`, end to end: dwords, then the words
// in each, then the bytes in each word.
inline __m128i Reversed16(const uint8_t* last) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last - 15));
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
#endif

// n pixels of a picture row onto a layer row, colour 0 left out; backwards
// when `step` is -1 (the half turn). Drawing a pixel twice gives the same
// layer, so a row's end is drawn as sixteen pixels that overlap the ones
// before; they are worked out before those are stored, since a read of
// pixels just stored in part waits for the store to finish.
void KeyedRun(uint8_t* __restrict out, const uint8_t* __restrict in, int64_t n,
              int step) {
#if defined(__SSE2__)
  if (n >= 16) {
    const auto keyed = [&](int64_t i) {
      const __m128i v =
          step > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))
                   : Reversed16(in - i);
      return Keyed16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)),
                     v);
    };
    const auto store = [&](int64_t i, __m128i v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    };
    const __m128i end = keyed(n - 16);
    for (int64_t i = 0; i + 16 <= n; i += 16)
      store(i, keyed(i));
    if (n % 16)
      store(n - 16, end);
    return;
  }
#endif
  for (int64_t i = 0; i < n; ++i)
    if (in[i * step])
      out[i] = in[i * step];
}

// Pixels lo..hi - 1 of a layer row from a turned picture, the sample
// positions sx, sy moving by stepX, stepY; colour 0 left out. Every
// position is inside the picture, so 32 bits hold them, and the pixel is
// chosen without a branch: a picture's holes come too irregularly for the
// processor to guess them.
void TurnedRun(uint8_t* __restrict row, int64_t lo, int64_t hi,
               const Picture& p, int64_t sx, int64_t sy, int64_t stepX,
               int64_t stepY) {
  const uint8_t* __restrict pixels = p.pixels;
  const auto stride = static_cast<int32_t>(p.stride);
  auto x = static_cast<int32_t>(sx), y = static_cast<int32_t>(sy);
  const auto dx = static_cast<int32_t>(stepX), dy = static_cast<int32_t>(stepY);
  for (int64_t t = lo; t < hi; ++t, x += dx, y += dy) {
    const uint8_t colour = pixels[(y >> 17) * stride + (x >> 17)];
    const uint8_t under = row[t];
    row[t] = colour ? colour : under;
  }
}

void TurnedRows(const TurnedBox& b) {
  RowClip clip(b);
  int64_t sx = b.sx, sy = b.sy;
  for (int64_t r = 0; r < b.rows; ++r, sx += b.rowX, sy += b.rowY) {
    int64_t lo, hi;
    if (clip.Next(lo, hi))
      TurnedRun(b.first + r * ScreenW, lo, hi, b.p, sx + lo * b.stepX,
                sy + lo * b.stepY, b.stepX, b.stepY);
  }
}

// A picture upright or upside down (no quarter of a turn in it) at any
// zoom: every column of the box samples the same picture column in every
// row, and every row one picture row. The columns are worked out once; the
// positions are those of the turned drawing, so the pixels are too. (sx0,
// sy0) is the sample at (x0, y0).
void UnturnedScaled(uint8_t* dst, int64_t x0, int64_t x1, int64_t y0,
                    int64_t y1, const Picture& p, int64_t sx0, int64_t sy0,
                    int64_t stepX, int64_t c) {
  int64_t lo = 0, hi = x1 - x0;
  Narrow(sx0, stepX, p.w << 17, lo, hi);
  if (lo >= hi)
    return;
  std::array<int32_t, ScreenW> columns;
  int64_t sx = sx0 + lo * stepX;
  for (int64_t t = lo; t < hi; ++t, sx += stepX)
    columns[static_cast<size_t>(t - lo)] = static_cast<int32_t>(sx >> 17);
  const int64_t n = hi - lo, lengthY = p.h << 17;
  int64_t sy = sy0;
  for (int64_t dy = y0; dy < y1; ++dy, sy += 2 * c) {
    if (sy < 0 || sy >= lengthY)
      continue;
    const uint8_t* __restrict in = p.pixels + (sy >> 17) * p.stride;
    uint8_t* __restrict row = dst + dy * ScreenW + x0 + lo;
    for (int64_t i = 0; i < n; ++i) {
      const uint8_t colour = in[columns[static_cast<size_t>(i)]];
      const uint8_t under = row[i];
      row[i] = colour ? colour : under;
    }
  }
}

#if defined(ZORV_HAS_AVX2_PATH)
// Eight pixels of a turned row onto the layer at `out`: the picture pixels
// at the positions (x, y) fetched by one gather, those of the lanes left out
// of `take` read as colour 0, and colour 0 leaves the layer's pixel as it
// was. A gather reads four bytes from each place, so the caller makes sure
// the three bytes past the picture's end are still in its bank.
ZORV_AVX2 inline void Turned8(uint8_t* out, const int* pixels, __m256i x,
                              __m256i y, __m256i w, __m256i take) {
  // Byte 0 of each value, four to a 128-bit half, then the halves together.
  const __m256i firstBytes = _mm256_setr_epi8(
      0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  const __m256i at =
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(y, 17), w),
                       _mm256_srai_epi32(x, 17));
  const __m256i got =
      _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), pixels, at, take, 1);
  const __m128i colour = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
      _mm256_shuffle_epi8(got, firstBytes), halves));
  const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
  const __m128i clear = _mm_cmpeq_epi8(colour, _mm_setzero_si128());
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_blendv_epi8(colour, under, clear));
}

// TurnedRows eight pixels at a time. A row's last few pixels are fetched as
// eight with the lanes past its end left out, which writes the layer's own
// pixels back there, wherever eight bytes are left in the layer.
ZORV_AVX2 void TurnedRowsAvx2(const TurnedBox& b) {
  const auto dx = static_cast<int32_t>(b.stepX);
  const auto dy = static_cast<int32_t>(b.stepY);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i laneX = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dx));
  const __m256i laneY = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dy));
  const __m256i x8 = _mm256_set1_epi32(8 * dx), y8 = _mm256_set1_epi32(8 * dy);
  const __m256i w = _mm256_set1_epi32(static_cast<int32_t>(b.p.stride));
  const __m256i all = _mm256_set1_epi32(-1);
  const auto* pixels = reinterpret_cast<const int*>(b.p.pixels);
  RowClip clip(b);
  int64_t sx = b.sx, sy = b.sy;
  for (int64_t r = 0; r < b.rows; ++r, sx += b.rowX, sy += b.rowY) {
    int64_t lo, hi;
    if (!clip.Next(lo, hi))
      continue;
    uint8_t* row = b.first + r * ScreenW;
    // Every position in the row is inside the picture: 32 bits hold them.
    __m256i x = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>(sx + lo * b.stepX)), laneX);
    __m256i y = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>(sy + lo * b.stepY)), laneY);
    int64_t t = lo;
    for (; t + 8 <= hi; t += 8) {
      Turned8(row + t, pixels, x, y, w, all);
      x = _mm256_add_epi32(x, x8);
      y = _mm256_add_epi32(y, y8);
    }
    if (t == hi)
      continue;
    if (row + t + 8 <= b.layerEnd) {
      const __m256i left = _mm256_set1_epi32(static_cast<int32_t>(hi - t));
      Turned8(row + t, pixels, x, y, w, _mm256_cmpgt_epi32(left, lane));
    } else {
      TurnedRun(row, t, hi, b.p, sx + t * b.stepX, sy + t * b.stepY, b.stepX,
                b.stepY);
    }
  }
}
#endif

// The reference drawing: every row narrowed by division, every box pixel
// of it sampled. (u2, v2) is the doubled offset of the box pixel (x0, y0)
// from the box centre.
void ReferenceRows(uint8_t* dst, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                   const Picture& p, int64_t u2, int64_t v2, int64_t c,
                   int64_t s) {
  const int64_t lengthX = p.w << 17, lengthY = p.h << 17;
  const int64_t stepX = 2 * c, stepY = -2 * s;
  for (int64_t dy = y0; dy < y1; ++dy, v2 += 2) {
    const int64_t sx0 = u2 * c + v2 * s + (p.w << 16);
    const int64_t sy0 = -u2 * s + v2 * c + (p.h << 16);
    int64_t lo = 0, hi = x1 - x0;
    Narrow(sx0, stepX, lengthX, lo, hi);
    Narrow(sy0, stepY, lengthY, lo, hi);
    if (lo >= hi)
      continue;
    uint8_t* row = dst + dy * ScreenW + x0;
    int64_t sx = sx0 + lo * stepX, sy = sy0 + lo * stepY;
    for (int64_t t = lo; t < hi; ++t, sx += stepX, sy += stepY) {
      const uint8_t colour = p.pixels[(sy >> 17) * p.w + (sx >> 17)];
      if (colour)
        row[t] = colour;
    }
  }
}

// n bytes of a layer row into a record. The cockpit grabs its panel, a
// hundred short rows, every frame: a call of memcpy for each row costs more
// than the copy, so rows of sixteen or more are copied here, sixteen bytes
// at a time and the last sixteen overlapping the ones before.
void CopyRow(uint8_t* __restrict out, const uint8_t* __restrict in, int64_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const auto copy = [&](int64_t i) {
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(out + i),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    };
    for (int64_t i = 0; i + 16 <= n; i += 16)
      copy(i);
    if (n % 16)
      copy(n - 16);
    return;
  }
#endif
  std::memcpy(out, in, static_cast<size_t>(n));
}

}  // namespace

void SpriteGrab(int layer, int x1, int y1, int x2, int y2, WordBank& bank,
                int offset) {
  const uint8_t* src = LayerPixels(layer);
  if (!src || offset < 0)
    return;
  int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const int64_t w = static_cast<int64_t>(std::max(x1, x2)) - left + 1;
  const int64_t h = static_cast<int64_t>(std::max(y1, y2)) - top + 1;
  if (w > MaxRecordWidth || h > MaxRecordHeight)
    return;
  const size_t at = static_cast<size_t>(offset);
  const size_t words = static_cast<size_t>(2 + (w * h + 1) / 2);
  if (at > bank.size() || bank.size() - at < words)
    return;

  bank[at] = static_cast<uint16_t>(w * 8);
  bank[at + 1] = static_cast<uint16_t>(h);
  uint8_t* out = reinterpret_cast<uint8_t*>(bank.data() + at + 2);
  const int64_t cx0 = std::max<int64_t>(left, 0);
  const int64_t cx1 = std::min<int64_t>(left + w, ScreenW);
  const int64_t cy0 = std::max<int64_t>(top, 0);
  const int64_t cy1 = std::min<int64_t>(top + h, ScreenH);
  // Parts of the rectangle off the layer are grabbed as colour 0, and so is
  // the byte that pads an odd count; a rectangle wholly on the layer is
  // copied over every other byte.
  if (cx0 == left && cx1 == left + w && cy0 == top && cy1 == top + h)
    bank[at + words - 1] = 0;
  else
    std::fill(bank.begin() + at + 2, bank.begin() + at + words, 0);
  if (cx0 >= cx1)
    return;
  for (int64_t y = cy0; y < cy1; ++y)
    CopyRow(out + (y - top) * w + (cx0 - left), src + y * ScreenW + cx0,
            cx1 - cx0);
}

void SpriteRotDraw(int layer, int x, int y, const WordBank& bank, int offset,
                   int angle, int zoom) {
  uint8_t* dst = LayerPixels(layer);
  Picture p;
  if (!dst || zoom <= 0 || !ReadPicture(bank, offset, p))
    return;

  // The box, clipped to the layer: only its pixels are ever written.
  const int64_t bx = x, by = y;
  const int64_t x0 = std::max<int64_t>(bx, 0);
  const int64_t x1 = std::min<int64_t>(bx + p.w, ScreenW);
  const int64_t y0 = std::max<int64_t>(by, 0);
  const int64_t y1 = std::min<int64_t>(by + p.h, ScreenH);
  if (x0 >= x1 || y0 >= y1)
    return;

  // Each box pixel looks up the picture pixel that the turn brings onto it:
  // the offset of its centre from the box centre, turned back and divided by
  // the scale. Positions are fixed point with 17 fraction bits, so that the
  // half-pixel offsets of the centres are whole numbers (2u below is twice
  // the offset).
  const auto& sinT = SinTable();
  const int a = angle & 255;
  const int64_t c = RoundDiv(int64_t{sinT[(a + 64) & 255]} * 100, zoom);
  const int64_t s = RoundDiv(int64_t{sinT[a]} * 100, zoom);
  const int64_t u2 = 2 * (x0 - bx) + 1 - p.w;  // first column
  int64_t v2 = 2 * (y0 - by) + 1 - p.h;
  const int64_t stepX = 2 * c, stepY = -2 * s;  // per column to the right

  if (path != SpritePath::Reference && s == 0 && (c == 65536 || c == -65536)) {
    // Upright or upside down at the picture's own size: box pixel (x, y)
    // shows picture pixel (x - bx, y - by), or the one opposite it, so every
    // row is a plain run of a picture row.
    const bool half = c < 0;
    for (int64_t dy = y0; dy < y1; ++dy) {
      const int64_t py = half ? p.h - 1 - (dy - by) : dy - by;
      const int64_t px = half ? p.w - 1 - (x0 - bx) : x0 - bx;
      KeyedRun(dst + dy * ScreenW + x0, p.pixels + py * p.w + px, x1 - x0,
               half ? -1 : 1);
    }
    return;
  }
  if (path == SpritePath::Reference) {
    ReferenceRows(dst, x0, x1, y0, y1, p, u2, v2, c, s);
    return;
  }
  // The samples are those of the whole picture, counted from the corner of
  // its opaque part.
  const Opaque o = OpaqueOf(p);
  if (o.x0 >= o.x1)
    return;
  const Picture inside = Inside(p, o);
  if (s == 0) {
    UnturnedScaled(dst, x0, x1, y0, y1, inside,
                   u2 * c + (p.w << 16) - (o.x0 << 17),
                   v2 * c + (p.h << 16) - (o.y0 << 17), stepX, c);
    return;
  }

  int64_t from = y0, end = y1;
  ReachedRows(c, s, p, o, by, from, end);
  if (from >= end)
    return;
  v2 += 2 * (from - y0);
  TurnedBox b;
  b.first = dst + from * ScreenW + x0;
  b.layerEnd = dst + ScreenW * ScreenH;
  b.width = x1 - x0;
  b.rows = end - from;
  b.p = inside;
  b.sx = u2 * c + v2 * s + (p.w << 16) - (o.x0 << 17);
  b.sy = -u2 * s + v2 * c + (p.h << 16) - (o.y0 << 17);
  b.rowX = 2 * s;
  b.rowY = 2 * c;
  b.stepX = stepX;
  b.stepY = stepY;
#if defined(ZORV_HAS_AVX2_PATH)
  // The gather reads up to three bytes past a pixel: the picture must be
  // followed by that much of its bank.
  if (path == SpritePath::Avx2 && HasAvx2() &&
      (bank.size() - static_cast<size_t>(offset) - 2) * 2 >=
          static_cast<size_t>(p.w * p.h + 3)) {
    TurnedRowsAvx2(b);
    return;
  }
#endif
  TurnedRows(b);
}

void LimitSpritePath(SpritePath p) {
  path = p;
}

bool SpritePathAvailable(SpritePath p) {
#if defined(ZORV_HAS_AVX2_PATH)
  if (p == SpritePath::Avx2)
    return HasAvx2();
#else
  if (p == SpritePath::Avx2)
    return false;
#endif
  return true;
}
