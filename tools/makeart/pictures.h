// The picture files of the game, each a 320 x 200 picture in the shared
// palette, laid out at the rectangles that start-up cuts them from.
#pragma once

#include "canvas.h"
#include "font.h"

namespace art {

Canvas MakeExplosionSheet();                   // "xpld.pcx"
Canvas MakeTextureSheet();                     // "FONTS.PCX"
Canvas MakeCraftSheet();                       // "STFG1.PCX"
Canvas MakeCockpit(const FontBytes& font);     // "DISPLAY.PCX"
Canvas MakeMainMenu(const FontBytes& font);    // "MAINMENU.PCX"
Canvas MakeHelpScreen(const FontBytes& font);  // "HELPSCRN.PCX"

// The player's defender filling a size x size square, colour 0 around it:
// the desktop icon.
Canvas MakeIconCraft(int size);

}  // namespace art
