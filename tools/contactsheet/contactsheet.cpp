// contactsheet: draws the game's pictures, font and ship shapes with the
// game's own kit and banks, headless, and writes them as PNG sheets for the
// documentation.
//   contactsheet GAMEDATA_DIR OUT_DIR
// The sheets are composed 320 x 200 at a time on layer 1, as the game draws,
// and pasted together.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/png_out.h"
#include "core/banks.h"
#include "core/codes.h"
#include "core/fatal.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "sound_sheet.h"

namespace {

constexpr int kBackdrop = 192;  // darkest navy: shows the craft's outlines

// Colour indexes row by row, one byte a pixel. The palette is not part of a sheet; it is supplied
// when Save writes the PNG.
struct Sheet {
  int w, h;
  std::vector<uint8_t> px;
};

// Calls draw(dx, dy) once for each 320 x 200 piece of a w x h sheet with
// layer 1 cleared to the backdrop; draw adds (dx, dy) to every position.
Sheet Compose(int w, int h, const std::function<void(int, int)>& draw) {
  Sheet s{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), 0)};
  for (int ty = 0; ty < h; ty += ScreenH) {
    for (int tx = 0; tx < w; tx += ScreenW) {
      DrawBox(Layers::Compose, 0, 0, ScreenW - 1, ScreenH - 1, kBackdrop);
      // A 640 x 200 sheet runs draw twice, with (0, 0) and then (-320, 0), so sheet column 330
      // lands on layer column 10 in the second pass. Draw has to produce the same whole scene on
      // each call, and positions outside the layer are normal.
      draw(-tx, -ty);
      const Layer& layer = Kit().layers[Layers::Compose];
      // The last piece may overhang the sheet: with h = 250 the second piece starts at row 200 and
      // only its first 50 rows are copied.
      for (int y = 0; y < ScreenH && ty + y < h; ++y)
        for (int x = 0; x < ScreenW && tx + x < w; ++x)
          s.px[static_cast<size_t>((ty + y) * w + tx + x)] =
              layer[static_cast<size_t>(y * ScreenW + x)];
    }
  }
  return s;
}

void Save(const std::string& path, const Sheet& s, const Palette& pal,
          int scale) {
  art::WritePng(path, s.w, s.h, s.px, pal.data(), scale);
  std::printf("%s\n", path.c_str());
}

void Label(const World& w, int texture, const std::string& text, int x, int y) {
  // The texture is kit state that the next DrawText picks up, so the two calls belong together.
  // Textures start 35 apart in the bank: number 4 starts at 140.
  SetTextTexture(w.TextTextures, 35 * texture);
  DrawText(Layers::Compose, text, x, y, 71, TextTextured);
}

// Craft picture k centred at (cx, cy), as the game turns and scales them.
void Craft(const World& w, int k, int cx, int cy, int heading, int zoom) {
  // The position passed on is a corner, 34 pixels left of and above the centre. Dividing by 1.406
  // turns degrees into steps of which about 256 make a full circle: 45 degrees becomes 32, 300
  // becomes 213.
  SpriteRotDraw(Layers::Compose, cx - 34, cy - 34, w.ShipSprites,
                w.ShipSpriteOfs[k],
                static_cast<int>(RoundHalfEven(heading / 1.406)), zoom);
}

Sheet CraftSheet(const World& w) {
  return Compose(320, 250, [&](int dx, int dy) {
    for (int k = 1; k <= 8; ++k) {
      // Pictures 5 to 8 go under 1 to 4. Only the first row takes class labels, because k matches
      // the class number only up to 4; class 5 is already a capital ship.
      int col = (k - 1) % 4, row = (k - 1) / 4;
      Craft(w, k, dx + 44 + 77 * col, dy + 44 + 80 * row, 0, 100);
      if (row == 0)
        Label(w, 4, ShipClasses[k].label, dx + 32 + 77 * col, dy + 4);
    }
    // Headings in steps of 45 degrees, and the 30% zoom of a wide view.
    for (int i = 0; i < 8; ++i) {
      // The picture number runs from 1 to 8 as i goes from 0 to 7. The row below is one picture
      // ahead and wraps from 8 to 1, so no column shows the same picture twice.
      Craft(w, 1 + i % 4 + 4 * (i / 4), dx + 20 + 40 * i, dy + 200, 45 * i, 30);
      Craft(w, 1 + (i + 1) % 8, dx + 20 + 40 * i, dy + 232, 45 * i, 50);
    }
    Label(w, 2, "ZOOM 30 AND 50, TURNED", dx + 70, dy + 174);
  });
}

