// Work that is never lost and test flights: the recovery mission saved
// whenever the editor is left, the notice on entry, a failed recovery that
// keeps the editor open, F5 flights that leave every table as it was, and the
// checker's finding for the marked line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/codes.h"
#include "editor/editor.h"
#include "editor_test_util.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

// The real window is SDL's: a headless-only build has neither.
#ifndef ZORV_HEADLESS_ONLY
#include <SDL.h>
#endif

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

// Steps of a session in the editor.
Step Change() {  // Insert: a new ship in slot 2
  return Press(Scan::Insert);
}
std::vector<Step> Settle() {  // keys let go, the key delay run out
  std::vector<Step> steps = {ReleaseAll()};
  steps.insert(steps.end(), LongKeyDelay + 1, Nothing());
  return steps;
}
// F3 and a click on the row of the load list, then Q back to the editor.
std::vector<Step> LoadRow(int row) {
  return {Press(Scan::F3), ReleaseAll(),
          [row](KitInput& in) {
            in.mouseX = 10;
            in.mouseY = 6 * row - 4;
            in.left = true;
          },
          [](KitInput& in) {
            in.left = false;
            in.mouseX = 300;
            in.mouseY = 180;
            in.held[Scan::Q] = 1;
          }};
}
// F2, MINE typed and Enter.
std::vector<Step> SaveAsMine() {
  std::vector<Step> steps = {Press(Scan::F2), ReleaseAll()};
  AddTyping(steps, "mine");
  steps.push_back(Press(Scan::Enter));
  steps.push_back(ReleaseAll());
  return steps;
}
// A test flight of a few frames, ended with Esc.
std::vector<Step> Flight() {
  std::vector<Step> steps = {Press(Scan::F5), ReleaseAll()};
  steps.insert(steps.end(), 5, Nothing());
  steps.push_back(Press(Scan::Esc));
  return steps;
}
// A mission of one ship in slot 1, of that name.
std::unique_ptr<World> OneShip(const std::string& name) {
  auto m = std::make_unique<World>();
  m->ShipType[1] = 1;
  m->ShipName[1] = name;
  return m;
}
// Another zorv on the same folder leaves its recovery mission now.
Step OtherRunSaves() {
  return [](KitInput&) { SaveMission(*OneShip("OTHER RUN"), RecoveryName); };
}
Step CloseWindow() {
  return [](KitInput&) { throw ProgramQuit{}; };
}

// What the recovery mission holds after a session: the name in its slot 1
// and whether slot 2 holds the session's new ship ("" when there is none).
struct Recovery {
  std::string name;
  bool newShip = false;
  bool operator==(const Recovery&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Recovery& r) {
  return out << '"' << r.name << '"' << (r.newShip ? " with" : " without")
             << " the new ship";
}

TEST_F(EditorSession, EscAfterAChangeSavesTheTablesAsTheRecoveryMission) {
  RunScript({Change(), ReleaseAll(), Press(Scan::Esc)});
  RunEditor(w);
  ASSERT_TRUE(std::filesystem::exists("EDITED.ZMS"));
  auto back = Recovered();
  EXPECT_EQ(back->ShipOrders[1][1], "MOVE 1200 0 2");
  EXPECT_EQ(back->ShipName[1], "DOVE");
  EXPECT_EQ(back->Objective[1], "COMPLETE 1");
  EXPECT_EQ(back->ShipType[2], 1);
}

TEST_F(EditorSession, ClosingTheWindowSavesItBeforeTheProgramEnds) {
  // The window's close arrives as ProgramQuit out of the kit, here while a
  // line is being typed.
  Kit().afterTick = [this](uint64_t tick) {
    w.ShipOrders[1][3] = "WAIT";
    if (tick >= 3)
      throw ProgramQuit{};
  };
  EXPECT_THROW(RunEditor(w), ProgramQuit);
  EXPECT_EQ(Recovered()->ShipOrders[1][3], "WAIT");
}

#ifndef ZORV_HEADLESS_ONLY
// The real window, closed while the editor runs: the close arrives as
// ProgramQuit out of the kit's present, after the tables were saved.
TEST_F(EditorSession, ClosingARealWindowSavesTheTablesFirst) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SelectBackend(WindowBackend());
  ASSERT_EQ(GfxInit(4, 2), 0);
  // A change in the first frame, then the close.
  Kit().afterTick = [this](uint64_t) {
    w.ShipName[1] = "DOVE II";
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  };
  EXPECT_THROW(RunEditor(w), ProgramQuit);
  GfxClose();
  KitReset();
  EXPECT_EQ(Recovered()->ShipName[1], "DOVE II");
}
#endif

