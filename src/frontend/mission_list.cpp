// The page of the menu button clicked last, and the list of the missions of
// campaign 1 that the player may pick.
#include <algorithm>
#include <string>

#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "frontend/screen_text.h"
#include "mission/campaign_log.h"
#include "platform/kit.h"

namespace {

constexpr int16_t LastPage = 5;

// Reported whatever the page, also when no page is open.
const Area rowAreas[3] = {
    {130, 30, 230, 40}, {130, 45, 230, 55}, {130, 60, 230, 70}};
const int16_t rowY[3] = {30, 45, 60};

struct Page {
  const char* rows[3];  // null: no entry
  bool highlighted[3];
};

const Page pages[LastPage + 1] = {
    {},
    {{"CAMPAIGN 1"}, {true}},
    {{"SAVE/LOAD GAME NOT", "IN THIS DEMO"}, {}},
    {{"ABOUT THIS GAME", "HOW TO PLAY", "KEYBOARD SETTINGS"},
     {true, true, true}},
    {{"SHIP INFO AND", "PICTURES NOT IN", "THIS DEMO"}, {}},
    {{"CONTROLLER SETTINGS", "SOUND ON/OFF"}, {true, true}},
};

constexpr int16_t PickedColour = 51;
constexpr int16_t LabelTop = 40;

int LabelX(int m) {
  return 15 * m + 105;
}

// Labels further right start off the screen (M15 at x = 330), so neither
// they nor their areas can be reached; a log value far above 10 costs no
// more than 14 labels.
constexpr int LastReachableLabel = (ScreenW - 1 - 105) / 15;

void DrawPage(World& w, const Page& page, int16_t row) {
  for (int r = 0; r < 3; ++r) {
    if (page.rows[r])
      DrawText(Layers::Compose, page.rows[r], 130, rowY[r], LabelColour,
               TextTextured);
  }
  if (row == 0 || !page.rows[row - 1] || !page.highlighted[row - 1])
    return;
  UseTexture(w, TextureHover);
  DrawText(Layers::Compose, page.rows[row - 1], 130, rowY[row - 1], LabelColour,
           TextTextured);
  UseTexture(w, TextureRest);
}

// Returns the mission clicked, or `result` when none was.
int16_t DrawMissionList(World& w, int16_t result) {
  const int16_t n = ReadCampaignLog()[0];
  DrawText(Layers::Compose, "MISSIONS AVAILABLE", 120, 20, LabelColour,
           TextTextured);
  const int last = std::min<int>(n, LastReachableLabel);
  for (int m = 1; m <= last; ++m) {
    const std::string label = "M" + std::to_string(m);
    const int x = LabelX(m);
    DrawText(Layers::Compose, label, x, LabelTop, LabelColour, TextTextured);
    // Bounds included: neighbouring labels share a column, and the later
    // one wins the click.
    if (w.MouseXv < x || w.MouseXv > x + 15 || w.MouseYv < LabelTop ||
        w.MouseYv > LabelTop + 6)
      continue;
    DrawText(Layers::Compose, label, x, LabelTop, PickedColour, TextPlain);
    if (w.MouseLv != 0) {
      w.CampaignNo = 1;
      w.MissionNo = static_cast<int16_t>(m);
      w.MissionPicked = 1;
      result = static_cast<int16_t>(m);
    }
  }
  return result;
}

}  // namespace

int16_t DrawSubPage(World& w, int16_t page) {
  UseTexture(w, TextureRest);
  int16_t result = 0;
  for (int16_t r = 0; r < 3; ++r) {
    if (Holds(rowAreas[r], w.MouseXv, w.MouseYv))
      result = static_cast<int16_t>(r + 1);
  }
  if (page >= 1 && page <= LastPage)
    DrawPage(w, pages[page], result);
  else if (page == MissionListPage)
    result = DrawMissionList(w, result);
  return result;
}
