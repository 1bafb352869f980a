// "MAINMENU.PCX" (behind the main menu and the briefing) and "HELPSCRN.PCX"
// (the full help screen).
#include <algorithm>
#include <cmath>
#include <string>

#include "noise.h"
#include "palette.h"
#include "pictures.h"

namespace art {
namespace {

// Deep space: a faint nebula and scattered stars.
void Space(Canvas& c, uint32_t seed) {
  const Ramp& navy = RampNamed("navy");
  const Ramp& purple = RampNamed("purple");
  const Ramp& star = RampNamed("star");
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float n = Fractal(fx / 70, fy / 50, seed);
      float m = Fractal(fx / 40 + 5, fy / 30 + 5, seed + 9);
      int colour = 0;
      if (n > 0.5f)
        colour = RampAt(navy, (n - 0.5f) * 0.9f);
      if (m > 0.62f && n > 0.45f)
        colour = RampAt(purple, (m - 0.62f) * 1.1f);
      uint32_t h = Hash(x, y, seed + 77) % 1000;
      if (h < 4)
        colour = RampAt(star, 0.25f + 0.25f * static_cast<float>(h));
      c.Put(x, y, colour);
    }
  }
}

// A bevelled metal frame around a dark glass face.
void Window(Canvas& c, int x1, int y1, int x2, int y2) {
  const Ramp& metal = RampNamed("panel");
  c.Box(x1, y1, x2, y2, RampColour(metal, 1));
  c.Frame(x1, y1, x2, y2, RampColour(metal, 9));
  c.Frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, RampColour(metal, 6));
  c.Line(x1, y1, x2, y1, RampColour(metal, 13));
  c.Line(x1, y1, x1, y2, RampColour(metal, 12));
  c.Frame(x1 + 2, y1 + 2, x2 - 2, y2 - 2, RampColour(metal, 0));
  // Bright corner studs.
  for (int x : {x1 + 1, x2 - 1})
    for (int y : {y1 + 1, y2 - 1})
      c.Put(x, y, RampColour(metal, 15));
}

// A slightly raised plate behind one menu label.
void Plate(Canvas& c, int x1, int y1, int x2, int y2) {
  const Ramp& metal = RampNamed("panel");
  c.Box(x1, y1, x2, y2, RampColour(metal, 3));
  c.Line(x1, y1, x2, y1, RampColour(metal, 7));
  c.Line(x1, y2, x2, y2, RampColour(metal, 0));
  c.Line(x2, y1, x2, y2, RampColour(metal, 1));
}

// Text enlarged `scale` times, shaded top to bottom along a ramp, with a
// dark drop shadow.
void BigText(Canvas& c, const FontBytes& font, int x, int y, int scale,
             const std::string& text, const Ramp& ramp) {
  for (int pass = 0; pass < 2; ++pass) {
    int ox = x + (pass == 0 ? 2 : 0), oy = y + (pass == 0 ? 2 : 0);
    for (unsigned char ch : text) {
      for (int row = 0; row < 8; ++row) {
        uint8_t bits = font[8 * ch + row];
        for (int col = 0; col < 8; ++col) {
          if (!(bits & (0x80 >> col)))
            continue;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) {
              int py = row * scale + sy;
              float f = 1.0f - static_cast<float>(py) / (5.0f * scale) * 0.75f;
              if (sy == 0 && row > 0 &&
                  !(font[8 * ch + row - 1] & (0x80 >> col)))
                f = 1.0f;  // lit upper edges
              int colour = pass == 0 ? 1 : RampAt(ramp, f);
              c.Put(ox + col * scale + sx, oy + py, colour);
            }
          }
        }
      }
      ox += GlyphAdvance(font) * scale;
    }
  }
}

GlyphColour Solid(int colour) {
  return [colour](int, int) { return colour; };
}

}  // namespace

Canvas MakeMainMenu(const FontBytes& font) {
  Canvas c;
  Space(c, 3);
  // The button column: labels at x 27..109 (the briefing's are the longest),
  // rows at y 30, 45, ... 120.
  Window(c, 14, 22, 111, 136);
  for (int row = 0; row < 7; ++row) {
    int y = 30 + 15 * row;
    Plate(c, 19, y - 3, 107, y + 7);
  }
  // The page (entries from x 130, y 30..65), mission list (title at
  // (120, 20), labels at y 40) and briefing window (lines at x 120,
  // y 30..77; arrows at (292, 20) and (292, 80)).
  Window(c, 114, 12, 310, 92);
  // The information area: lines at x 130, y 120..161.
  Window(c, 122, 112, 318, 168);
  // The title below the buttons.
  BigText(c, font, 18, 150, 3, "ZORV", RampNamed("gold"));
  DrawShadowed(c, font, 14, 176, "SPACE COMBAT",
               Solid(RampAt(RampNamed("blue"), 0.85f)), 1);
  const Ramp& flame = RampNamed("flame");
  for (int x = 14; x < 110; ++x)
    c.Put(x, 171, RampAt(flame, 0.9f - std::abs(x - 62) / 60.0f));
  return c;
}

Canvas MakeHelpScreen(const FontBytes& font) {
  Canvas c;
  Space(c, 5);
  Window(c, 4, 4, 315, 195);
  const Ramp& gold = RampNamed("gold");
  int heading = RampAt(RampNamed("amber"), 0.95f);
  int key = RampAt(RampNamed("blue"), 0.95f);
  int body = RampAt(RampNamed("hull"), 0.9f);
  BigText(c, font, 60, 10, 2, "HOW TO PLAY", gold);
  struct KeyLine {
    const char* key;
    const char* action;
  };
  const KeyLine keys[] = {
      {"UP", "ACCELERATE"},           {"DOWN", "DECELERATE"},
      {"LEFT/RIGHT", "TURN"},         {"ALT", "FIRE THE GUNS"},
      {"CTRL", "FIRE A TORPEDO"},     {"- AND =", "CHANGE TARGET"},
      {"L.SHIFT+R", "STATUS REPORT"}, {"ESC", "ABANDON THE MISSION"},
  };
  int y = 30;
  DrawShadowed(c, font, 14, y, "KEYS", Solid(heading), 1);
  y += 9;
  for (const KeyLine& k : keys) {
    DrawShadowed(c, font, 22, y, k.key, Solid(key), 1);
    int dots = 22 + TextWidth(font, k.key) + 3;
    for (int x = dots; x < 116; x += 4)
      c.Put(x, y + 4, RampColour(RampNamed("panel"), 9));
    DrawShadowed(c, font, 120, y, k.action, Solid(body), 1);
    y += 8;
  }
  y += 5;
  DrawShadowed(c, font, 14, y, "WINNING A MISSION", Solid(heading), 1);
  y += 9;
  const char* win[] = {
      "READ THE BRIEFING. ITS OBJECTIVES",
      "NAME THE SHIPS TO DESTROY AND THE",
      "SHIPS TO SEE OFF THE AREA.",
      "WHEN EVERY OBJECTIVE IS MET THE",
      "MISSION IS COMPLETE AND THE NEXT",
      "MISSION OF THE CAMPAIGN OPENS.",
      "THE LOWER PANEL SHOWS YOUR TARGET,",
      "THE UPPER ONE HULL, SHIELD, SPEED.",
  };
  for (const char* line : win) {
    DrawShadowed(c, font, 22, y, line, Solid(body), 1);
    y += 8;
  }
  DrawShadowed(c, font, 100, 184, "CLICK TO RETURN",
               Solid(RampAt(RampNamed("green"), 0.95f)), 1);
  return c;
}

}  // namespace art
