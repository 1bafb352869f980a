// Work that is never lost and test flights: the recovery mission saved
// whenever the editor is left, the notice on entry, a failed recovery that
// keeps the editor open, F5 flights that leave every table as it was, and the
// checker's finding for the marked line.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "editor/editor.h"
#include "editor_test_util.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

namespace {

class EditorSession : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    PutShip(1, 9, 300, 0);
    w.ShipHealth[1] = 100;
    w.ShipName[1] = "DOVE";
    w.ShipOrders[1][1] = "MOVE 1200 0 2";
    w.ShipOrders[1][2] = "WARP";
    w.Objective[1] = "COMPLETE 1";
  }

  std::unique_ptr<World> Recovered() {
    auto back = std::make_unique<World>();
    LoadMission(*back, "EDITED.ZMS");
    return back;
  }
};

TEST_F(EditorSession, EscSavesTheTablesAsTheRecoveryMission) {
  RunScript({Press(Scan::Esc)});
  RunEditor(w);
  ASSERT_TRUE(std::filesystem::exists("EDITED.ZMS"));
  auto back = Recovered();
  EXPECT_EQ(back->ShipOrders[1][1], "MOVE 1200 0 2");
  EXPECT_EQ(back->ShipName[1], "DOVE");
  EXPECT_EQ(back->Objective[1], "COMPLETE 1");
}

TEST_F(EditorSession, ClosingTheWindowSavesItBeforeTheProgramEnds) {
  // The window's close arrives as ProgramQuit out of the kit, here while a
  // line is being typed.
  w.ShipOrders[1][3] = "WAIT";
  Kit().afterTick = [](uint64_t tick) {
    if (tick >= 3)
      throw ProgramQuit{};
  };
  EXPECT_THROW(RunEditor(w), ProgramQuit);
  EXPECT_EQ(Recovered()->ShipOrders[1][3], "WAIT");
}

// The real window, closed while the editor runs: the close arrives as
// ProgramQuit out of the kit's present, after the tables were saved.
TEST_F(EditorSession, ClosingARealWindowSavesTheTablesFirst) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SelectBackend(WindowBackend());
  ASSERT_EQ(GfxInit(4, 2), 0);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_THROW(RunEditor(w), ProgramQuit);
  GfxClose();
  KitReset();
  EXPECT_EQ(Recovered()->ShipName[1], "DOVE");
}

TEST_F(EditorSession, AFailedRecoveryKeepsTheEditorOpenAndSaysWhy) {
  std::filesystem::create_directory("EDITED.ZMS");  // cannot be replaced
  std::string notice, second;
  uint64_t left = 0;
  RunScript({Press(Scan::Esc), Press(Scan::Esc), Press(Scan::Esc), ReleaseAll(),
             Nothing(), Press(Scan::Esc)});
  auto inner = Kit().afterTick;
  Kit().afterTick = [&](uint64_t tick) {
    if (tick == 3) {
      notice = ReadText(0, 180, 15, 0);
      second = ReadText(0, 188, 15, 0);
    }
    inner(tick);
  };
  RunEditor(w);
  left = Kit().tick;
  EXPECT_EQ(notice.rfind("EDITED.ZMS: ", 0), 0u) << notice;
  EXPECT_EQ(second, "NOT SAVED: ESC AGAIN LEAVES WITHOUT IT");
  EXPECT_EQ(left, 7u) << "held Esc stays; Esc pressed again leaves";
}

TEST_F(EditorSession, TheNoticeOnEntrySaysHowToGetTheLastSessionBack) {
  RunScript({Press(Scan::Esc)});
  RunEditor(w);
  EXPECT_EQ(ReadText(0, 180, 15, 0), "") << "no recovery mission yet";
  RunScript({Press(Scan::Esc)});
  RunEditor(w);
  EXPECT_EQ(ReadText(0, 180, 15, 0), "LAST SESSION: F3 AND EDITED.ZMS");
}

TEST_F(EditorSession, ATestFlightPutsBackEveryTableTheSelectionAndTheView) {
  w.EdSel = 1;
  w.EdLine = 2;
  w.EdPage = 4;
  w.CamX = -140;
  w.CamY = 60;
  w.CurrentScreen = Screen::Editor;
  const std::string before = StateText(w, 0, false);
  // A few frames of flight with the throttle open, Esc, and Esc let go.
  std::vector<Step> steps(30, Press(Scan::Up));
  steps.push_back(Press(Scan::Esc));
  steps.push_back(ReleaseAll());
  RunScript(steps);
  TestFlight(w);
  Kit().afterTick = nullptr;
  EXPECT_GE(Kit().tick, 31u) << "the flight was flown";
  EXPECT_EQ(StateText(w, 0, false), before);
  EXPECT_EQ(KeyDown(Scan::Esc), 0) << "Esc is let go before the editor goes on";
}

TEST_F(EditorSession, F5InTheEditorFliesAndTheEditorGoesOn) {
  std::vector<Step> steps = {Press(Scan::F5), ReleaseAll()};
  steps.insert(steps.end(), 10, Nothing());
  steps.push_back(Press(Scan::Esc));  // ends the flight
  steps.push_back(ReleaseAll());
  steps.push_back(Nothing());
  steps.push_back(Press(Scan::Esc));  // leaves the editor
  bool flew = false;
  RunScript(steps);
  auto inner = Kit().afterTick;
  Kit().afterTick = [&](uint64_t tick) {
    flew = flew || w.CurrentScreen == Screen::Mission;
    inner(tick);
  };
  RunEditor(w);
  EXPECT_TRUE(flew);
  EXPECT_EQ(w.CurrentScreen, Screen::Editor);
  EXPECT_EQ(w.ShipX[1], 300) << "the freighter is where it was placed";
  EXPECT_EQ(w.Zoom, 0.3f);
}

TEST_F(EditorSession, TheMarkedLineShowsItsFindingAlsoWhileTyped) {
  w.EdSel = 1;
  w.ShipOrders[1][1] = "ATACK Y 3";
  FrameWith({});
  EXPECT_EQ(ReadText(0, 124, 15), "WARNING: ATACK: DID YOU MEAN ATTACK?");
  w.EdLine = 2;  // WARP: nothing to say
  FrameWith({});
  EXPECT_EQ(ReadText(0, 124, 15), "");
  w.EdTyping = 1;
  w.EditText = "ATTACK 60 3";
  FrameWith({});
  EXPECT_EQ(ReadText(0, 124, 15), "ERROR: SLOT 60 IS OUTSIDE 0 TO 50");
  w.EdShowObjectives = 1;
  w.EdTyping = 0;
  w.Objective[2] = "COMPLETE 1 X";
  FrameWith({});
  EXPECT_EQ(ReadText(0, 124, 15), "ERROR: THE THIRD WORD X IS NOT F: NEVER");
  EXPECT_EQ(ReadText(0, 132, 15), "MET, ALWAYS OPEN");
}

}  // namespace
