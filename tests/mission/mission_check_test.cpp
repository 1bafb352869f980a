// The mission checker under the author's rules: a sound mission has no
// finding, and each broken mission (one fault each) gets exactly the one
// finding that names its line and its fault.
#include "mission/mission_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "mission/in_temp_dir.h"
#include "mission/mission_file.h"
#include "mission/text_file.h"

namespace {

// A freighter that warps out, a raider, and a hidden raider brought in at
// second 10.
void SoundMission(World& w) {
  for (int s = 1; s <= MaxShips; ++s)
    w.ShipPc[s] = 1;
  w.PlayerClass = 1;
  w.ShipType[1] = 9;
  w.ShipAlleg[1] = 1;
  w.ShipHealth[1] = 100;
  w.ShipName[1] = "KESTREL";
  w.ShipOrders[1][1] = "MOVE 500 0 2";
  w.ShipOrders[1][2] = "DOCK 50";
  w.ShipOrders[1][3] = "WARP";
  w.ShipType[2] = 1;
  w.ShipAlleg[2] = 2;
  w.ShipHealth[2] = 50;
  w.ShipOrders[2][1] = "ATTACK 1 3";
  w.ShipOrders[2][2] = "ATTACK Y 3";
  w.ShipType[3] = 11;
  w.ShipAlleg[3] = 2;
  w.ShipHealth[3] = 50;
  w.ShipOrders[3][1] = "ATTACK Y 4";
  w.Objective[1] = "COMPLETE 1";
  w.Objective[2] = "DESTROY 2";
  w.Objective[3] = "DESTROY 3";
  w.Objective[4] = "CREATE 10 3 1";
}

using Patch = std::vector<std::pair<int, std::string>>;  // file line, text

class MissionCheck : public InTempDir {
 protected:
  // The sound mission saved as T.ZMS with the patched lines, then checked.
  std::vector<std::string> Check(const Patch& patch, size_t keep = 0) {
    auto w = std::make_unique<World>();
    SoundMission(*w);
    SaveMission(*w, "T");
    std::vector<std::string> lines =
        SplitLines(ReadBytes("T.ZMS"), MissionLines);
    for (const auto& [line, text] : patch)
      lines[line - 1] = text;
    if (keep != 0)
      lines.resize(keep);
    std::string bytes;
    for (const auto& line : lines)
      bytes += line + "\r\n";
    WriteBytes("T.ZMS", bytes);
    std::string shown;
    std::vector<std::string> texts;
    for (const Finding& f : CheckMissionFile("T", shown))
      texts.push_back(FindingText(shown, f));
    return texts;
  }
};

TEST_F(MissionCheck, ASoundMissionHasNoFinding) {
  EXPECT_EQ(Check({}), std::vector<std::string>{});
  // A line that starts with a blank, or with WAIT, waits on purpose; the
  // editor's naming lines are no slip either.
  EXPECT_EQ(Check({{37, " HOLD HERE"}, {38, "WAIT"}, {39, "TN BOLD"}}),
            std::vector<std::string>{});
  // A met objective, and a script that ends on a line that stays.
  EXPECT_EQ(Check({{1552, "DESTROY 2 F"}, {55, "ATTACK Y 3"}}),
            std::vector<std::string>{});
}

struct Fault {
  const char* what;
  Patch patch;
  const char* finding;
  size_t keep = 0;
};

class MissionCheckFaults : public MissionCheck,
                           public ::testing::WithParamInterface<Fault> {};

TEST_P(MissionCheckFaults, GetTheirOneFinding) {
  const Fault& f = GetParam();
  EXPECT_EQ(Check(f.patch, f.keep), std::vector<std::string>{f.finding})
      << f.what;
}

void PrintTo(const Fault& f, std::ostream* out) {
  *out << f.what;
}

// Ship 2's order lines are file lines 36 to 55, its type line 34; the
// objective lines start at 1551.
INSTANTIATE_TEST_SUITE_P(
    Table, MissionCheckFaults,
    ::testing::Values(
        Fault{"a typo",
              {{36, "ATACK 1 3"}},
              "T.ZMS:36: warning: ship 2 line 1: ATACK: did you mean ATTACK?"},
        Fault{"eleven words",
              {{36, "MULTI 1 1 1 1 1 1 1 1 1 1"}},
              "T.ZMS:36: error: ship 2 line 1: more than ten words: the "
              "words past the tenth are lost"},
        Fault{"nine targets",
              {{36, "MULTI 1 1 1 1 1 1 1 1 1"}},
              "T.ZMS:36: error: ship 2 line 1: MULTI names at most eight "
              "targets"},
        Fault{"a slot beyond the tables",
              {{36, "ATTACK 51 3"}},
              "T.ZMS:36: error: ship 2 line 1: slot 51 is outside 0 to 50"},
        Fault{"an attack on nobody",
              {{36, "ATTACK 7 3"}},
              "T.ZMS:36: warning: ship 2 line 1: ATTACK names slot 7, which "
              "is empty"},
        Fault{"waiting for an empty slot",
              {{36, "IFDEAD 9"}},
              "T.ZMS:36: warning: ship 2 line 1: IFDEAD names slot 9, which "
              "is empty"},
        Fault{"turrets on an empty slot",
              {{36, "MULTI Y 8"}},
              "T.ZMS:36: warning: ship 2 line 1: MULTI names slot 8, which "
              "is empty"},
        Fault{"boarding slot 0",
              {{36, "DOCKSHIP 0"}},
              "T.ZMS:36: warning: ship 2 line 1: DOCKSHIP names slot 0, "
              "which is empty"},
        Fault{"lower case",
              {{36, "attack 1 3"}},
              "T.ZMS:36: warning: ship 2 line 1: lower-case keyword attack: "
              "written ATTACK"},
        Fault{"two blanks",
              {{36, "ATTACK 1  3"}},
              "T.ZMS:36: warning: ship 2 line 1: more than one blank between "
              "words: each blank starts a word"},
        Fault{"a created type beyond the table",
              {{36, "CREATE 3 12"}},
              "T.ZMS:36: error: ship 2 line 1: type 12 is outside 0 to 11"},
        Fault{"a side beyond the three",
              {{36, "CALG 2 4"}},
              "T.ZMS:36: error: ship 2 line 1: allegiance 4 is outside 1 to 3"},
        Fault{"past line 20",
              {{55, "DOCK 5"}},
              "T.ZMS:55: error: ship 2 line 20: the script can run past line "
              "20: end it with RETURN, MULTI, WARP or ATTACK Y"},
        Fault{"activated past line 20",
              {{55, "MULTI Y"}, {8, "ACTIVATE 2"}},
              "T.ZMS:8: error: ship 1 line 4: ACTIVATE can move ship 2 past "
              "its line 20"},
        Fault{"a script starting beyond its lines",
              {{56, " 21 "}},
              "T.ZMS:56: error: ship 2: the script starts at line 21, outside "
              "1 to 20"},
        Fault{"a type beyond the table",
              {{34, " 12 "}},
              "T.ZMS:34: error: ship 2: type 12 is outside 0 to 11"},
        Fault{"no side",
              {{61, " 0 "}},
              "T.ZMS:61: error: ship 2: allegiance 0 is outside 1 to 3"},
        Fault{"a ship with no hull",
              {{59, " 0 "}},
              "T.ZMS:59: warning: ship 2: a ship that can be shot has no hull "
              "points"},
        Fault{"a hidden ship nobody creates",
              {{96, " 11 "}, {121, " 50 "}, {123, " 2 "}},
              "T.ZMS:96: warning: ship 4: a hidden ship (type 11) that "
              "nothing creates"},
        Fault{"a short file",
              {},
              "T.ZMS:1001: error: the file ends after line 1000: a mission "
              "file has 1571 lines",
              1000},
        Fault{"an objective for a slot beyond the tables",
              {{1552, "DESTROY 77"}},
              "T.ZMS:1552: error: objective 2: slot 77 is outside 0 to 50: "
              "never met"},
        Fault{"a third word that is not F",
              {{1552, "DESTROY 2 X"}},
              "T.ZMS:1552: error: objective 2: the third word X is not F: "
              "never met, always open"},
        Fault{"a ship that never leaves",
              {{1551, "COMPLETE 2"}},
              "T.ZMS:1551: error: objective 1: ship 2 never warps out nor is "
              "taken aboard (CREATE 2 0): never met"},
        Fault{"slot 0 never leaves",
              {{1551, "COMPLETE 0"}},
              "T.ZMS:1551: error: objective 1: COMPLETE 0 is never met: slot "
              "0 holds no ship"},
        Fault{"an objective typo",
              {{1552, "DESTORY 2"}},
              "T.ZMS:1552: warning: objective 2: DESTORY: did you mean "
              "DESTROY?"},
        Fault{"a class beyond the four",
              {{1571, " 7 "}},
              "T.ZMS:1571: warning: the player's class 7 is outside 1 to 4"}));

TEST_F(MissionCheck, ATypedLineIsCheckedAsIfStored) {
  auto w = std::make_unique<World>();
  SoundMission(*w);
  TypedLine typed{2, 1, "ATACK 1 3"};
  std::vector<Finding> found = CheckMission(*w, CheckRules::Author, &typed);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, OrderFileLine(2, 1));
  EXPECT_EQ(found[0].text, "ATACK: did you mean ATTACK?");
  TypedLine objective{0, 2, "DESTROY 60"};
  found = CheckMission(*w, CheckRules::Author, &objective);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, ObjectiveFileLine(2));
}

TEST(NearestKeyword, TakesTheFewestChangesAndTheFirstOfEquals) {
  const std::vector<std::string> words = {"DOCKSHIP", "DOCK", "WARP", "WARPTO"};
  EXPECT_EQ(NearestKeyword("DOKC", words), "DOCK");
  EXPECT_EQ(NearestKeyword("DOCKSHP", words), "DOCKSHIP");
  EXPECT_EQ(NearestKeyword("WARPT", words), "WARP");  // one change from both
  EXPECT_EQ(NearestKeyword("", words), "DOCK");
}

}  // namespace
