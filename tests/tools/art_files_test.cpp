// Checks the generated pictures, font and ship shapes: the formats the game
// reads, a picture in every rectangle that start-up cuts, a clean cockpit
// where the gauges and texts land, and a palette whose runs brighten.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "makeart/palette.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream f(std::string(ZORV_GAMEDATA_DIR) + "/" + name,
                  std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct Picture {
  std::vector<uint8_t> px;  // 320 x 200
  std::array<uint8_t, 768> palette{};
  int At(int x, int y) const { return px[static_cast<size_t>(y * 320 + x)]; }
};

int Word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}

// Reads a picture and checks the PCX header on the way.
Picture LoadPcx(const std::string& name) {
  std::vector<uint8_t> b = ReadAll(name);
  Picture p;
  EXPECT_GE(b.size(), 128u + 769u) << name;
  if (b.size() < 128 + 769)
    return p;
  EXPECT_EQ(b[0], 10) << name;
  EXPECT_EQ(b[1], 5) << name;
  EXPECT_EQ(b[2], 1) << name;
  EXPECT_EQ(b[3], 8) << name;
  EXPECT_EQ(Word(b, 4), 0) << name;
  EXPECT_EQ(Word(b, 6), 0) << name;
  EXPECT_EQ(Word(b, 8), 319) << name;
  EXPECT_EQ(Word(b, 10), 199) << name;
  EXPECT_EQ(b[65], 1) << name;
  EXPECT_EQ(Word(b, 66), 320) << name;
  EXPECT_EQ(b[b.size() - 769], 12) << name;
  std::copy(b.end() - 768, b.end(), p.palette.begin());
  size_t at = 128, end = b.size() - 769;
  while (p.px.size() < 320 * 200 && at < end) {
    uint8_t v = b[at++];
    int run = 1;
    if ((v & 0xC0) == 0xC0) {
      run = v & 0x3F;
      v = at < end ? b[at++] : 0;
    }
    p.px.insert(p.px.end(), static_cast<size_t>(run), v);
  }
  EXPECT_EQ(p.px.size(), 320u * 200u) << name << ": pixel data";
  EXPECT_EQ(at, end) << name << ": data runs on past the last line";
  p.px.resize(320 * 200, 0);
  return p;
}

const char* const kPictures[] = {"xpld.pcx",    "FONTS.PCX",    "STFG1.PCX",
                                 "DISPLAY.PCX", "MAINMENU.PCX", "HELPSCRN.PCX"};

int Lit(const Picture& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      n += p.At(x, y) != 0;
  return n;
}

float Brightness(const std::array<uint8_t, 768>& pal, int c) {
  return 0.299f * pal[3 * c] + 0.587f * pal[3 * c + 1] +
         0.114f * pal[3 * c + 2];
}

TEST(ArtFiles, EveryPictureIsAPcxWithTheSharedPalette) {
  Picture first = LoadPcx(kPictures[0]);
  for (const char* name : kPictures) {
    Picture p = LoadPcx(name);
    EXPECT_EQ(p.palette, first.palette) << name;
  }
}

