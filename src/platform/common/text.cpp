// The 8 x 8 font: loading "BOX.FNT" and drawing text in the plain, textured
// and textured italic styles.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/common/draw_util.h"
#include "platform/file_io.h"
#include "platform/glyph_advance.h"

namespace {
constexpr size_t FontBytes = 256 * 8;

// Italics lean right: the top rows move most, the bottom two not at all.
int ItalicShift(int row) {
  return (7 - row) / 2;
}
// The lit box of a text as DrawText lays it out, clipping aside.
void ReportText(const std::string& text, int x, int y, int style, int advance) {
  const KitState& kit = Kit();
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = kit.font[static_cast<unsigned char>(text[i])];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[row] & (0x80 >> col)))
          continue;
        const int px = x + static_cast<int>(i) * advance + col +
                       (style == TextTexturedItalic ? ItalicShift(row) : 0);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, y + row);
        bottom = std::max(bottom, y + row);
      }
  }
  kit.textDrawn(text, x, y, style, left, top, right, bottom);
}

}  // namespace

// The file is nothing but the 256 glyphs, 8 bytes each, one byte per row
// from the top, bit 7 the leftmost pixel. A file of any other size is not a
// font and leaves the loaded one in place.
int LoadFont(const std::string& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes))
    return 1;
  if (bytes.size() != FontBytes)
    return 2;
  for (size_t i = 0; i < FontBytes; ++i)
    Kit().font[i / 8][i % 8] = static_cast<uint8_t>(bytes[i]);
  return 0;
}

// Every glyph takes the same width: a blank column after the rightmost
// column that any glyph of the font lights, at most the 8 of the cell. A
// font drawn for a narrow advance gets it; a font of full cells keeps 8.
int GlyphAdvance() {
  // This runs for every text drawn: the glyphs' rows are joined 64 bytes
  // at a time, in four registers so that the ORs need not wait on each
  // other.
  const auto& font = Kit().font;
  static_assert(sizeof font == FontBytes, "the glyphs lie end to end");
  const auto* bytes = reinterpret_cast<const uint8_t*>(font.data());
  uint64_t rows = 0;
#if defined(__SSE2__)
  const auto load = [&](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  __m128i a = load(0), b = load(16), c = load(32), d = load(48);
  for (size_t i = 64; i < FontBytes; i += 64) {
    a = _mm_or_si128(a, load(i));
    b = _mm_or_si128(b, load(i + 16));
    c = _mm_or_si128(c, load(i + 32));
    d = _mm_or_si128(d, load(i + 48));
  }
  const __m128i all = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
  rows = static_cast<uint64_t>(_mm_cvtsi128_si64(all)) |
         static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
#else
  for (size_t i = 0; i < FontBytes; i += sizeof rows) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    rows |= word;
  }
#endif
  uint8_t lit = 0;
  for (int i = 0; i < 8; ++i)
    lit |= static_cast<uint8_t>(rows >> (8 * i));
  return AdvanceOfLitColumns(lit);
}

int TextWidth(const std::string& text) {
  return GlyphAdvance() * static_cast<int>(text.size());
}

void SetTextTexture(const WordBank& bank, int offset) {
  Kit().texture = &bank;
  Kit().textureOffset = offset;
}

// Textured styles colour each lit pixel from the texture at the pixel's
// place in its glyph cell (row and column before any lean), so every glyph
// shows the same 8 x 8 pattern; texture pixels of colour 0 leave the pixel
// alone. A texture record that is missing or does not fit its bank falls
// back to the plain colour; one of another size than 8 x 8 repeats.
// Styles other than the textured ones draw plain.
void DrawText(int layer, const std::string& text, int x, int y, int colour,
              int style) {
  uint8_t* dst = LayerPixels(layer);
  if (!dst)
    return;
  const KitState& kit = Kit();
  const bool textured = style == TextTextured || style == TextTexturedItalic;
  const bool italic = style == TextTexturedItalic;

  const uint8_t* tex = nullptr;
  int64_t texW = 0, texH = 0;
  if (textured && kit.texture && kit.textureOffset >= 0) {
    const WordBank& bank = *kit.texture;
    const auto at = static_cast<size_t>(kit.textureOffset);
    if (at + 2 <= bank.size()) {
      texW = bank[at] / 8;
      texH = bank[at + 1];
      const auto words = static_cast<size_t>((texW * texH + 1) / 2);
      if (texW > 0 && texH > 0 && bank.size() - at - 2 >= words)
        tex = reinterpret_cast<const uint8_t*>(bank.data() + at + 2);
    }
  }

  // Where each row and column of a glyph cell finds its texture pixel,
  // worked out once rather than divided out for every pixel.
  std::array<int64_t, 8> texRow{}, texCol{};
  if (tex)
    for (int i = 0; i < 8; ++i) {
      texRow[static_cast<size_t>(i)] = (i % texH) * texW;
      texCol[static_cast<size_t>(i)] = i % texW;
    }

  const int64_t top = y;
  const int advance = GlyphAdvance();
  if (kit.textDrawn)
    ReportText(text, x, y, style, advance);
  int64_t left = x;
  for (unsigned char ch : text) {
    const auto& glyph = kit.font[ch];
    for (int row = 0; row < 8; ++row) {
      const int64_t py = top + row;
      if (py < 0 || py >= ScreenH || !glyph[row])
        continue;
      const int64_t rowLeft = left + (italic ? ItalicShift(row) : 0);
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[row] & (0x80 >> col)))
          continue;
        const int64_t px = rowLeft + col;
        if (px < 0 || px >= ScreenW)
          continue;
        uint8_t c = static_cast<uint8_t>(colour);
        if (tex) {
          c = tex[texRow[static_cast<size_t>(row)] +
                  texCol[static_cast<size_t>(col)]];
          if (!c)
            continue;
        }
        dst[py * ScreenW + px] = c;
      }
    }
    left += advance;
  }
}