TEST_F(EditorSession, TheRecoveryMissionHoldsOnlyWorkNotKeptElsewhere) {
  // The tables on entry are the freighter DOVE (as the campaign mission
  // would be); "EARLIER" is the recovery an earlier session left.
  struct Case {
    const char* what;
    bool earlier;
    std::vector<std::vector<Step>> session;
    Recovery after;
    bool closed = false;  // the session ends with the window closed
  };
  const Recovery none{};
  const Recovery earlier{"EARLIER"};
  const Recovery mine{"DOVE", true};
  const std::vector<Case> cases = {
      {"a change, Esc", false, {{Change()}, Settle()}, mine},
      {"nothing changed, Esc", false, {}, none},
      {"an earlier one, nothing changed", true, {}, earlier},
      {"an earlier one, shown on entry, and a change",
       true,
       {{Change()}},
       mine},
      {"a test flight changes nothing", true, {Flight(), Settle()}, earlier},
      {"another mission loaded", true, {LoadRow(2), Settle()}, earlier},
      {"a change saved as MINE",
       true,
       {{Change()}, Settle(), SaveAsMine()},
       earlier},
      {"the recovery loaded and changed",
       true,
       {LoadRow(1), Settle(), {Change()}},
       {"EARLIER", true}},
      {"the window closed without a change",
       true,
       {{CloseWindow()}},
       earlier,
       true},
      {"the window closed after a change",
       true,
       {{Change()}, Settle(), {CloseWindow()}},
       mine,
       true},
      {"another run saves one meanwhile, a change, Esc twice",
       true,
       {{OtherRunSaves(), Change()}, Settle(), {Press(Scan::Esc)}, Settle()},
       {"OTHER RUN"}},
      {"another run saves one meanwhile, closed after a change",
       true,
       {{OtherRunSaves(), Change()}, Settle(), {CloseWindow()}},
       {"OTHER RUN"},
       true},
      {"another run's one loaded and changed",
       true,
       {{OtherRunSaves()}, LoadRow(1), Settle(), {Change()}},
       {"OTHER RUN", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("EDITED.ZMS");
    std::filesystem::remove("MINE.ZMS");
    SaveMission(*OneShip("OTHER"), "OTHER");  // row 2, or 1
    if (c.earlier)
      SaveMission(*OneShip("EARLIER"), RecoveryName);
    SetUp();
    std::vector<Step> steps;
    for (const std::vector<Step>& part : c.session)
      steps.insert(steps.end(), part.begin(), part.end());
    steps.push_back(Press(Scan::Esc));
    RunScript(steps);
    bool closed = false;
    try {
      RunEditor(w);
    } catch (const ProgramQuit&) {
      closed = true;
    }
    EXPECT_EQ(closed, c.closed);
    Recovery after;
    if (std::filesystem::exists("EDITED.ZMS")) {
      auto back = Recovered();
      after = {back->ShipName[1], back->ShipType[2] == 1};
    }
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(EditorSession, AFailedRecoveryKeepsTheEditorOpenAndSaysWhy) {
  // The notice stays for as long as the editor stays, not the three seconds
  // of the one on entry.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<Step> before;  // before Esc is pressed
    std::string reason;        // how the notice starts
  };
  const std::vector<Case> cases = {
      {"a folder in its place",
       [] { std::filesystem::create_directory("EDITED.ZMS"); },
       {Change()},
       "EDITED.ZMS: "},
      {"another run saved one meanwhile",
       [] {},
       {OtherRunSaves(), Change()},
       "EDITED.ZMS: ANOTHER RUN SAVED ONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("EDITED.ZMS");
    SetUp();
    c.prepare();
    std::vector<Step> steps = c.before;
    std::vector<Step> settle = Settle();
    steps.insert(steps.end(), settle.begin(), settle.end());
    const uint64_t esc = Kit().tick + steps.size() + 1;
    // Esc held for four seconds stays; let go and pressed again, it leaves.
    steps.insert(steps.end(), 120, Press(Scan::Esc));
    steps.push_back(ReleaseAll());
    steps.push_back(Nothing());
    steps.push_back(Press(Scan::Esc));
    RunScript(steps);
    auto inner = Kit().afterTick;
    std::vector<std::pair<std::string, std::string>> notices;
    Kit().afterTick = [&](uint64_t tick) {
      if (tick == esc + 2 || tick == esc + 100)
        notices.emplace_back(ReadText(0, 180, 15, 0), ReadText(0, 188, 15, 0));
      inner(tick);
    };
    RunEditor(w);
    EXPECT_EQ(Kit().tick, esc + 123) << "held Esc stays; pressed again leaves";
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& [first, second] : notices) {
      EXPECT_EQ(first.rfind(c.reason, 0), 0u) << first;
      EXPECT_EQ(second, "NOT SAVED: ESC AGAIN LEAVES WITHOUT IT");
    }
  }
}

TEST_F(EditorSession, TheNoticeOnEntrySaysHowToGetTheLastSessionBack) {
  RunScript({Change(), ReleaseAll(), Press(Scan::Esc)});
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