TEST(ArtFiles, EveryRectangleCutAtStartUpHoldsAPicture) {
  struct Rect {
    const char* file;
    int x1, y1, x2, y2;
  };
  std::vector<Rect> rects;
  for (int k = 1; k <= 5; ++k)
    rects.push_back({"xpld.pcx", 60 * (k - 1), 0, 60 * (k - 1) + 50, 59});
  for (int k = 6; k <= 10; ++k)
    rects.push_back({"xpld.pcx", 60 * (k - 6), 59, 60 * (k - 6) + 50, 118});
  for (int k = 0; k <= 4; ++k)
    rects.push_back({"FONTS.PCX", 8 * k, 0, 8 * k + 7, 7});
  rects.push_back({"FONTS.PCX", 1, 13, 34, 46});
  for (int k = 1; k <= 4; ++k)
    rects.push_back({"STFG1.PCX", 1 + 69 * (k - 1), 1, 68 + 69 * (k - 1), 68});
  for (int k = 5; k <= 8; ++k)
    rects.push_back(
        {"STFG1.PCX", 1 + 69 * (k - 5), 70, 68 + 69 * (k - 5), 137});
  rects.push_back({"DISPLAY.PCX", 1, 1, 100, 100});
  for (const Rect& r : rects) {
    Picture p = LoadPcx(r.file);
    int area = (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    EXPECT_GT(Lit(p, r.x1, r.y1, r.x2, r.y2), area / 20)
        << r.file << " (" << r.x1 << ", " << r.y1 << ")";
  }
  // Text textures are solid: a transparent pixel would punch holes into
  // every letter drawn with them.
  Picture fonts = LoadPcx("FONTS.PCX");
  EXPECT_EQ(Lit(fonts, 0, 0, 39, 7), 40 * 8);
}

TEST(ArtFiles, ExplosionsGrowAndFade) {
  Picture p = LoadPcx("xpld.pcx");
  auto frame = [&](int k) {
    int x = 60 * ((k - 1) % 5), y = k <= 5 ? 0 : 59;
    return Lit(p, x, y, x + 50, y + 59);
  };
  // Frames 1 to 4 are first frames: each is a growing fireball.
  for (int k = 1; k < 5; ++k)
    EXPECT_LT(frame(k), frame(k + 1)) << k;
  // The last frames thin out.
  EXPECT_LT(frame(10), frame(7));
  // The shared line y = 59 belongs to pictures 1..5 and 6..10 alike, so it
  // must suit both: it is left empty.
  EXPECT_EQ(Lit(p, 0, 59, 319, 59), 0);
}

// The arrow of the cursor picture is drawn turned 45 degrees to the left
// with its box at (x - 6, y - 6): its tip must come to box point (6, 6).
TEST(ArtFiles, CursorTipLandsOnThePointer) {
  Picture p = LoadPcx("FONTS.PCX");
  int tipX = -1, tipY = -1;
  for (int y = 13; y <= 46 && tipY < 0; ++y)
    for (int x = 1; x <= 34; ++x)
      if (p.At(x, y) != 0) {
        tipX = x - 1;
        tipY = y - 13;
        break;
      }
  ASSERT_GE(tipY, 0);
  float a = -45.0f * 3.14159265f / 180.0f;
  float dx = static_cast<float>(tipX) + 0.5f - 17,
        dy = static_cast<float>(tipY) + 0.5f - 17;
  float rx = 17 + dx * std::cos(a) - dy * std::sin(a);
  float ry = 17 + dx * std::sin(a) + dy * std::cos(a);
  EXPECT_NEAR(rx, 6.5f, 1.5f);
  EXPECT_NEAR(ry, 6.5f, 1.5f);
}

// Where the game draws over the cockpit panels, the panel is plain: one
// colour, the panel's face.
TEST(ArtFiles, CockpitIsPlainUnderGaugesAndTexts) {
  Picture p = LoadPcx("DISPLAY.PCX");
  auto panel = [&](int px, int py) { return p.At(1 + px, 1 + py); };
  int face = panel(50, 50);
  EXPECT_NE(face, 0);
  struct Area {
    const char* what;
    int x1, y1, x2, y2;  // on the screen
  };
  // Lower left: box at (-24, 105), as it stands.
  const Area lower[] = {
      {"class", 5, 115, 61, 119},     {"name of 8 letters", 3, 123, 66, 127},
      {"condition", 3, 130, 67, 134}, {"target picture", 0, 131, 57, 186},
      {"cargo", 11, 180, 50, 184},    {"hull gauge", 5, 186, 55, 190},
  };
  for (const Area& a : lower)
    for (int y = a.y1 - 1; y <= a.y2 + 1; ++y)
      for (int x = std::max(0, a.x1 - 1); x <= a.x2 + 1; ++x) {
        int px = x + 24, py = y - 105;
        ASSERT_EQ(panel(px, py), face) << a.what << " at " << x << ", " << y;
      }
  // Upper right: box at (230, -60), half a turn.
  const Area upper[] = {
      {"speed gauge", 260, 18, 287, 22},
      {"shield gauge", 256, 11, 306, 15},
      {"hull gauge", 255, 3, 295, 7},
      {"speed figure", 280, 19, 311, 23},
  };
  for (const Area& a : upper)
    for (int y = std::max(0, a.y1 - 1); y <= a.y2 + 1; ++y)
      for (int x = a.x1 - 1; x <= a.x2 + 1; ++x) {
        for (int off = -1; off <= 1; ++off) {
          int px = 329 - x + off, py = 39 - y + off;
          ASSERT_EQ(panel(px, py), face) << a.what << " at " << x << ", " << y;
        }
      }
}

TEST(ArtFiles, PaletteRampsBrightenSteadily) {
  Picture p = LoadPcx("DISPLAY.PCX");
  const auto& pal = p.palette;
  for (const art::Ramp& r : art::kRamps)
    for (int c = r.first; c < r.last; ++c)
      EXPECT_LT(Brightness(pal, c), Brightness(pal, c + 1))
          << r.name << " at " << c;
  // The runs the game draws with, whatever ramps they sit in.
  for (auto [from, to] : {std::pair{36, 51}, {56, 71}, {76, 91}, {41, 51}})
    for (int c = from; c < to; ++c)
      EXPECT_LT(Brightness(pal, c), Brightness(pal, c + 1)) << c;
  for (int c = 36; c <= 51; ++c) {
    EXPECT_GE(pal[3 * c], pal[3 * c + 1]) << "red to orange at " << c;
    EXPECT_GE(pal[3 * c + 1], pal[3 * c + 2]) << c;
  }
  for (int c = 56; c <= 71; ++c)
    EXPECT_GT(pal[3 * c + 1], std::max(pal[3 * c], pal[3 * c + 2])) << c;
  for (int c = 76; c <= 91; ++c)
    EXPECT_GT(pal[3 * c + 2], pal[3 * c]) << "blue to cyan at " << c;
  EXPECT_LT(Brightness(pal, 118), Brightness(pal, 124));
  EXPECT_LT(Brightness(pal, 124), Brightness(pal, 130));
  EXPECT_LT(Brightness(pal, 201), Brightness(pal, 206));
  EXPECT_EQ(pal[0] + pal[1] + pal[2], 0);
  EXPECT_EQ(pal[45] + pal[46] + pal[47], 3 * 255);
  EXPECT_GT(Brightness(pal, 255), 180);
}

TEST(ArtFiles, FontHasEveryCharacterWithinItsRows) {
  std::vector<uint8_t> f = ReadAll("BOX.FNT");
  ASSERT_EQ(f.size(), 2048u);
  auto rows = [&](int c) {
    int used = 0;
    for (int r = 0; r < 8; ++r)
      if (f[static_cast<size_t>(8 * c + r)])
        used |= 1 << r;
    return used;
  };
  EXPECT_EQ(rows(' '), 0);
  for (int c = 33; c <= 126; ++c)
    EXPECT_NE(rows(c), 0) << "character " << c;
  for (int c : {24, 25})
    EXPECT_NE(rows(c), 0) << "arrow " << c;
  // Capitals, figures and arrows keep to rows 0..4 so that lines 6 pixels
  // apart never touch; the arrows fit the editor's 5 x 5 scroll buttons.
  std::string tall = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char c : tall)
    EXPECT_EQ(rows(c) & ~0x1F, 0) << c;
  for (int c : {24, 25})
    for (int r = 0; r < 8; ++r)
      EXPECT_EQ(f[static_cast<size_t>(8 * c + r)] & 0x07, 0) << c;
  // The down arrow is the up arrow upside down, and the up arrow is widest
  // above its middle: the two are told apart and point the right way.
  auto lit = [&](int c, int r) {
    return __builtin_popcount(f[static_cast<size_t>(8 * c + r)]);
  };
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(f[static_cast<size_t>(8 * 25 + r)],
              f[static_cast<size_t>(8 * 24 + 4 - r)])
        << "row " << r;
  EXPECT_GT(lit(24, 1), lit(24, 3));
  // Capitals are told apart.
  for (char a : tall) {
    for (char b : tall) {
      if (a >= b)
        continue;
      EXPECT_NE(std::vector<uint8_t>(&f[8 * a], &f[8 * a + 8]),
                std::vector<uint8_t>(&f[8 * b], &f[8 * b + 8]))
          << a << b;
    }
  }
}

