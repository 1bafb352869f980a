// The cross-build check's own tools: the random battles it flies and the
// report of where two builds' runs part.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/ship_classes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "cross/dump_diff.h"
#include "cross/random_missions.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "runner/input_script.h"

namespace {

// Checks the two halves of the cross-build comparison without running the game. The first half
// feeds pairs of small texts to DescribeDifference and compares the whole report, using
// hand-written dump lines and recording lines built by Slots and WorldOnly. The second half
// generates battles through Mission, which fills a fresh world from a seed and an index, then
// looks at the ships, orders and objectives left in it. The last test reads the random keys back
// through the runner's own parser. The seeds are fixed, so each run of the tests sees the same
// battles.
struct DiffCase {
  const char* what;
  std::string reference, candidate, report;
};

// JSON array positions count from 0, so the second ship here is reported as Ships[1], while a
// recording's ship slots count from 1.
const std::string Line30 =
    R"({"Tick":30,"Ships":[{"ShipX":0.0},{"ShipX":1.5,"ShipY":2.0}],"RndState":7})";
const std::string Line60 =
    R"({"Tick":60,"Ships":[{"ShipX":0.0},{"ShipX":3.5,"ShipY":2.0}],"RndState":9})";

// Builds a recording line with 50 slot digests, where the slots named get another value. Slots are
// numbered from 1, so passing 0 marks none.
std::string Slots(int differing1, int differing2) {
  std::string line = "90 digest 00000000000000aa";
  for (int i = 1; i <= 50; ++i)
    line += i == differing1 || i == differing2 ? " 0000ffff" : " 00000001";
  return line;
}

// Changes the world's digest while all 50 slot digests stay equal. The digest starts at position
// 10, after "90 digest ", and has 16 digits, so its last one is at 25.
std::string WorldOnly() {
  std::string line = Slots(0, 0);
  line[25] = 'b';  // the world's digest, its last digit
  return line;
}

TEST(CrossDiff, NamesTheFirstDifferingTickAndFields) {
  const std::string one = Line30 + "\n" + Line60 + "\n";
  // The reference's value comes first in each report. Slot 4 is marked on both sides of Slots(4,
  // 0) against Slots(4, 7), so only slot 7 differs; against Slots(0, 0) both are named.
  const DiffCase cases[] = {
      {"the same bytes", one, one, ""},
      {"a field at the second dump", one,
       Line30 + "\n" +
           R"({"Tick":60,"Ships":[{"ShipX":0.0},{"ShipX":3.25,"ShipY":2.0}],"RndState":9})" +
           "\n",
       "at tick 60: Ships[1].ShipX 3.5 / 3.25"},
      {"two fields, nested and at the top", one,
       R"({"Tick":30,"Ships":[{"ShipX":0.0},{"ShipX":1.5,"ShipY":2.5}],"RndState":8})"
       "\n" +
           Line60 + "\n",
       "at tick 30: Ships[1].ShipY 2.0 / 2.5, RndState 7 / 8"},
      {"a field only one side has", one,
       R"({"Tick":30,"Ships":[{"ShipX":0.0},{"ShipX":1.5}],"RndState":7})"
       "\n" +
           Line60 + "\n",
       "at tick 30: Ships[1].ShipY 2.0 / (none)"},
      {"a run cut short", one, Line30 + "\n",
       "at tick 60: the run ends there, the reference goes on"},
      {"a run that goes on", Line30 + "\n", one,
       "at tick 60: the run goes on, the reference ends there"},
      {"a recording's ship slots", Slots(4, 0) + "\n", Slots(4, 7) + "\n",
       "at tick 90: ship slot 7"},
      {"a recording's slots and world", Slots(0, 0) + "\n",
       Slots(4, 7).replace(25, 1, "b") + "\n",
       "at tick 90: the world's digest, ship slots 4, 7"},
      {"the world outside the slots", Slots(0, 0) + "\n", WorldOnly() + "\n",
       "at tick 90: the world's digest"},
      {"an input event", "12 key 72 down\n", "12 key 72 up\n",
       "at tick 12: \"12 key 72 down\" / \"12 key 72 up\""},
      {"a directive", "seed 1\nclock 12:00:00\n", "seed 1\nclock 12:00:01\n",
       "at line 2: \"clock 12:00:00\" / \"clock 12:00:01\""},
      {"the last line's end", one, Line30 + "\n" + Line60,
       "at the end: the last line's end differs"},
  };
  for (const DiffCase& c : cases)
    EXPECT_EQ(DescribeDifference(c.reference, c.candidate), c.report) << c.what;
}

TEST(CrossDiff, ListsTheFirstFieldsAndCountsTheRest) {
  // Twelve ships differ in one field each and eight fields are listed, so Ships[0] to Ships[7]
  // appear and 12 - 8 = 4 are only counted.
  std::string a = R"({"Tick":30,"Ships":[)", b = a;
  for (int i = 0; i < 12; ++i) {
    a += std::string(i ? "," : "") + R"({"ShipX":1.0})";
    b += std::string(i ? "," : "") + R"({"ShipX":2.0})";
  }
  const std::string report = DescribeDifference(a + "]}", b + "]}");
  EXPECT_NE(report.find("Ships[7].ShipX 1.0 / 2.0"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("Ships[8]"), std::string::npos) << report;
  EXPECT_NE(report.find(" and 4 more fields"), std::string::npos) << report;
}

std::unique_ptr<World> Mission(uint32_t seed, int index) {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  RandomMission(*w, seed, index);
  return w;
}

// Every mission the check flies is one the game's checker accepts, and
// together they hold what the check is for: every side and type, and the
// orders that move, fight, create and hand over.
TEST(RandomMissions, AreValidCrowdedAndUseTheWholeLanguage) {
  std::set<int> types, sides;
  std::set<std::string> orders;
  for (int i = 0; i < 60; ++i) {
    const auto w = Mission(2027, i);
    // Only findings of severity Error fail the test; lesser ones are let through.
    for (const Finding& f : CheckMission(*w))
      EXPECT_NE(f.severity, Severity::Error)
          << RandomMissionName(i) << ": " << FindingText("", f);
    int ships = 0;
    for (int slot = 1; slot <= MaxShips; ++slot) {
      // Unused slots carry side 0, which would spoil the exact comparison of sides below. Waiting
      // placeholders have a type of their own and do count as ships.
      if (w->ShipType[slot] == NoShip)
        continue;
      ++ships;
      types.insert(static_cast<int>(w->ShipType[slot]));
      sides.insert(w->ShipAlleg[slot]);
      // An order without arguments, such as RETURN, has no space, so substr takes the whole line.
      for (const std::string& line : w->ShipOrders[slot])
        if (!line.empty())
          orders.insert(line.substr(0, line.find(' ')));
    }
    EXPECT_GE(ships, 32) << RandomMissionName(i);
    EXPECT_EQ(w->Objective[1].rfind("COMPLETE ", 0), 0u)
        << "a battle that could end before its frames are flown";
  }
  for (int type = 1; type <= InertType; ++type)
    EXPECT_TRUE(types.count(type)) << "type " << type;
  EXPECT_EQ(sides, (std::set<int>{1, 2, 3}));
  for (const char* order :
       {"ATTACK", "MULTI", "MOVE", "CREATE", "DOCK", "DOCKSHIP", "WARPTO",
        "WARP", "CARGO", "CALG", "ACTIVATE", "IFDEAD", "RETURN"})
    EXPECT_TRUE(orders.count(order)) << order;
}

// Each call builds its own world and restarts the dice, so equal texts show that nothing carries
// over between calls.
TEST(RandomMissions, ASeedGivesTheSameFilesAndAnotherSeedOthers) {
  EXPECT_EQ(MissionText(*Mission(5, 3)), MissionText(*Mission(5, 3)));
  EXPECT_NE(MissionText(*Mission(5, 3)), MissionText(*Mission(6, 3)));
  EXPECT_NE(MissionText(*Mission(5, 3)), MissionText(*Mission(5, 4)));
  EXPECT_EQ(RandomKeys(5, 3, "RND003.ZMS", 600),
            RandomKeys(5, 3, "RND003.ZMS", 600));
  EXPECT_NE(RandomKeys(5, 3, "RND003.ZMS", 600),
            RandomKeys(5, 4, "RND003.ZMS", 600));
}

// The keys are a script the runner reads, flying the mission, pressing the
// flight's keys through the whole run and never abandoning or pausing it.
TEST(RandomMissions, KeysAreAScriptOfFlightKeysOverTheWholeRun) {
  const Script script =
      ParseScript(RandomKeys(2027, 0, "RND000.ZMS", 600), "RND000.zin");
  ASSERT_TRUE(script.fly);
  EXPECT_EQ(*script.fly, "RND000.ZMS");
  EXPECT_TRUE(script.seed);
  // Key events are 1 to 12 ticks apart, about 6.5 on average, which gives roughly 90 in 600
  // frames. The last falls within 12 ticks of the end, at 588 or later.
  ASSERT_GT(script.events.size(), 60u);
  EXPECT_LT(script.events.back().tick, 600u);
  EXPECT_GT(script.events.back().tick, 550u);
  for (const ScriptEvent& e : script.events) {
    EXPECT_EQ(e.kind, EventKind::Key);
    EXPECT_NE(e.code, 1) << "Esc abandons the battle";
    EXPECT_NE(e.code, 25) << "P pauses it";
  }
}

}  // namespace
