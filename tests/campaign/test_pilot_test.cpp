// The test pilot: each campaign mission is flown headless by the game's own
// autopilot (`zorv --fly C1Mn.ZMS --autopilot`), which only holds the keys a
// player would, and must end completed, with every ship of a DESTROY
// objective destroyed and every ship of a COMPLETE objective safely gone.
// This is what shows that a mission can be won; an idle player loses the
// missions that can be lost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "makemission/mission_source.h"
#include "mission/in_temp_dir.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

struct FrameBudgetSpent {};

const fs::path DataDir = fs::path(ZORV_SOURCE_DIR) / "data";

std::string MissionName(int m) {
  return "C1M" + std::to_string(m);
}

// The objective lines whose ship is not in the wanted state.
std::string StillOpen(const std::array<std::string, MaxObjectives + 1>& lines,
                      const std::function<float(int)>& type,
                      const std::function<int(int)>& hull) {
  std::string open;
  for (int b = 1; b <= MaxObjectives; ++b) {
    std::istringstream words(lines[b]);
    std::string kind, slot;
    words >> kind >> slot;
    const int n = ToInt16(WordValue(slot));
    if (n < 0 || n > MaxShips)
      continue;
    if (kind == "DESTROY" && !(type(n) == 0 && hull(n) <= 0))
      open += " " + lines[b];
    if (kind == "COMPLETE" && !(type(n) == 0 && hull(n) > 0))
      open += " " + lines[b];
  }
  return open;
}

// A folder "game" holding the game's files, as an author lays out a game to
// fly one mission.
void LayOutGameFiles() {
  fs::create_directory("game");
  fs::copy(ZORV_GAMEDATA_DIR, "game");
}

// The same with campaign mission `name`.
void LayOutGame(const std::string& name) {
  LayOutGameFiles();
  fs::copy_file(DataDir / (name + ".ZMS"), fs::path("game") / (name + ".ZMS"));
}