TEST(ArtFiles, ShapesStayWithinTheirLimits) {
  std::vector<uint8_t> raw = ReadAll("CAPITOL.SHP");
  std::string text(raw.begin(), raw.end());
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  const int hitRadius[6] = {50, 80, 90, 200, 70, 70};
  auto rampOf = [](int c) {
    for (const art::Ramp& r : art::kRamps)
      if (c >= r.first && c <= r.last)
        return &r;
    return static_cast<const art::Ramp*>(nullptr);
  };
  for (int s = 0; s < 6; ++s) {
    int n = -1;
    ASSERT_TRUE(in >> n) << "shape " << s + 1;
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 50);
    int biggest = 0;
    for (int t = 0; t < n; ++t) {
      int v[9];
      for (int& x : v)
        ASSERT_TRUE(in >> x) << "shape " << s + 1;
      const art::Ramp* ramp = rampOf(v[2]);
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(v[3 * k], 0);
        EXPECT_LT(v[3 * k], 360);
        EXPECT_NE(v[3 * k + 2], 0) << "shape " << s + 1 << " face " << t + 1;
        EXPECT_EQ(rampOf(v[3 * k + 2]), ramp)
            << "shape " << s + 1 << " face " << t + 1;
        biggest = std::max(biggest, v[3 * k + 1]);
      }
    }
    EXPECT_GE(biggest, hitRadius[s] * 85 / 100) << "shape " << s + 1;
    EXPECT_LE(biggest, hitRadius[s] * 110 / 100) << "shape " << s + 1;
  }
  int extra;
  EXPECT_FALSE(in >> extra) << "numbers after the sixth shape";
}

}  // namespace
