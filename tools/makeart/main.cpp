// makeart: writes the game's pictures and font into a directory.
//   makeart OUTDIR             the picture files and "BOX.FNT"
//   makeart OUTDIR --preview   also a PNG of each picture, enlarged
//   makeart --shapes FILE      the ship-shape text (kept in data/)
//   makeart --icons DIR        the desktop icons, DIR/zorv-N.png
#include <cstdio>
#include <exception>
#include <string>

#include "../common/png_out.h"
#include "capital_ships.h"
#include "files.h"
#include "font.h"
#include "icons.h"
#include "palette.h"
#include "pictures.h"

// Returns 0 on success, 1 when an exception stopped the work, with its message on stderr, and 2
// when no argument was given.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: makeart OUTDIR [--preview]\n");
    return 2;
  }
  // The two modes that take a path come first and return on their own, so neither draws the game's
  // pictures.
  if (std::string(argv[1]) == "--shapes" && argc > 2) {
    try {
      std::string text = art::MakeShapeText();
      art::WriteFileAtomically(argv[2],
                               std::vector<uint8_t>(text.begin(), text.end()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "makeart: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (std::string(argv[1]) == "--icons" && argc > 2) {
    try {
      art::WriteIcons(argv[2], art::MakePalette());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "makeart: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  std::string dir = argv[1];
  // The switch counts only as the second argument; any other word there is ignored.
  bool preview = argc > 2 && std::string(argv[2]) == "--preview";
  try {
    art::PaletteBytes pal = art::MakePalette();
    art::FontBytes font = art::MakeFont();
    struct Out {
      const char* name;
      art::Canvas picture;
    };
    // All the pictures are drawn before the first is written, so an exception while drawing leaves
    // the directory as it was. One thrown later leaves the files already written in place.
    Out pictures[] = {
        {"xpld.pcx", art::MakeExplosionSheet()},
        {"FONTS.PCX", art::MakeTextureSheet()},
        {"STFG1.PCX", art::MakeCraftSheet()},
        {"DISPLAY.PCX", art::MakeCockpit(font)},
        {"MAINMENU.PCX", art::MakeMainMenu(font)},
        {"HELPSCRN.PCX", art::MakeHelpScreen(font)},
    };
    for (const Out& o : pictures) {
      // The canvases hold colour indices, and each file carries its own copy of the same palette.
      art::WriteFileAtomically(dir + "/" + o.name,
                               art::EncodePcx(o.picture, pal));
      // The suffix is added to the full name, as in DISPLAY.PCX.png, so a preview never replaces
      // its picture.
      if (preview)
        art::WritePng(dir + "/" + o.name + ".png", o.picture.w, o.picture.h,
                      o.picture.px, pal.data(), 3);
    }
    // The font goes out as its bare 2048 bytes, with no header.
    art::WriteFileAtomically(dir + "/BOX.FNT",
                             std::vector<uint8_t>(font.begin(), font.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makeart: %s\n", e.what());
    return 1;
  }
  return 0;
}
