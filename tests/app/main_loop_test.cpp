// The main loop's turns played through with the mouse and Esc: a mission is
// picked in the menu, completed, the next briefing follows without the menu,
// that mission is abandoned and its briefing comes back, and BACK returns to
// the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/fatal.h"
#include "core/world.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "runner/options.h"
#include "support/temp_dir.h"

namespace {

// What the loop held when a screen came up.
struct Visit {
  Screen screen;
  int16_t missionNo, inMission, menuResult;
  std::string firstShip;  // ShipName(1): which mission file was loaded
  std::string log;
};

std::string ReadAll(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainLoopTurns : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    Kit().virtualClock = true;
    Kit().clockStart = 43200;
    dir.Write("CAPITOL.SHP", "0 0 0 0 0 0\n");
    dir.Write("MISSION.LOG", " 1 \r\n 1 \r\n 1 \r\n");
    // Missions without ships or objectives: each completes by itself about
    // 100 frames after it starts.
    auto m = std::make_unique<World>();
    m->ShipName[1] = "FIRST";
    SaveMission(*m, "C1M1");
    m->ShipName[1] = "SECOND";
    SaveMission(*m, "C1M2");
    std::ostringstream out;
    ASSERT_TRUE(StartUp(*w, Options{}, out));
  }
  void TearDown() override { KitReset(); }

  void Click(int x, int y) {
    Kit().input.mouseX = x;
    Kit().input.mouseY = y;
    Kit().input.left = true;
  }

  // Plays the turns: called after every frame shown, it notes each screen
  // as it comes up and sets the input for the frames that follow.
  void Drive(uint64_t tick) {
    if (tick > 5000) {
      timedOut = true;
      throw ProgramQuit{};
    }
    const Screen s = w->CurrentScreen;
    if (visits.empty() || visits.back().screen != s) {
      visits.push_back({s, w->MissionNo, w->InMission, w->MenuResult,
                        w->ShipName[1], ReadAll("MISSION.LOG")});
      frame = 0;
      Kit().input.left = false;
      Kit().input.held[Scan::Esc] = 0;
    }
    ++frame;
    int seen = 0;
    for (const Visit& v : visits)
      seen += v.screen == s;
    if (s == Screen::MainMenu && seen == 1) {
      // NEW GAME, CAMPAIGN 1, M1; each click is held for one frame.
      if (frame == 1)
        Click(60, 35);
      else if (frame == 3)
        Click(150, 35);
      else if (frame == 5)
        Click(127, 43);
      else
        Kit().input.left = false;
    } else if (s == Screen::MainMenu && frame == 2) {
      Click(60, 125);  // QUIT
    } else if (s == Screen::Briefing && frame == 1) {
      if (seen <= 2)
        Click(60, 95);  // START
      else
        Click(60, 80);  // BACK
    } else if (s == Screen::Mission && seen == 2 && frame == 3) {
      Kit().input.held[Scan::Esc] = 1;
    }
  }

  TempDir dir;
  std::unique_ptr<World> w = std::make_unique<World>();
  std::vector<Visit> visits;
  int frame = 0;
  bool timedOut = false;
};

TEST_F(MainLoopTurns, CompletedGoesOnAbandonedRepeatsBackReturnsToTheMenu) {
  Kit().afterTick = [this](uint64_t tick) { Drive(tick); };
  try {
    MainLoop(*w);
  } catch (const ProgramQuit&) {
  } catch (const FatalError& e) {
    ADD_FAILURE() << e.message;
  }
  Kit().afterTick = nullptr;
  ASSERT_FALSE(timedOut) << "the loop never reached QUIT";

  const std::string start = " 1 \r\n 1 \r\n 1 \r\n";
  const std::string raised = " 2 \r\n 1 \r\n 1 \r\n";
  const Visit expected[] = {
      {Screen::MainMenu, 1, 0, 0, "", start},
      {Screen::Briefing, 1, 0, 0, "FIRST", start},
      {Screen::Mission, 1, 1, 5, "FIRST", start},
      // Completed: straight to the next briefing, the menu skipped and the
      // last briefing result kept.
      {Screen::Briefing, 2, 1, 5, "SECOND", raised},
      {Screen::Mission, 2, 1, 5, "SECOND", raised},
      // Abandoned: the same mission's briefing again, nothing advanced.
      {Screen::Briefing, 2, 1, 5, "SECOND", raised},
      // BACK: the menu, out of the campaign.
      {Screen::MainMenu, 2, 0, 4, "SECOND", raised},
  };
  ASSERT_EQ(visits.size(), std::size(expected));
  for (size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE(i);
    const Visit& v = visits[i];
    const Visit& e = expected[i];
    EXPECT_EQ(v.screen, e.screen);
    EXPECT_EQ(v.missionNo, e.missionNo);
    EXPECT_EQ(v.inMission, e.inMission);
    EXPECT_EQ(v.menuResult, e.menuResult);
    EXPECT_EQ(v.firstShip, e.firstShip);
    EXPECT_EQ(v.log, e.log);
  }
  EXPECT_EQ(w->MenuResult, 7);
  EXPECT_EQ(w->InMission, 0);
}

}  // namespace
