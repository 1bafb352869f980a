// The main menu: seven buttons, the page of the last one clicked and an
// information area below it.
#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "frontend/screen_text.h"
#include "platform/kit.h"

namespace {

// The EDITOR label starts a pixel right of its area.
const Button menuButtons[] = {
    {"NEW GAME", 30, 30, LabelColour, {30, 30, 90, 40}, 1},
    {"LOAD GAME", 27, 45, LabelColour, {27, 45, 90, 55}, 2},
    {"  HELP", 30, 60, LabelColour, {30, 60, 90, 70}, 3},
    {"SHIP INFO", 30, 75, LabelColour, {30, 75, 90, 85}, 4},
    {" OPTIONS", 30, 90, LabelColour, {30, 90, 90, 100}, 5},
    {" EDITOR", 32, 105, LabelColour, {30, 105, 90, 115}, MenuChoice::Editor},
    {"  QUIT", 30, 120, LabelColour, {30, 120, 90, 130}, MenuChoice::Quit},
};

struct InfoText {
  int16_t page, item;
  const char* lines[8];  // ends at the first null
};

const InfoText infoTexts[] = {
    {0, 1, {"OPENS NEW GAME MENU"}},
    {0, 2, {"OPENS LOAD GAME MENU", "NOT AVAILABLE IN DEMO"}},
    {0, 3, {"OPENS HELP MENU"}},
    {0, 4, {"OPENS SHIP INFO MENU", "NOT AVAILABLE IN DEMO"}},
    {0, 5, {"OPENS OPTION MENU", "NO ACTIVE OPTIONS IN DEMO"}},
    {0, 6, {"ENTERS MISSION EDITOR"}},
    {0, 7, {"EXITS THE GAME"}},
    {1, 1, {"STARTS CAMPAIGN ONE"}},
    {3,
     1,
     {"THIS GAME IS A SPACE", "SHOOTER/SIMULATOR.", "PROGRAMMED BY QUILLFERN",
      "WITH DIRECTQB BY DORVAN", "KESSRIN."}},
    {3,
     2,
     {"TO COMPLETE A MISSION,", "READ THE BRIEFING AND", "COMPLETE ALL THE",
      "OBJECTIVES.", "CLICK FOR MORE INFORMATION",
      "READ ZORVDOC.TXT FOR HELP"}},
    {3,
     3,
     {"UP - ACCELERATE", "DOWN - DECCELERATE", "LEFT - TURN LEFT",
      "RIGHT - TURN RIGHT", "ALT - FIRES CURRENT WEAPON",
      "- AND + - CHANGES TARGET", "CTRL FIRES A TORPEDO"}},
    {5, 1, {"OPTIONS NOT ACTIVE"}},
    {5, 2, {"OPTIONS NOT ACTIVE"}},
};

// The full-screen help picture stays until the button that opened it has
// been let go and pressed again. The wait reads the button directly, through
// the kit's waiting pass, while the rest of the frame keeps its polled
// pointer position.
void ShowHelpPicture(World& w) {
  w.SubItem =
      static_cast<int16_t>(LoadImage(Layers::Compose, "HELPSCRN.PCX", w.Pal));
  LayerCopy(Layers::Compose, Layers::Screen);
  MouseMove(5, 5);
  w.CurrentScreen = Screen::HelpPicture;
  do {
    KitWait();
    w.MouseLv = static_cast<int16_t>(MouseLeft());
  } while (w.MouseLv != 0);
  do {
    KitWait();
    w.MouseLv = static_cast<int16_t>(MouseLeft());
  } while (w.MouseLv == 0);
  w.CurrentScreen = Screen::MainMenu;
}

}  // namespace

void DrawMenuInfo(World& w, int16_t item, int16_t page) {
  UseTexture(w, TextureInfo);
  for (const InfoText& info : infoTexts) {
    if (info.page != page || info.item != item)
      continue;
    int y = 120;
    for (const char* line : info.lines) {
      if (!line)
        break;
      DrawText(Layers::Compose, line, 130, y, LabelColour, TextTextured);
      y += 6;
    }
  }
}

int16_t RunMainMenu(World& w) {
  LoadImage(Layers::Background, "MAINMENU.PCX", w.Pal);
  SetPalette(w.Pal);
  w.CurrentScreen = Screen::MainMenu;
  w.MenuPage = 0;
  w.MenuHover = 0;
  w.SubItem = 0;
  for (;;) {
    LayerCopy(Layers::Background, Layers::Compose);
    PollMouse(w);
    DrawButtons(w, menuButtons);
    // The pick was made in the frame before; this one is never shown.
    if (w.MissionPicked != 0 && w.MenuPage > 10) {
      w.MissionPicked = 0;
      return MenuChoice::MissionPicked;
    }
    w.SubItem = DrawSubPage(w, w.MenuPage);
    if (w.SubItem == 1 && w.MenuPage == 1 && w.MouseLv != 0)
      w.MenuPage = MissionListPage;
    if (w.SubItem == 2 && w.MenuPage == 3 && w.MouseLv != 0)
      ShowHelpPicture(w);
    // The button found under the pointer in the frame before: this area is
    // drawn before this frame's hit test.
    if (w.MenuHover != 0)
      DrawMenuInfo(w, w.MenuHover, 0);
    else
      DrawMenuInfo(w, w.SubItem, w.MenuPage);
    w.MenuHover = HighlightButtons(w, menuButtons);
    if (w.MouseLv != 0) {
      if (w.MenuHover >= 1 && w.MenuHover <= 5)
        w.MenuPage = w.MenuHover;
      if (w.MenuHover == MenuChoice::Editor || w.MenuHover == MenuChoice::Quit)
        return w.MenuHover;
    }
    DrawCursor(w);
    LayerCopy(Layers::Compose, Layers::Screen);
  }
}
