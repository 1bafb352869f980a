// The scripts the page's tests hold the browser build to, frame for frame,
// against this runner (web/scripts/*.zin): played headless on the game's
// own files, each must still show what it is there to show. A script that
// drifted into doing nothing (a fight with no hit, an editor that never
// typed) would make that comparison worth little.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mission/in_temp_dir.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The game's files as the page packs them: the made pictures and sounds
// and the campaign's files.
void LayOutGame() {
  fs::create_directory("game");
  fs::copy(ZORV_GAMEDATA_DIR, "game");
  for (const auto& file :
       fs::directory_iterator(fs::path(ZORV_SOURCE_DIR) / "data"))
    if (file.is_regular_file())
      fs::copy_file(file.path(), fs::path("game") / file.path().filename(),
                    fs::copy_options::overwrite_existing);
}

// The state every 5 frames and at the end, and the exit status. A script
// gone astray (a click that missed QUIT) is cut short, far after the end
// each one has.
struct Played {
  int status = -1;
  std::vector<json> states;
};

Played Play(const std::string& script) {
  const std::string command =
      std::string("'") + ZORV_BINARY + "' --headless --data game --input '" +
      ZORV_SOURCE_DIR + "/web/scripts/" + script +
      ".zin' --dump-state states.json --dump-every 5 --frames 3000"
      " >out.txt 2>&1";
  const int raw = std::system(command.c_str());
  Played p;
  p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream lines(FileBytes("states.json"));
  for (std::string line; std::getline(lines, line);)
    p.states.push_back(json::parse(line));
  return p;
}

int Count(const json& records, const std::function<bool(const json&)>& is) {
  int n = 0;
  for (const json& r : records)
    n += is(r) ? 1 : 0;
  return n;
}

bool Ever(const Played& p, const std::function<bool(const json&)>& is) {
  for (const json& s : p.states)
    if (is(s))
      return true;
  return false;
}

class WebScript : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    LayOutGame();
  }
};

TEST_F(WebScript, FlightFightsWithTurnsBoltsTorpedoesAndExplosions) {
  const Played p = Play("flight");
  ASSERT_FALSE(p.states.empty()) << FileBytes("out.txt");
  // Given up with Esc: a mission flown on its own and not completed.
  EXPECT_EQ(p.status, 3) << FileBytes("out.txt");
  std::set<int> headings;
  for (const json& s : p.states)
    headings.insert(s["PlayerAngle"].get<int>());
  EXPECT_GE(headings.size(), 8u);
  auto flying = [](const json& s, bool torpedo) {
    return Count(s["Shots"], [&](const json& shot) {
      return shot["ShotTtl"].get<float>() > 0 && shot["ShotSide"] == 1.0 &&
             (shot["ShotTarget"].get<int>() > 0) == torpedo;
    });
  };
  EXPECT_TRUE(Ever(p, [&](const json& s) { return flying(s, false) > 0; }));
  EXPECT_TRUE(Ever(p, [&](const json& s) { return flying(s, true) > 0; }));
  EXPECT_TRUE(Ever(p, [](const json& s) {
    return Count(s["Booms"], [](const json& b) {
             return b["BoomFrame"].get<float>() > 0;
           }) > 0;
  }));
  auto ships = [](const json& s) {
    return Count(s["Ships"], [](const json& ship) {
      return ship["ShipType"].get<float>() != 0;
    });
  };
  // Enemies shot down (more warp in on the way), and the player hit.
  EXPECT_LT(ships(p.states.back()), ships(p.states.front()) - 2);
  EXPECT_LT(p.states.back()["PlayerTorps"], p.states.front()["PlayerTorps"]);
  EXPECT_LT(p.states.back()["PlayerHull"], p.states.front()["PlayerHull"]);
}

TEST_F(WebScript, EditorPlacesAndMovesShipsAndTypesLines) {
  const Played p = Play("editor");
  ASSERT_FALSE(p.states.empty()) << FileBytes("out.txt");
  EXPECT_EQ(p.status, 0) << FileBytes("out.txt");
  const json& end = p.states.back();
  EXPECT_EQ(end["CurrentScreen"], "MainMenu");  // QUIT was clicked there
  // KESTREL moved from (250, 120); the new ship put in and moved too.
  const json& kestrel = end["Ships"][1];
  EXPECT_NE(kestrel["ShipX"], 250.0);
  EXPECT_NE(kestrel["ShipY"], 120.0);
  const json& added = end["Ships"][4];
  EXPECT_NE(added["ShipType"], 0.0);
  EXPECT_NE(added["ShipX"], 0.0);
  EXPECT_EQ(added["ShipOrders"][3], "MOVE 100 -300");
  EXPECT_EQ(added["ShipName"], "HAWK");
  EXPECT_TRUE(Ever(p, [](const json& s) { return s["EdMoving"] == 1; }));
  EXPECT_TRUE(
      Ever(p, [](const json& s) { return s["EdShowObjectives"] == 1; }));
}

TEST_F(WebScript, BriefingIsScrolledBothWaysInTwoSections) {
  const Played p = Play("briefing");
  ASSERT_FALSE(p.states.empty()) << FileBytes("out.txt");
  EXPECT_EQ(p.status, 0) << FileBytes("out.txt");
  // The briefing to its last window (16 lines, 8 shown), then back up.
  EXPECT_TRUE(Ever(p, [](const json& s) {
    return s["BriefSection"] == 1 && s["ListTop"] == 8;
  }));
  EXPECT_TRUE(Ever(p, [](const json& s) {
    return s["BriefSection"] == 1 && s["ListTop"] == 6;
  }));
  EXPECT_TRUE(Ever(p, [](const json& s) {
    return s["BriefSection"] == 2 && s["ListTop"].get<int>() > 0;
  }));
  EXPECT_TRUE(Ever(p, [](const json& s) { return s["BriefSection"] == 3; }));
  EXPECT_EQ(p.states.back()["CurrentScreen"], "MainMenu");
}

}  // namespace