Sheet CapitalSheet(const World& w) {
  struct Place {
    int x, y;
  };
  // Centres placed by hand on the 960 x 560 sheet; shape s uses entry s - 1.
  const Place big[6] = {{70, 130},  {200, 140}, {330, 140},
                        {590, 220}, {850, 110}, {850, 330}};
  return Compose(960, 560, [&](int dx, int dy) {
    for (int s = 1; s <= 6; ++s) {
      DrawShape(w, dx + big[s - 1].x, dy + big[s - 1].y, 1.0f, 0, s);
      // The label moves left by 4 pixels a character, which centres text whose characters are 8
      // apart: ten letters start 40 left of the centre. Shape s belongs to class s + 4, so shape 4
      // is type 8, the longest model, and its label goes 205 below the centre instead of 100 or
      // 80.
      int len = static_cast<int>(std::string(ShipClasses[s + 4].label).size());
      Label(w, 4, ShipClasses[s + 4].label, dx + big[s - 1].x - 4 * len,
            dy + big[s - 1].y +
                (s == 4   ? 205
                 : s >= 5 ? 80
                          : 100));
      // As seen at the widest zoom of a mission.
      DrawShape(w, dx + 60 + 150 * (s - 1), dy + 500, 0.3f, 0, s);
      // The turned copy stands 60 pixels to the right of the upright one, or 75 for the wide shape
      // 4.
      DrawShape(w, dx + (s == 4 ? 135 : 120) + 150 * (s - 1), dy + 500, 0.3f,
                60 * s, s);
    }
    Label(w, 2, "ZOOM 1", dx + 8, dy + 8);
    Label(w, 2, "ZOOM 0.3", dx + 8, dy + 445);
  });
}

Sheet ExplosionSheet(const World& w) {
  return Compose(600, 150, [&](int dx, int dy) {
    for (int k = 1; k <= 10; ++k) {
      // The ten pictures stand 59 pixels apart, so the last one starts at x = 537 on the 600-pixel
      // sheet.
      int x = dx + 6 + 59 * (k - 1);
      SpriteRotDraw(Layers::Compose, x, dy + 14, w.BoomSprites,
                    w.BoomSpriteOfs[k], 0, 100);
      Label(w, 4, NumText(k), x + 14, dy + 2);
      // A burst of five at 30% zoom, as a destroyed fighter shows far out.
      for (int b = 0; b < 3; ++b)
        SpriteRotDraw(Layers::Compose, x + 8 * b - 8, dy + 95 + 6 * (b % 2),
                      w.BoomSprites, w.BoomSpriteOfs[k], 0, 40);
    }
  });
}

