// What the window shows, worked out without the window: the palette lookup
// of layer 0 and the letterbox that keeps the picture at 4:3.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit_internal.h"

namespace {

std::array<uint32_t, 256> PaletteLookup(const Palette& palette) {
  std::array<uint32_t, 256> lookup;
  for (int i = 0; i < 256; ++i)
    lookup[i] = 0xFF000000u | uint32_t{palette[3 * i]} << 16 |
                uint32_t{palette[3 * i + 1]} << 8 | palette[3 * i + 2];
  return lookup;
}

// a and b mixed, b weighted w / 256, channel by channel (red and blue move
// together in one word, green in another).
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb =
      (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) &
      0xFF00FFu;
  const uint32_t g =
      (((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8) & 0xFF00u;
  return 0xFF000000u | rb | g;
}

// For each of `out` places along an axis of `length` source pixels: the two
// pixels that meet there and the weight of the second. The source is blown
// up by the largest whole number that fits, with hard edges, and that is
// sampled linearly: only the places where two blown-up pixels meet mix
// them, everywhere else one pixel is copied.
// When the axis is `shown` long on the screen and `out` is a whole fraction
// of that, each tap stands for shown / out places of the screen.
std::vector<ScaleTap> AxisTaps(int length, int shown, int out) {
  shown = std::max(shown, 1);
  out = std::max(out, 1);
  const int64_t k = std::max(1, shown / length) * out / shown;
  const int64_t last = length * k - 1;
  std::vector<ScaleTap> taps(static_cast<size_t>(out));
  for (int i = 0; i < out; ++i) {
    const double t = (i + 0.5) * static_cast<double>(length * k) / out - 0.5;
    const double floor = std::floor(t);
    const int64_t i0 =
        std::clamp(static_cast<int64_t>(floor), int64_t{0}, last);
    const int64_t i1 = std::min(i0 + 1, last);
    ScaleTap& tap = taps[static_cast<size_t>(i)];
    tap.a = static_cast<int>(i0 / k);
    tap.b = static_cast<int>(i1 / k);
    tap.weight = static_cast<int>(std::lround((t - floor) * 256));
    if (t < 0 || tap.a == tap.b || tap.weight == 0) {
      tap.b = tap.a;
      tap.weight = 0;
    } else if (tap.weight == 256) {
      tap.a = tap.b;
      tap.weight = 0;
    }
  }
  return taps;
}

}  // namespace

void LayerToPixels(const Layer& layer, const Palette& palette,
                   uint32_t* pixels) {
  const std::array<uint32_t, 256> lookup = PaletteLookup(palette);
  for (size_t i = 0; i < layer.size(); ++i)
    pixels[i] = lookup[layer[i]];
}

ScaleTaps MakeScaleTaps(int shownW, int shownH, int w, int h) {
  return ScaleTaps{
      AxisTaps(ScreenW, shownW, w), AxisTaps(ScreenH, shownH, h), {}};
}

void ScalePixels(const uint32_t* pixels, ScaleTaps& taps, void* out,
                 int pitch) {
  const size_t w = taps.columns.size();
  // Every source line once across, then the lines down.
  taps.lines.resize(w * ScreenH);
  for (int y = 0; y < ScreenH; ++y) {
    const uint32_t* src = pixels + y * ScreenW;
    uint32_t* line = taps.lines.data() + w * static_cast<size_t>(y);
    for (size_t x = 0; x < w; ++x) {
      const ScaleTap& t = taps.columns[x];
      line[x] = t.weight
                    ? Mix(src[t.a], src[t.b], static_cast<uint32_t>(t.weight))
                    : src[t.a];
    }
  }
  auto* bytes = static_cast<uint8_t*>(out);
  for (size_t y = 0; y < taps.rows.size(); ++y) {
    const ScaleTap& t = taps.rows[y];
    auto* row =
        reinterpret_cast<uint32_t*>(bytes + static_cast<size_t>(pitch) * y);
    const uint32_t* a = taps.lines.data() + w * static_cast<size_t>(t.a);
    if (!t.weight) {
      std::memcpy(row, a, w * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = taps.lines.data() + w * static_cast<size_t>(t.b);
    for (size_t x = 0; x < w; ++x)
      row[x] = Mix(a[x], b[x], static_cast<uint32_t>(t.weight));
  }
}

ViewRect LetterboxRect(int outputW, int outputH) {
  outputW = std::max(outputW, 1);
  outputH = std::max(outputH, 1);
  ViewRect r{};
  if (int64_t{outputW} * 3 > int64_t{outputH} * 4) {  // wider: bars at sides
    r.h = outputH;
    r.w = std::max(1, static_cast<int>(int64_t{outputH} * 4 / 3));
  } else {
    r.w = outputW;
    r.h = std::max(1, static_cast<int>(int64_t{outputW} * 3 / 4));
  }
  r.x = (outputW - r.w) / 2;
  r.y = (outputH - r.h) / 2;
  return r;
}

void PointerFromOutput(const ViewRect& view, double x, double y, int& px,
                       int& py) {
  const double fx = std::floor((x - view.x) * ScreenW / view.w);
  const double fy = std::floor((y - view.y) * ScreenH / view.h);
  px = static_cast<int>(std::clamp(fx, 0.0, ScreenW - 1.0));
  py = static_cast<int>(std::clamp(fy, 0.0, ScreenH - 1.0));
}

void ShowNotice(const std::string& text, int frames) {
  Kit().noticeText = text;
  Kit().noticeFrames = std::max(frames, 0);
}

// White letters on a black band at the top left, where no screen keeps
// anything that must be read in the moment the notice shows.
void DrawNotice(uint32_t* pixels) {
  KitState& kit = Kit();
  if (kit.noticeFrames <= 0)
    return;
  --kit.noticeFrames;
  // Set like every text of the game, at the font's own advance.
  const int advance = GlyphAdvance();
  const int w = std::min(TextWidth(kit.noticeText) + 4, ScreenW);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < w; ++x)
      pixels[y * ScreenW + x] = 0xFF000000u;
  for (size_t c = 0; c < kit.noticeText.size(); ++c) {
    const auto& glyph = kit.font[static_cast<uint8_t>(kit.noticeText[c])];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int x = 2 + static_cast<int>(c) * advance + col;
        if (x < ScreenW && (glyph[row] & (0x80 >> col)))
          pixels[(2 + row) * ScreenW + x] = 0xFFFFFFFFu;
      }
  }
}
