/*
 * Builds the 768 palette bytes and turns a shade request into a colour index. MakePalette has Fill
 * blend each run between a few key colours, and the other functions work only with the index
 * ranges in kRamps. The two descriptions of the runs must agree: a range changed in one place
 * alone would make shading run into a neighbouring colour.
 */
#include "palette.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace art {
namespace {

struct Key {
  int t;  // position along the ramp, 0..1000
  int r, g, b;
};

// Fills entries first..last by piecewise-linear steps through the keys, in
// integer arithmetic so that every build gives the same bytes.
void Fill(PaletteBytes& p, int first, int last,
          std::initializer_list<Key> list) {
  // Needs at least two keys with rising positions, since neighbouring keys are subtracted and the
  // difference divides.
  const Key* keys = list.begin();
  size_t N = list.size();
  int count = last - first;
  for (int i = first; i <= last; ++i) {
    // A run of one entry takes the last key's colour instead of dividing by zero.
    int t = count == 0 ? 1000 : (i - first) * 1000 / count;
    size_t k = 0;
    // Stopping at k + 2 keeps keys[k + 1] inside the list.
    while (k + 2 < N && t > keys[k + 1].t)
      ++k;
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    int span = b.t - a.t;
    int u = t - a.t;
    auto mix = [&](int x, int y) {
      // Adding half the span rounds a rising channel to the nearest value. Entry 17 of 16..31 has
      // t = 66, so red is 8 + (36 * 66 + 250) / 500 = 13.
      return x + ((y - x) * u + span / 2) / span;
    };
    p[3 * i + 0] = static_cast<uint8_t>(mix(a.r, b.r));
    p[3 * i + 1] = static_cast<uint8_t>(mix(a.g, b.g));
    p[3 * i + 2] = static_cast<uint8_t>(mix(a.b, b.b));
  }
}

}  // namespace

PaletteBytes MakePalette() {
  // Zeroed at the start, which leaves colour 0 black.
  PaletteBytes p{};
  Fill(p, 1, 15, {{0, 14, 14, 18}, {1000, 255, 255, 255}});
  Fill(p, 16, 31, {{0, 8, 10, 16}, {500, 44, 52, 70}, {1000, 150, 162, 186}});
  Fill(p, 32, 51,
       {{0, 34, 3, 2},
        {200, 96, 10, 6},
        {550, 200, 44, 10},
        {850, 250, 124, 24},
        {1000, 255, 196, 64}});
  Fill(p, 52, 71,
       {{0, 2, 18, 6},
        {250, 8, 60, 14},
        {650, 40, 168, 44},
        {1000, 150, 255, 130}});
  Fill(p, 72, 91,
       {{0, 2, 4, 30},
        {300, 10, 30, 120},
        {650, 24, 112, 222},
        {1000, 130, 244, 255}});
  Fill(p, 92, 111,
       {{0, 22, 24, 30}, {600, 128, 134, 148}, {1000, 238, 240, 248}});
  Fill(p, 112, 135,
       {{0, 16, 18, 34},
        {260, 66, 72, 104},
        {520, 140, 146, 176},
        {780, 212, 216, 236},
        {1000, 255, 255, 255}});
  Fill(p, 136, 151,
       {{0, 40, 22, 4},
        {400, 146, 92, 20},
        {800, 232, 184, 64},
        {1000, 255, 242, 176}});
  Fill(p, 152, 167,
       {{0, 18, 22, 8}, {550, 90, 102, 40}, {1000, 186, 198, 116}});
  Fill(p, 168, 183,
       {{0, 22, 6, 34}, {550, 104, 42, 152}, {1000, 214, 156, 255}});
  Fill(p, 184, 191, {{0, 42, 16, 8}, {1000, 208, 104, 52}});
  Fill(p, 192, 207, {{0, 4, 6, 24}, {600, 44, 58, 112}, {1000, 112, 132, 190}});
  Fill(p, 208, 223,
       {{0, 40, 26, 0}, {600, 200, 140, 20}, {1000, 255, 234, 130}});
  Fill(p, 224, 254,
       {{0, 18, 10, 10},
        {200, 84, 18, 8},
        {420, 170, 40, 10},
        {640, 236, 112, 20},
        {840, 255, 204, 72},
        {1000, 255, 255, 232}});
  p[3 * 255 + 0] = 255;
  p[3 * 255 + 1] = 236;
  p[3 * 255 + 2] = 0;
  return p;
}

int RampColour(const Ramp& r, int step) {
  // Step 20 of a run 16..31 gives 36, which is pulled back to 31.
  int c = r.first + step;
  if (c < r.first)
    c = r.first;
  if (c > r.last)
    c = r.last;
  return c;
}

// Sculpt passes brightness that can leave 0..1, hence the limits. In run 1..15, 0.95 gives 1 +
// int(13.8) = 14.
int RampAt(const Ramp& r, float f) {
  if (f < 0)
    f = 0;
  if (f > 1)
    f = 1;
  // f lies in 0..1 here, so adding a half rounds to the nearest step.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return r.first + static_cast<int>(f * (r.last - r.first) + 0.5f);
}

// The reference points into the constant kRamps table, so callers may keep its address.
const Ramp& RampNamed(const char* name) {
  for (const Ramp& r : kRamps)
    if (std::strcmp(r.name, name) == 0)
      return r;
  throw std::logic_error(std::string("no colour ramp named ") + name);
}

}  // namespace art