// One cockpit frame laid out as the flight display draws it, with the given
// target: a craft (type 1..4) or a capital ship (5..10).
void Cockpit(World& w, int dx, int dy, int type, int alleg, int health,
             const std::string& name, const std::string& cargo) {
  const int starColour[4] = {0, 130, 124, 118};
  // Multiplying and wrapping scatters the stars without a random generator, so they fall in the
  // same places in each pass of Compose and join up across pieces. Star 4 lands at (68, 44) with z
  // = 2. Since z runs from 1 to 3, entry 0 of starColour is not read.
  for (int i = 1; i <= 40; ++i) {
    int z = 1 + i % 3;
    DrawPixel(Layers::Compose, dx + (i * 97) % 320, dy + (i * 61) % 200,
              starColour[z]);
  }
  const ShipClass& cls = ShipClasses[type];
  // An alleg above 2 moves on to the second set of craft pictures. Capital ships are drawn from
  // cls.shape instead and do not use this number.
  int target = cls.craftPicture + (alleg > 2 ? OtherSidePictures : 0);
  if (type <= LastSmallCraft) {
    Craft(w, target, dx + 230, dy + 150, 300, 100);
  } else {
    DrawShape(w, dx + 250, dy + 150, 1.0f, 300, cls.shape);
  }
  SpriteRotDraw(Layers::Compose, dx + 210, dy + 120, w.BoomSprites,
                w.BoomSpriteOfs[6], 0, 100);
  DrawLine(Layers::Compose, dx + 150, dy + 80, dx + 147, dy + 76, 51);
  DrawLine(Layers::Compose, dx + 140, dy + 60, dx + 138, dy + 56, 91);
  Craft(w, w.PlayerClass, dx + 160, dy + 100, 20, 100);
  // The panel must be grabbed into w.HudSprites before the two draws below, which both read it
  // back from offset 1. The second draw turns it by 128 steps, half a circle, to serve the
  // opposite corner.
  SpriteGrab(Layers::Cockpit, 1, 1, 100, 100, w.HudSprites, 1);
  SpriteRotDraw(Layers::Compose, dx - 24, dy + 105, w.HudSprites, 1, 0, 100);
  SpriteRotDraw(Layers::Compose, dx + 230, dy - 60, w.HudSprites, 1, 128, 100);
  int speed = 44, shield = 80, hull = 38;
  Label(w, 3, NumText(speed), dx + 280, dy + 19);
  // Each gauge is a triangle whose tip moves right with the reading: speed 44 / 3 gives a length
  // of 14, shield 80 / 2 gives 40 and hull 38 / 2 gives 19.
  DrawShadedTri(Layers::Compose, dx + 260, dy + 18, 91, dx + 260, dy + 22, 81,
                dx + 260 + speed / 3, dy + 20, 76);
  DrawShadedTri(Layers::Compose, dx + 256, dy + 11, 71, dx + 256, dy + 15, 61,
                dx + 256 + shield / 2, dy + 13, 56);
  DrawShadedTri(Layers::Compose, dx + 255, dy + 3, 51, dx + 255, dy + 7, 41,
                dx + 255 + hull / 2, dy + 5, 36);
  if (type <= LastSmallCraft) {
    SpriteRotDraw(Layers::Compose, dx - 10, dy + 125, w.ShipSprites,
                  w.ShipSpriteOfs[target], 30, 80);
  } else {
    DrawShape(w, dx + 25, dy + 160, cls.previewScale, 40, cls.shape);
  }
  int texture = alleg == 1 ? 4 : alleg == 2 ? 2 : 1;
  Label(w, texture, cls.label, dx + cls.labelX, dy + 115);
  int full = cls.fullHull;
  // Scales the hull bar so that full health is 50 pixels long, from x = 5 to x = 55. With a full
  // hull of 100 and health 70, s is 2 and the tip lies at 40.
  float s = full / 50.0f;
  int tip = static_cast<int>(RoundHalfEven(health / s + 5));
  // The bar changes colour at a tenth of the full hull, but the text below changes already at a
  // fifth. Health 15 of 100 therefore shows the ordinary bar together with HULL DMG.
  if (health > RoundHalfEven(full / 10.0))
    DrawShadedTri(Layers::Compose, dx + 5, dy + 186, 91, dx + 5, dy + 190, 81,
                  dx + tip, dy + 188, 86);
  else
    DrawShadedTri(Layers::Compose, dx + 5, dy + 186, 51, dx + 5, dy + 190, 41,
                  dx + tip, dy + 188, 46);
  Label(w, 2, cargo, dx + 19 - static_cast<int>(cargo.size()), dy + 180);
  if (health > RoundHalfEven(full / 5.0))
    Label(w, 4, "OK", dx + 25, dy + 130);
  else
    Label(w, 1, "HULL DMG", dx + 3, dy + 130);
  Label(w, texture, name, dx + 3, dy + 123);
  SetTextTexture(w.TextTextures, 35 * 2);
  DrawText(Layers::Compose, "ENEMY FIGHTERS INBOUND", dx + 80, dy + 190, 91,
           TextTexturedItalic);
  int b = 118;  // bearing of the target from the centre
  // The marker sits on a circle of radius 50 round (140, 80). The cosine is subtracted because y
  // grows downwards, so bearing 0 is at the top. Bearing 118 gives about (184, 103), and the
  // marker itself is turned by 84 steps.
  SpriteRotDraw(Layers::Compose,
                dx + static_cast<int>(RoundHalfEven(50 * w.SinTab[b] + 140)),
                dy + static_cast<int>(RoundHalfEven(80 - w.CosTab[b] * 50)),
                w.CursorSprites, 1, static_cast<int>(RoundHalfEven(b / 1.406)),
                50);
}

Sheet CockpitSheet(World& w) {
  return Compose(640, 200, [&](int dx, int dy) {
    // Type 3 takes the small-craft branches of Cockpit and type 6 the capital-ship ones, so the
    // two frames together show both layouts.
    Cockpit(w, dx, dy, 3, 2, 70, "RAIDER 2", "NONE");
    Cockpit(w, dx + 320, dy, 6, 3, 30, "VALIANT", "FUEL");
  });
}