// Runs the game headless on that folder with `args`; its exit status (-1
// when it did not exit), with what it printed in out.txt.
int RunGame(const std::string& args) {
  const std::string command = std::string("'") + ZORV_BINARY +
                              "' --headless --data game " + args +
                              " >out.txt 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class TestPilot : public InTempDir,
                  public ::testing::WithParamInterface<int> {};

// Flies mission `name` of the folder "game", whose objective lines are those
// of `mission`, with the pilot as an author does, and checks that it ends
// completed with every objective met. Returns the result line.
std::string ExpectPilotWins(const std::string& name, const World& mission) {
  const int status = RunGame("--seed 12345 --fly " + name +
                             ".ZMS --autopilot --dump-state end.json");
  const std::string out = FileBytes("out.txt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(name + ".ZMS: completed in "), std::string::npos) << out;

  nlohmann::json end = nlohmann::json::parse(FileBytes("end.json"));
  EXPECT_EQ(end["MissionOutcome"], 1);
  const nlohmann::json& ships = end["Ships"];
  EXPECT_EQ(StillOpen(
                mission.Objective,
                [&](int n) { return ships[n]["ShipType"].get<float>(); },
                [&](int n) { return ships[n]["ShipHealth"].get<int>(); }),
            "");
  const size_t line = out.find(name);
  return line == std::string::npos ? out : out.substr(line);
}

// The game itself, as an author runs it: its game files and the one mission.
TEST_P(TestPilot, WinsTheMissionThroughTheCommandLine) {
  const std::string name = MissionName(GetParam());
  LayOutGame(name);
  auto w = std::make_unique<World>();
  LoadMission(*w, "game/" + name + ".ZMS");
  std::cout << ExpectPilotWins(name, *w);
}

// The pilot holds every key but the player's Esc (which still abandons the
// flight) and P; the pilot's own keys go into a recording like a player's.
TEST_F(TestPilot, LeavesEscToThePlayer) {
  LayOutGame("C1M2");
  WriteBytes("esc.zin", "60 key 1 down\n");
  EXPECT_EQ(RunGame("--seed 1 --fly C1M2.ZMS --autopilot --input esc.zin "
                    "--record pilot.zrc"),
            3);
  EXPECT_EQ(ReadBytes("out.txt"),
            "Initializing DirectQB...done\n"
            "C1M2.ZMS: not completed after 60 frames, hull 50 left\n");
  EXPECT_NE(ReadBytes("pilot.zrc").find(" key 72 down"), std::string::npos)
      << "the pilot's throttle is recorded";
}

// A busy jump point that looks after itself: flown with no input at all it
// completes in 447 frames. The Vesh envoy (allegiance 3) must get away, and
// sits on the line from the start to the drone that the objectives want
// destroyed (the warden does it); the harbour pilot, a Vesh fighter
// docked beside the start, wakes the waiting hauler when her eight seconds
// are up; three haulers have to leave; and 23 traders of both other sides ply
// the lanes further down and harm nobody.
std::string CrowdedJumpPoint() {
  // Compiled under a campaign name, saved as CROWD.ZMS.
  std::string text = R"(mission C1M1
class 1
ship 1
  name ENVOY
  type CON
  side 3
  at 300 0
  heading 90
  hull 30
  do DOCK 250
  do WARP
ship 2
  name DRONE
  type DEF
  side 2
  at 700 0
  heading 270
  hull 20
  do MULTI
ship 3
  name WARDEN
  type GUN
  side 1
  at 700 600
  heading 0
  do ATTACK 2 3
  do MOVE 700 1200
  do MULTI
ship 4
  name HARBOUR PILOT
  type DEF
  side 3
  at -150 150
  heading 90
  do DOCK 250
  do ACTIVATE 5
  do MOVE -1500 1500
  do WARP
ship 5
  name WAITING HAULER
  type CON
  side 1
  at -300 300
  heading 90
  do MULTI
  do WARP
ship 6
  name HAULER
  type CON
  side 1
  at -200 -300
  heading 90
  do MOVE 300 -300 2
  do WARP
ship 7
  name HAULER
  type CON
  side 1
  at -200 -450
  heading 90
  do MOVE 300 -450 2
  do WARP
objective COMPLETE 1
objective DESTROY 2
objective COMPLETE 5
objective COMPLETE 6
objective COMPLETE 7
)";
  for (int s = 8; s <= 30; ++s) {
    const int x = s * 337 % 3000 - 1500, y = s * 271 % 1000 + 900;
    text += "ship " + std::to_string(s) + "\n  name TRADER\n  type " +
            (s % 3 == 0 ? "CON" : "DEF") + "\n  side " +
            (s % 4 == 0 ? "2" : "3") + "\n  at " + std::to_string(x) + " " +
            std::to_string(y) + "\n  heading 90\n  do MOVE " +
            std::to_string(x + 400) + " " + std::to_string(y) + "\n  do MOVE " +
            std::to_string(x) + " " + std::to_string(y) + "\n  do RETURN\n";
  }
  return text + "briefing\n.\nend\nbackground\n.\nend\nobjectives\n.\nend\n";
}

// The pilot never makes a mission worse than flying nothing: a mission that
// completes with no input, the pilot completes too, leaving alone what it
// must not touch.
TEST_F(TestPilot, WinsAMissionThatFlyingNothingWins) {
  LayOutGameFiles();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  CompileMissionSource(*w, CrowdedJumpPoint(), "CROWD.txt");
  SaveMission(*w, "game/CROWD");
  RunGame("--seed 12345 --fly CROWD.ZMS --frames 3000 --dump-state idle.json");
  const nlohmann::json idle = nlohmann::json::parse(ReadBytes("idle.json"));
  ASSERT_EQ(idle["MissionOutcome"], 1) << "flying nothing completes it";

  const std::string won = ExpectPilotWins("CROWD", *w);
  std::cout << "flying nothing: completed in " << idle["Tick"] << " frames; "
            << won;
}

// The missions with something to lose are lost when nobody flies: the
// convoy, the tanker, the rescue, the couriers, the carrier and the flagship
// do not wait for the player.
class IdlePilot : public InTempDir,
                  public ::testing::WithParamInterface<int> {};

// Mission `name` copied here and loaded into a fresh world and kit, seeded
// as the pilot's flights are.
std::unique_ptr<World> MissionWorld(const std::string& name) {
  fs::copy_file(DataDir / (name + ".ZMS"), name + ".ZMS");
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(12345);
  LoadMission(*w, name);
  return w;
}

TEST_P(IdlePilot, LosesTheMission) {
  auto w = MissionWorld(MissionName(GetParam()));
  const auto objectives = w->Objective;
  int frames = 0;
  Kit().afterTick = [&](uint64_t) {
    if (++frames > 6000)
      throw FrameBudgetSpent{};
  };
  bool spent = false;
  try {
    RunMission(*w);
  } catch (const FrameBudgetSpent&) {
    spent = true;
  }
  Kit().afterTick = nullptr;
  EXPECT_TRUE(spent);
  EXPECT_EQ(w->MissionOutcome, 0);
  EXPECT_NE(StillOpen(
                objectives, [&](int n) { return w->ShipType[n]; },
                [&](int n) { return static_cast<int>(w->ShipHealth[n]); }),
            "");
}

// A new pilot who has not yet found the throttle meets the first enemy: in
// mission 1 the scavenger comes within gun range of the start inside the
// first minute.
TEST_F(IdlePilot, MeetsTheFirstEnemyOfMissionOneWithinAMinute) {
  auto w = MissionWorld("C1M1");
  int frames = 0, met = 0;
  Kit().afterTick = [&](uint64_t) {
    ++frames;
    for (int s = 1; s <= MaxShips; ++s)
      if (!met && w->ShipType[s] >= 1 && w->ShipType[s] <= 10 &&
          w->ShipAlleg[s] != 1 &&
          std::hypot(w->ShipX[s] - w->CamX, w->ShipY[s] - w->CamY) < 650)
        met = frames;
    if (met || frames >= 1800)
      throw FrameBudgetSpent{};
  };
  EXPECT_THROW(RunMission(*w), FrameBudgetSpent);
  Kit().afterTick = nullptr;
  EXPECT_GT(met, 0) << "no enemy within 650 units in the first minute";
  std::cout << "C1M1: an enemy within gun range after " << met / 30 << " s\n";
}

auto MissionLabel = [](const ::testing::TestParamInfo<int>& info) {
  return MissionName(info.param);
};

INSTANTIATE_TEST_SUITE_P(Campaign1, IdlePilot,
                         ::testing::Values(3, 4, 6, 7, 9, 10), MissionLabel);
INSTANTIATE_TEST_SUITE_P(Campaign1, TestPilot, ::testing::Range(1, 11),
                         MissionLabel);

}  // namespace
