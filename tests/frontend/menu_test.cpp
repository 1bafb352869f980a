/*
 * Drives the main menu with scripted mouse steps and compares the pixels of the shown frames, the
 * screen's result and the World fields left behind. Steps go through Menu into the fixture's Run,
 * which stores frame n at frames[n - 1]; a step for frame n is in force before that frame is
 * drawn, so a test can tell in which frame a change first appears. Text is recognised by the
 * colour of its texture. Table tests call Reset before each row, because input, frames and World
 * would otherwise carry over. One test calls DrawSubPage directly, without any frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "frontend/screen_fixture.h"
#include "platform/pcx.h"

namespace {

struct Label {
  const char* text;
  int x, y;
};

// Where the texts are drawn, which is not where the buttons react: EDITOR starts at x 32, yet
// button 6 already reacts at 31. Button n is entry n - 1. Leading blanks are cells of 8 pixels, so
// the H of HELP stands at 30 + 2 * 8 = 46.
const Label menuLabels[7] = {
    {"NEW GAME", 30, 30},  {"LOAD GAME", 27, 45}, {"  HELP", 30, 60},
    {"SHIP INFO", 30, 75}, {" OPTIONS", 30, 90},  {" EDITOR", 32, 105},
    {"  QUIT", 30, 120},
};

// Inside the area of button n (1..7).
int ButtonX(int) {
  return 60;
}
int ButtonY(int n) {
  // The middle of the button: button 1 gives 35, and it reacts from y 31 to 39.
  return 20 + 15 * n;
}
// Inside entry row r (1..3) of a page.
int RowY(int r) {
  // Page rows lie level with buttons 1 to 3, so a row and its button differ only in x.
  return 20 + 15 * r;
}
// Rows react from x 131 to 229, clear of the buttons, whose last column is 89.
constexpr int RowX = 150;
constexpr int AwayX = 300, AwayY = 190;

class MainMenu : public ScreenTest {
 protected:
  int Menu(const std::vector<Step>& steps, uint64_t limit) {
    // A result of -1 means that the menu was still running when the tick limit stopped it.
    return Run([this] { return RunMainMenu(*w); }, steps, limit);
  }

  // The info area holds exactly these lines in texture 2.
  static ::testing::AssertionResult InfoShows(
      const Layer& f, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      auto shown = Shows(f, lines[i], 130, 120 + 6 * static_cast<int>(i), Info);
      if (!shown)
        return shown;
    }
    // Shows finds missing text but not surplus text, so the total is compared as well. With no
    // lines the loop is skipped and the frame must hold no pixel of texture 2. EXITS THE GAME has
    // 12 letters of 8 by 6 pixels, which makes 576.
    if (Count(f, Info) != PixelsOf(lines, 130))
      return ::testing::AssertionFailure()
             << Count(f, Info) << " pixels in texture 2, expected "
             << PixelsOf(lines, 130);
    return ::testing::AssertionSuccess();
  }

  // Clicks NEW GAME, then CAMPAIGN 1; the list is open from frame 4.
  static std::vector<Step> OpenMissionList() {
    // The button is let go in frame 2, so frame 3 brings a new press. Steps that a test appends
    // start at frame 4.
    return {{1, ButtonX(1), ButtonY(1), true},
            {2, RowX, RowY(1), false},
            {3, RowX, RowY(1), true}};
  }
};

TEST_F(MainMenu, HoveredButtonLightsAtOnceAndShowsItsStatusLineNextFrame) {
  const std::vector<std::string> status[7] = {
      {"OPENS NEW GAME MENU"},
      {"OPENS LOAD GAME MENU", "NOT AVAILABLE IN DEMO"},
      {"OPENS HELP MENU"},
      {"OPENS SHIP INFO MENU", "NOT AVAILABLE IN DEMO"},
      {"OPENS OPTION MENU", "NO ACTIVE OPTIONS IN DEMO"},
      {"ENTERS MISSION EDITOR"},
      {"EXITS THE GAME"},
  };
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(menuLabels[n - 1].text);
    Reset();
    EXPECT_EQ(Menu({{1, ButtonX(n), ButtonY(n), false}}, 2), -1);
    ASSERT_EQ(frames.size(), 2u);
    // All seven labels are checked each time, so a highlight that spreads to a second button is
    // caught.
    for (int b = 1; b <= 7; ++b) {
      const Label& l = menuLabels[b - 1];
      EXPECT_TRUE(Shows(frames[0], l.text, l.x, l.y, b == n ? Hover : Rest));
    }
    // The status text follows the button found one frame earlier, so frame 1 has none yet.
    EXPECT_TRUE(InfoShows(frames[0], {}));
    EXPECT_TRUE(InfoShows(frames[1], status[n - 1]));
    EXPECT_EQ(w->CurrentScreen, Screen::MainMenu);
  }
}

TEST_F(MainMenu, ButtonAreasAreStrict) {
  // Edges are probed from both sides: for button 1, x 30 misses and 31 hits, 89 hits and 90
  // misses, y 30 misses and 31 hits, 39 hits and 40 misses. LOAD GAME begins further left, at 28.
  // Y 44 is in the gap between buttons 1 and 2.
  const struct {
    int x, y;
    int button;  // 0 none
  } cases[] = {
      {30, 35, 0}, {31, 35, 1},  {89, 35, 1},  {90, 35, 0},  {60, 30, 0},
      {60, 31, 1}, {60, 39, 1},  {60, 40, 0},  {27, 50, 0},  {28, 50, 2},
      {60, 44, 0}, {30, 110, 0}, {31, 110, 6}, {31, 125, 7}, {60, 130, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    Reset();
    Menu({{1, c.x, c.y, false}}, 1);
    ASSERT_EQ(frames.size(), 1u);
    if (c.button == 0) {
      EXPECT_EQ(Count(frames[0], Hover), 0);
    } else {
      const Label& l = menuLabels[c.button - 1];
      EXPECT_TRUE(Shows(frames[0], l.text, l.x, l.y, Hover));
    }
  }
}

TEST_F(MainMenu, RowsUnderThePointerShowButtonStatusWithNoPageOpen) {
  // Row r brings up the status text of button r, and does so in the same frame, while a button's
  // own text comes a frame later. (131, 31) and (229, 69) are just inside; x 130, x 230 and y 70
  // are just outside, and y 42 is between two rows.
  const struct {
    int x, y;
    std::vector<std::string> lines;
  } cases[] = {
      {150, 35, {"OPENS NEW GAME MENU"}},
      {150, 50, {"OPENS LOAD GAME MENU", "NOT AVAILABLE IN DEMO"}},
      {229, 69, {"OPENS HELP MENU"}},
      {131, 31, {"OPENS NEW GAME MENU"}},
      {130, 35, {}},
      {230, 65, {}},
      {150, 42, {}},
      {150, 70, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    Reset();
    Menu({{1, c.x, c.y, false}}, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(InfoShows(frames[0], c.lines));
    EXPECT_EQ(Count(frames[0], Hover), 0);  // nothing to highlight
  }
}

TEST_F(MainMenu, PagesShowTheirEntriesAndTheTextOfTheRowUnderThePointer) {
  // Indexed by page number, so entry 0 stays empty.
  const std::vector<std::string> entries[6] = {
      {},
      {"CAMPAIGN 1"},
      {"SAVE/LOAD GAME NOT", "IN THIS DEMO"},
      {"ABOUT THIS GAME", "HOW TO PLAY", "KEYBOARD SETTINGS"},
      {"SHIP INFO AND", "PICTURES NOT IN", "THIS DEMO"},
      {"CONTROLLER SETTINGS", "SOUND ON/OFF"},
  };
  // Page 1 row 1 and page 3 row 2 are not clicked here, because those clicks open the mission list
  // and the help picture.
  const struct {
    int page, row;
    bool highlighted;
    bool click;  // the row is clicked too: that changes nothing here
    std::vector<std::string> info;
  } cases[] = {
      {1, 1, true, false, {"STARTS CAMPAIGN ONE"}},
      {1, 2, false, true, {}},
      {2, 1, false, true, {}},
      {3,
       1,
       true,
       true,
       {"THIS GAME IS A SPACE", "SHOOTER/SIMULATOR.", "PROGRAMMED BY QUILLFERN",
        "WITH DIRECTQB BY DORVAN", "KESSRIN."}},
      {3,
       2,
       true,
       false,
       {"TO COMPLETE A MISSION,", "READ THE BRIEFING AND", "COMPLETE ALL THE",
        "OBJECTIVES.", "CLICK FOR MORE INFORMATION",
        "READ ZORVDOC.TXT FOR HELP"}},
      {3,
       3,
       true,
       true,
       {"UP - ACCELERATE", "DOWN - DECCELERATE", "LEFT - TURN LEFT",
        "RIGHT - TURN RIGHT", "ALT - FIRES CURRENT WEAPON",
        "- AND + - CHANGES TARGET", "CTRL FIRES A TORPEDO"}},
      {4, 2, false, true, {}},
      {5, 1, true, true, {"OPTIONS NOT ACTIVE"}},
      {5, 2, true, true, {"OPTIONS NOT ACTIVE"}},
      {5, 3, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << c.page << " row " << c.row);
    Reset();
    // Frame 2 still shows the clicked button's status line: the button was
    // under the pointer in frame 1.
    Menu({{1, ButtonX(c.page), ButtonY(c.page), true},
          {2, RowX, RowY(c.row), false},
          {3, RowX, RowY(c.row), c.click}},
         3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(w->MenuPage, c.page);
    // The highlight has to appear as soon as the pointer arrives in frame 2 and still be there in
    // frame 3, clicked or not.
    for (const Layer& f : {frames[1], frames[2]}) {
      const auto& rows = entries[c.page];
      for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const bool lit = c.highlighted && r == c.row;
        EXPECT_TRUE(
            Shows(f, rows[r - 1], 130, 15 + 15 * r, lit ? Hover : Rest));
      }
      if (!c.highlighted) {
        EXPECT_EQ(Count(f, Hover), 0);
      }
    }
    EXPECT_TRUE(InfoShows(frames[2], c.info));
  }
}

TEST_F(MainMenu, PickingAMissionReturnsZeroInTheFollowingFrame) {
  WriteBytes("MISSION.LOG", " 3 \r\n 1 \r\n 1 \r\n");
  // Start values other than the expected 1 and 2, so that a field left untouched is noticed.
  w->CampaignNo = 2;
  w->MissionNo = 7;
  auto steps = OpenMissionList();
  steps.push_back({4, 140, 43, false});  // on M2
  steps.push_back({5, 140, 43, true});
  EXPECT_EQ(Menu(steps, 20), 0);
  // The frame of the click is shown; the one that returns is not.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(w->CampaignNo, 1);
  EXPECT_EQ(w->MissionNo, 2);
  EXPECT_EQ(w->MissionPicked, 0);

  const Layer& list = frames[3];
  EXPECT_TRUE(Shows(list, "MISSIONS AVAILABLE", 120, 20, Rest));
  EXPECT_TRUE(Shows(list, "M1", 120, 40, Rest));
  EXPECT_TRUE(Shows(list, "M2", 135, 40, Plain));
  EXPECT_TRUE(Shows(list, "M3", 150, 40, Rest));
  // M4 would start at 15 * 4 + 105 = 165 and cover this pixel.
  EXPECT_EQ(At(list, 170, 42), Background);  // no M4
  EXPECT_EQ(Count(list, Info), 0);           // nothing for page 11
  // The frame before shows page 1 still: the click opened the list after
  // the page was drawn.
  EXPECT_TRUE(Shows(frames[2], "CAMPAIGN 1", 130, 30, Hover));
}

TEST_F(MainMenu, NewGameClosesTheMissionList) {
  WriteBytes("MISSION.LOG", " 3 \r\n 1 \r\n 1 \r\n");
  auto steps = OpenMissionList();
  steps.push_back({4, ButtonX(1), ButtonY(1), true});
  steps.push_back({5, AwayX, AwayY, false});
  EXPECT_EQ(Menu(steps, 5), -1);
  EXPECT_EQ(w->MenuPage, 1);
  // The click of frame 4 takes effect after the page is drawn, so the list is seen once more.
  EXPECT_TRUE(Shows(frames[3], "MISSIONS AVAILABLE", 120, 20, Rest));
  EXPECT_TRUE(Shows(frames[4], "CAMPAIGN 1", 130, 30, Rest));
  // This pixel lies in the first letter of the list's heading, so it proves that the heading is
  // gone.
  EXPECT_EQ(At(frames[4], 125, 22), Background);
}

TEST_F(MainMenu, MissionLabelsFollowTheFirstLogValue) {
  // Label m starts at x = 15 * m + 105 and reacts over 16 columns, ends included, from y 40 to 46.
  // M2 covers 135 to 150 and M3 150 to 165, so x 150 lights both and the click picks 3. Values of
  // 0 and below list nothing; 32767 stops at M14, since M15 would start at 330, past the right
  // edge.
  const struct {
    const char* log;
    int x, y;
    int lastLabel;             // the highest label drawn
    std::vector<int> hovered;  // drawn plain in colour 51
    int picked;                // 0: the click picks nothing
  } cases[] = {
      {" 3 ", 140, 43, 3, {2}, 2},
      {" 5 ", 150, 43, 5, {2, 3}, 3},  // a shared column: the later label
      {" 1 ", 120, 40, 1, {1}, 1},     // bounds included
      {" 1 ", 135, 46, 1, {1}, 1},
      {" 1 ", 125, 39, 1, {}, 0},
      {" 1 ", 125, 47, 1, {}, 0},
      {" 1 ", 136, 43, 1, {}, 0},
      {" 0 ", 125, 43, 0, {}, 0},
      {"-3", 125, 43, 0, {}, 0},
      {" 12 ", 290, 43, 12, {12}, 12},
      {"32767", 319, 43, 14, {14}, 14},  // M14 starts at 315
      {"", 125, 43, 1, {1}, 1},          // no number counts as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "log \"" << c.log << "\" at (" << c.x
                                      << ", " << c.y << ")");
    Reset();
    WriteBytes("MISSION.LOG", c.log);
    // No row picks 7, so the value tells a pick from no pick.
    w->MissionNo = 7;
    auto steps = OpenMissionList();
    steps.push_back({4, c.x, c.y, false});
    steps.push_back({5, c.x, c.y, true});
    const int result = Menu(steps, 8);
    // The list is first drawn in frame 4; stop here instead of reading past the end.
    ASSERT_GE(frames.size(), 4u);
    const Layer& list = frames[3];
    EXPECT_TRUE(Shows(list, "MISSIONS AVAILABLE", 120, 20, Rest));
    for (int m = 1; m <= c.lastLabel; ++m) {
      const bool lit =
          std::find(c.hovered.begin(), c.hovered.end(), m) != c.hovered.end();
      // Only the M is compared, because labels with two digits run into the next one: M10 starts
      // at 255 and its 0 fills 271 to 278, while the M of M11 starts at 270.
      EXPECT_TRUE(Shows(list, "M", 15 * m + 105, 40, lit ? Plain : Rest))
          << "M" << m;
    }
    // Nothing right of the last label, where the next one would reach.
    const int end =
        c.lastLabel == 0
            ? 120
            : 15 * c.lastLabel + 105 +
                  8 * static_cast<int>(std::to_string(c.lastLabel).size() + 1);
    // For M1 the first free column is 120 + 16 = 136, for M12 it is 285 + 24 = 309. For M14 it is
    // 339, so the loop has nothing to look at.
    for (int x = end; x < ScreenW; ++x)
      EXPECT_EQ(At(list, x, 42), Background) << x;
    if (c.hovered.empty()) {
      EXPECT_EQ(Count(list, Plain), 0);
    }
    if (c.picked) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(frames.size(), 5u);
      EXPECT_EQ(w->MissionNo, c.picked);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(w->MissionNo, 7);
      EXPECT_EQ(w->MissionPicked, 0);
    }
  }
}

TEST_F(MainMenu, EditorAndQuitReturnWithoutShowingTheFrame) {
  const struct {
    int x, y;
    int result;
  } cases[] = {{60, 110, 6}, {31, 110, 6}, {60, 125, 7}, {89, 129, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    Reset();
    EXPECT_EQ(Menu({{1, c.x, c.y, true}}, 5), c.result);
    // The screen returns in the pass that sees the press, before its first tick, so no frame is
    // stored.
    EXPECT_TRUE(frames.empty());
  }
  // From an open page too.
  Reset();
  EXPECT_EQ(Menu({{1, ButtonX(3), ButtonY(3), true},
                  {2, ButtonX(7), ButtonY(7), true}},
                 5),
            7);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(MainMenu, SubPageReportsTheRowOnEveryPage) {
  // Pages 1, 3, 5 and 11 are left out because they light entries or labels under the pointer. Both
  // ends of int16_t are included.
  const int16_t pages[] = {0, 2, 4, 6, 7, 10, 12, -1, 32767, -32768};
  const struct {
    int x, y;
    int16_t row;
  } points[] = {{150, 35, 1}, {150, 50, 2}, {150, 65, 3}, {150, 42, 0}};
  for (int16_t page : pages)
    for (const auto& p : points) {
      SCOPED_TRACE(::testing::Message() << "page " << page << " row " << p.row);
      Reset();
      // DrawSubPage takes the pointer from the World, so no scripted input or tick is needed.
      w->MouseXv = static_cast<int16_t>(p.x);
      w->MouseYv = static_cast<int16_t>(p.y);
      w->MouseLv = 1;
      EXPECT_EQ(DrawSubPage(*w, page), p.row);
      EXPECT_EQ(Count(Kit().layers[Layers::Compose], Hover), 0);
      // Pages 2 and 4 draw their text; the others nothing at all.
      if (page != 2 && page != 4) {
        // After Reset the compose layer holds 0 throughout, so a page that draws nothing leaves
        // the full count.
        EXPECT_EQ(Count(Kit().layers[Layers::Compose], 0), ScreenW * ScreenH);
      }
      EXPECT_EQ(w->MissionPicked, 0);
    }
}

class HelpPicture : public MainMenu {
 protected:
  // Opens HELP and clicks HOW TO PLAY in frame 3; the picture is shown at
  // tick 3. The button stays held through two passes of the wait (ticks 4
  // and 5), is let go at tick 6 and pressed again at tick 8, which ends the
  // wait; tick 9 ends frame 3 and tick 10 shows the menu.
  int ClickHowToPlay() {
    // Reset clears onTick, so the hook has to be set after the last Reset. It looks at the World
    // from inside the wait and records five values, one for each of ticks 4 to 8.
    onTick = [this](uint64_t tick) {
      if (tick >= 4 && tick <= 8)
        screens.push_back(w->CurrentScreen);
    };
    return Menu({{1, ButtonX(3), ButtonY(3), true},
                 {2, RowX, RowY(2), false},
                 {3, RowX, RowY(2), true},
                 {7, -1, -1, false},
                 {9, -1, -1, true},
                 {11, -1, -1, false}},
                11);
  }
  std::vector<Screen> screens;
};

TEST_F(HelpPicture, StaysUntilTheButtonIsReleasedAndPressedAgain) {
  Layer help;
  // Neither the text textures nor the background use 33, so a full count shows that the picture
  // alone fills the frame.
  help.fill(33);
  Palette palette{};
  palette[0] = 9;
  const auto bytes = EncodePcx(help, palette);
  WriteBytes("HELPSCRN.PCX", std::string(bytes.begin(), bytes.end()));

  EXPECT_EQ(ClickHowToPlay(), -1);
  ASSERT_EQ(frames.size(), 11u);
  for (int tick = 3; tick <= 9; ++tick)
    EXPECT_EQ(Count(frames[tick - 1], 33), ScreenW * ScreenH) << tick;
  EXPECT_EQ(screens, std::vector<Screen>(5, Screen::HelpPicture));
  EXPECT_EQ(w->CurrentScreen, Screen::MainMenu);
  // The pointer was parked; the menu is back with the HELP page open.
  EXPECT_EQ(Kit().input.mouseX, 5);
  EXPECT_EQ(Kit().input.mouseY, 5);
  // The press that ended the wait is still held in frame 10. At (5, 5) it falls on no button or
  // row, so the page stays as it was; over HOW TO PLAY it would count as another click.
  EXPECT_EQ(w->MenuPage, 3);
  EXPECT_TRUE(Shows(frames[9], "ABOUT THIS GAME", 130, 30, Rest));
  EXPECT_TRUE(Shows(frames[9], "HOW TO PLAY", 130, 45, Rest));
  EXPECT_TRUE(Shows(frames[9], "  HELP", 30, 60, Rest));
  // The picture's palette is kept but not shown.
  EXPECT_EQ(w->Pal[0], 9);
  EXPECT_EQ(Kit().shown[0], 0);
}

TEST_F(HelpPicture, WithoutThePictureTheFrameSoFarIsShown) {
  // No HELPSCRN.PCX is written here, yet the wait takes the same ticks as with the picture.
  EXPECT_EQ(ClickHowToPlay(), -1);
  ASSERT_EQ(frames.size(), 11u);
  for (int tick = 3; tick <= 8; ++tick) {
    EXPECT_TRUE(Shows(frames[tick - 1], "HOW TO PLAY", 130, 45, Hover));
    // The click is handled before the row's info text is drawn, so the held frame has the
    // highlight but no text.
    EXPECT_TRUE(InfoShows(frames[tick - 1], {}));
  }
  EXPECT_EQ(screens, std::vector<Screen>(5, Screen::HelpPicture));
  EXPECT_TRUE(Shows(frames[9], "ABOUT THIS GAME", 130, 30, Rest));
}

}  // namespace