Sheet FontSheet(World& w) {
  return Compose(320, 200, [&](int dx, int dy) {
    for (int c = 0; c < 104; ++c) {
      // Cells 0 to 3 show codes 24 to 27, cells 4 to 7 stay blank, and cells 8 to 103 show codes
      // 32 to 127. Cell 41 is code 65, the letter A, in column 15 of the second row.
      int code = c < 8 ? 24 + c % 4 : 32 + c - 8;
      if (c >= 4 && c < 8)
        continue;
      std::string one(1, static_cast<char>(code));
      DrawText(Layers::Compose, one, dx + 8 + 12 * (c % 26),
               dy + 6 + 10 * (c / 26), 15, TextPlain);
    }
    const char* names[5] = {"TEXTURE 0 UNUSED", "TEXTURE 1 HIGHLIGHT",
                            "TEXTURE 2 INFORMATION", "TEXTURE 3 SPEED 60",
                            "TEXTURE 4 LABELS AT REST"};
    for (int k = 0; k < 5; ++k)
      Label(w, k, names[k], dx + 8, dy + 54 + 10 * k);
    SetTextTexture(w.TextTextures, 35 * 2);
    DrawText(Layers::Compose, "ITALIC MESSAGE LINE", dx + 8, dy + 106, 91,
             TextTexturedItalic);
    DrawText(Layers::Compose, "PLAIN 51 - M1 M2 M3", dx + 8, dy + 118, 51,
             TextPlain);
    DrawText(Layers::Compose, "PLAIN 255 - 12  7  31", dx + 8, dy + 128, 255,
             TextPlain);
    DrawText(Layers::Compose, "The quick brown fox jumps over", dx + 8,
             dy + 142, 15, TextPlain);
    DrawText(Layers::Compose, "the lazy dog: 0123456789 (ok?)", dx + 8,
             dy + 152, 15, TextPlain);
    const char* lines[4] = {"LINES SIX PIXELS APART", "IN THE BRIEFING AND",
                            "THE MENU INFORMATION", "NEVER TOUCH."};
    for (int i = 0; i < 4; ++i)
      Label(w, 4, lines[i], dx + 8, dy + 166 + 6 * i);
  });
}

// The main menu with the HELP page open and a label under the pointer, and
// the briefing window, drawn over their pictures as the screens draw them.
Sheet ScreenSheet(World& w) {
  return Compose(640, 200, [&](int dx, int dy) {
    LoadImage(Layers::Background, "MAINMENU.PCX", w.Pal);
    const Layer& menu = Kit().layers[Layers::Background];
    for (int y = 0; y < ScreenH; ++y)
      for (int x = 0; x < ScreenW; ++x) {
        int c = menu[static_cast<size_t>(y * ScreenW + x)];
        // One picture backs both halves, the menu on the left and the briefing 320 pixels to the
        // right. In each of the two passes one of the copies falls wholly outside the layer.
        DrawPixel(Layers::Compose, dx + x, dy + y, c);
        DrawPixel(Layers::Compose, dx + 320 + x, dy + y, c);
      }
    const char* labels[7] = {"NEW GAME", "LOAD GAME", "  HELP", "SHIP INFO",
                             " OPTIONS", " EDITOR",   "  QUIT"};
    const int lx[7] = {30, 27, 30, 30, 30, 32, 30};
    for (int i = 0; i < 7; ++i)
      Label(w, i == 2 ? 1 : 4, labels[i], dx + lx[i], dy + 30 + 15 * i);
    Label(w, 4, "ABOUT THIS GAME", dx + 130, dy + 30);
    Label(w, 1, "HOW TO PLAY", dx + 130, dy + 45);
    Label(w, 4, "KEYBOARD SETTINGS", dx + 130, dy + 60);
    const char* info[6] = {
        "TO COMPLETE A MISSION,",     "READ THE BRIEFING AND",
        "COMPLETE ALL THE",           "OBJECTIVES.",
        "CLICK FOR MORE INFORMATION", "READ ZORVDOC.TXT FOR HELP"};
    for (int i = 0; i < 6; ++i)
      Label(w, 2, info[i], dx + 130, dy + 120 + 6 * i);
    // The pointer is at y = 47, on the HOW TO PLAY line at 45, which is why that label has texture
    // 1. A turn of 224 steps is about 315 degrees. The briefing pointer at y = 93 lies on START,
    // at 90, in the same way.
    SpriteRotDraw(Layers::Compose, dx + 180 - 6, dy + 47 - 6, w.CursorSprites,
                  1, 224, 100);
    // The briefing.
    const char* buttons[5] = {" BRIEFING", " BACKROUND", "OBJECTIVES", "  BACK",
                              "  START"};
    const int bx[5] = {30, 27, 30, 30, 27};
    for (int i = 0; i < 5; ++i)
      Label(w, i == 4 ? 1 : 4, buttons[i], dx + 320 + bx[i], dy + 30 + 15 * i);
    // Codes 24 and 25 are control characters, so each string is built from its number as a single
    // character.
    Label(w, 2, std::string(1, 24), dx + 320 + 292, dy + 20);
    Label(w, 2, std::string(1, 25), dx + 320 + 292, dy + 80);
    const char* brief[8] = {"PILOT,",
                            "A CONVOY OF THREE",
                            "FREIGHTERS LEAVES THE",
                            "YARDS AT DAWN. RAIDERS",
                            "HAVE BEEN SEEN NEAR",
                            "THE ROUTE. FLY ESCORT",
                            "AND SEE THE CONVOY",
                            "SAFELY OUT OF THE AREA."};
    for (int i = 0; i < 8; ++i)
      Label(w, 4, brief[i], dx + 320 + 120, dy + 30 + 6 * i);
    SpriteRotDraw(Layers::Compose, dx + 320 + 60 - 6, dy + 93 - 6,
                  w.CursorSprites, 1, 224, 100);
  });
}

// Every picture file as it stands, three to a row.
Sheet PictureSheet() {
  const char* files[6] = {"xpld.pcx",    "FONTS.PCX",    "STFG1.PCX",
                          "DISPLAY.PCX", "MAINMENU.PCX", "HELPSCRN.PCX"};
  Sheet s{960, 400, std::vector<uint8_t>(960 * 400, 0)};
  // Receives the palette of each file as it loads and is then dropped: the six pictures share one
  // PNG and are all shown in the palette main gives to Save.
  Palette pal{};
  for (int i = 0; i < 6; ++i) {
    LoadImage(Layers::Spare, files[i], pal);
    const Layer& layer = Kit().layers[Layers::Spare];
    // Picture 4 goes to (320, 200), the middle of the second row.
    int ox = 320 * (i % 3), oy = 200 * (i / 3);
    for (int y = 0; y < ScreenH; ++y)
      for (int x = 0; x < ScreenW; ++x)
        s.px[static_cast<size_t>((oy + y) * 960 + ox + x)] =
            layer[static_cast<size_t>(y * ScreenW + x)];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contactsheet GAMEDATA_DIR OUT_DIR\n");
    return 2;
  }
  try {
    // Made absolute before the working directory changes below; otherwise a relative OUT_DIR would
    // be looked up inside GAMEDATA_DIR.
    std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out);
    // From here on the pictures, the font and the sounds are opened by bare file name.
    std::filesystem::current_path(argv[1]);
    // Static storage keeps the World off the stack.
    static World w;
    InitWorld(w);
    KitReset();
    if (GfxInit(4, 2) != 0)
      throw std::runtime_error("the kit did not start");
    // The font, sprite banks and shapes have to be loaded before the first sheet that uses them;
    // the sheet functions only read them from the kit and w.
    LoadFont("BOX.FNT");
    BuildSpriteBanks(w);
    LoadShapes(w);
    // A copy, so that ScreenSheet loading its picture with w.Pal cannot change the colours of the
    // sheets saved after it.
    Palette pal = w.Pal;
    Save((out / "pictures.png").string(), PictureSheet(), pal, 2);
    Save((out / "craft.png").string(), CraftSheet(w), pal, 2);
    Save((out / "capital-ships.png").string(), CapitalSheet(w), pal, 1);
    Save((out / "explosions.png").string(), ExplosionSheet(w), pal, 2);
    Save((out / "cockpit.png").string(), CockpitSheet(w), pal, 2);
    Save((out / "font.png").string(), FontSheet(w), pal, 3);
    Save((out / "screens.png").string(), ScreenSheet(w), pal, 2);
    // This sheet is 640 x 400, so Compose calls DrawSoundSheet four times, and each call reads the
    // WAV files again.
    Save((out / "sounds.png").string(),
         Compose(SoundSheetW, SoundSheetH, DrawSoundSheet), pal, 1);
  } catch (const FatalError& e) {
    // FatalError carries its text in a member, so it has a handler of its own beside the one that
    // uses what().
    std::fprintf(stderr, "contactsheet: %s\n", e.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contactsheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
