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
  // The first objective, COMPLETE 1, can be met only if the script reaches this WARP.
  w.ShipOrders[1][3] = "WARP";
  w.ShipType[2] = 1;
  w.ShipAlleg[2] = 2;
  w.ShipHealth[2] = 50;
  w.ShipOrders[2][1] = "ATTACK 1 3";
  w.ShipOrders[2][2] = "ATTACK Y 3";
  // A hidden ship draws a warning unless something creates it. Here the CREATE in objective 4
  // does, so the two lines belong together.
  w.ShipType[3] = 11;
  w.ShipAlleg[3] = 2;
  w.ShipHealth[3] = 50;
  w.ShipOrders[3][1] = "ATTACK Y 4";
  w.Objective[1] = "COMPLETE 1";
  w.Objective[2] = "DESTROY 2";
  w.Objective[3] = "DESTROY 3";
  // The words are the second, the slot and the new type: at second 10 slot 3 turns from type 11
  // into type 1.
  w.Objective[4] = "CREATE 10 3 1";
}

using Patch = std::vector<std::pair<int, std::string>>;  // file line, text

// Takes a mission the whole way from file to printed text. Editing the lines of the saved file,
// not the tables, lets a test hold what SaveMission would not write, such as "1,5" in a number
// field, a file cut short or odd line ends.
class MissionCheck : public InTempDir {
 protected:
  // The sound mission saved as T.ZMS with the patched lines, cut to `keep`
  // lines or with `after` lines added, each line ended by `end`, then
  // checked.
  std::vector<std::string> Check(const Patch& patch, size_t keep = 0,
                                 const std::vector<std::string>& after = {},
                                 const std::string& end = "\r\n") {
    auto w = std::make_unique<World>();
    SoundMission(*w);
    SaveMission(*w, "T");
    std::vector<std::string> lines =
        SplitLines(ReadBytes("T.ZMS"), MissionLines);
    for (const auto& [line, text] : patch)
      lines[line - 1] = text;
    if (keep != 0)
      lines.resize(keep);
    lines.insert(lines.end(), after.begin(), after.end());
    std::string bytes;
    for (const auto& line : lines)
      bytes += line + end;
    WriteBytes("T.ZMS", bytes);
    // CheckMissionFile fills in the name to show, here T.ZMS. The call is made once, before the
    // loop's first pass, so FindingText has the name from the first finding on.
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
  // A script that runs to its WARP on line 20 stays there.
  Patch skips;
  for (int line = 7; line <= 23; ++line)
    skips.emplace_back(line, "SKIP");
  skips.emplace_back(24, "WARP");
  EXPECT_EQ(Check(skips), std::vector<std::string>{});
  // The last side, start line and 16-bit value; a number in exponent form;
  // empty lines after the last line of the file.
  EXPECT_EQ(Check({{61, " 3 "},
                   {56, " 20 "},
                   {59, " 32767 "},
                   {37, "DOCK 32767"},
                   {32, " 1E+07 "}},
                  0, {"", ""}),
            std::vector<std::string>{});
  // An empty first line that another ship's ACTIVATE moves on.
  EXPECT_EQ(Check({{5, ""}, {67, "ACTIVATE 1"}}), std::vector<std::string>{});
}

// Rows fill the fields by position, so a row that sets `after` must also write 0 for `keep` and
// nullptr for `also`. A new field belongs at the end with a default, or the values of existing
// rows shift.
struct Fault {
  const char* what;
  Patch patch;
  const char* finding;
  size_t keep = 0;
  const char* also = nullptr;  // a second finding the fault brings
  std::vector<std::string> after = {};
  const char* end = "\r\n";
};

class MissionCheckFaults : public MissionCheck,
                           public ::testing::WithParamInterface<Fault> {};

TEST_P(MissionCheckFaults, GetTheirOneFinding) {
  const Fault& f = GetParam();
  std::vector<std::string> want{f.finding};
  if (f.also)
    want.emplace_back(f.also);
  EXPECT_EQ(Check(f.patch, f.keep, f.after, f.end), want) << f.what;
}

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of Fault. Without it a parameter is printed as raw bytes.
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
              {{1551, "COMPLETE 2"}, {1552, "DESTROY 1"}},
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
              "T.ZMS:1571: warning: the player's class 7 is outside 1 to 4"},
        Fault{"a side beyond the three in the file",
              {{61, " 4 "}},
              "T.ZMS:61: error: ship 2: allegiance 4 is outside 1 to 3"},
        Fault{"a script starting before its lines",
              {{56, " 0 "}},
              "T.ZMS:56: error: ship 2: the script starts at line 0, outside "
              "1 to 20"},
        // Bytes a terminal would obey, and a NUL, are written out.
        Fault{"a line that retitles the terminal",
              {{36, "\x1b]0;OWNED\x07"}},
              "T.ZMS:36: warning: ship 2 line 1: \\x1b]0;OWNED\\x07 is no "
              "order: the ship waits here (WAIT or a leading blank says so)"},
        Fault{"a NUL after an order",
              {{37, std::string("WARP\0", 5)}},
              "T.ZMS:37: warning: ship 2 line 2: WARP\\0: did you mean WARP?"},
        Fault{"a word near no order",
              {{36, "IDLE"}},
              "T.ZMS:36: warning: ship 2 line 1: IDLE is no order: the ship "
              "waits here (WAIT or a leading blank says so)"},
        Fault{"a huge word",
              {{36, std::string(5000, 'Q')}},
              "T.ZMS:36: warning: ship 2 line 1: QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"
              "QQQQQQQQQQ... is no order: the ship waits here (WAIT or a "
              "leading blank says so)"},
        Fault{"an objective near no word",
              {{1555, "WIN"}},
              "T.ZMS:1555: warning: objective 5: WIN is no objective: the "
              "game reads nothing in this line"},
        Fault{"two letters swapped",
              {{1552, "DESTORY 2"}, {36, "ATTAKC 1 3"}},
              "T.ZMS:36: warning: ship 2 line 1: ATTAKC: did you mean "
              "ATTACK?",
              0,
              "T.ZMS:1552: warning: objective 2: DESTORY: did you mean "
              "DESTROY?"},
        Fault{"an empty slot word",
              {{36, "ATTACK  3"}},
              "T.ZMS:36: warning: ship 2 line 1: more than one blank between "
              "words: each blank starts a word",
              0,
              "T.ZMS:36: warning: ship 2 line 1: ATTACK names slot 0, which "
              "is empty"},
        Fault{"the same ship to destroy and to see leave",
              {{1552, "DESTROY 1"}},
              "T.ZMS:1552: error: objective 2: ship 1 is also objective 1's "
              "COMPLETE: a ship is destroyed or leaves, never both: never "
              "met"},
        Fault{"the same ship, brought back once it has left",
              {{1552, "DESTROY 1"}, {1555, "CREATE 60 1 9"}},
              "T.ZMS:1552: warning: objective 2: ship 1 is also objective 1's "
              "COMPLETE: both are met only if it leaves and a CREATE brings "
              "it back"},
        Fault{"destroying an empty slot",
              {{1552, "DESTROY 7"}},
              "T.ZMS:1552: warning: objective 2: slot 7 is empty with no hull "
              "points, which counts as destroyed: met at once"},
        Fault{"destroying an empty slot with hull points",
              {{1552, "DESTROY 7"}, {214, " 50 "}},
              "T.ZMS:1552: error: objective 2: slot 7 is empty with hull "
              "points, which counts as gone alive: never met"},
        Fault{"seeing an empty slot with hull points leave",
              {{1551, "COMPLETE 7"}, {214, " 50 "}},
              "T.ZMS:1551: warning: objective 1: slot 7 is empty with hull "
              "points, which counts as gone alive: met at once"},
        Fault{"seeing an empty slot leave",
              {{1551, "COMPLETE 7"}},
              "T.ZMS:1551: error: objective 1: slot 7 is empty: never met"},
        Fault{"an empty line before a script",
              {{36, ""}},
              "T.ZMS:36: warning: ship 2 line 1: the script never gets past "
              "this empty line: line 2 never runs"},
        Fault{"an empty line before the WARP a goal needs",
              {{5, ""}},
              "T.ZMS:5: error: ship 1 line 1: the script never gets past this "
              "empty line: lines 2 to 3 never run, so objective 1 is never "
              "met"},
        Fault{"an empty line before the CREATE of a goal's ship",
              {{36, ""}, {37, "CREATE 3 1"}, {1554, ""}},
              "T.ZMS:36: error: ship 2 line 1: the script never gets past "
              "this empty line: line 2 never runs, so objective 3 is never "
              "met",
              0,
              "T.ZMS:65: warning: ship 3: a hidden ship (type 11) that "
              "nothing creates"},
        Fault{"an objective after a blank",
              {{1552, " DESTROY 2"}},
              "T.ZMS:1552: warning: objective 2: a leading blank: the game "
              "reads no objective in this line"},
        Fault{"letters for a number",
              {{36, "ATTACK 1 abc"}},
              "T.ZMS:36: warning: ship 2 line 1: \"ABC\" is not a number: "
              "read as 0"},
        Fault{"a decimal comma",
              {{36, "MOVE 1,5 0"}},
              "T.ZMS:36: warning: ship 2 line 1: \"1,5\" is not a number: "
              "read as 1"},
        Fault{"letters O for zeros",
              {{37, "DOCK 5OO"}},
              "T.ZMS:37: warning: ship 2 line 2: \"5OO\" is not a number: "
              "read as 5"},
        Fault{"a count the 16-bit range clamps",
              {{37, "DOCK 32768"}},
              "T.ZMS:37: warning: ship 2 line 2: 32768 is beyond "
              "-32768..32767: read as 32767"},
        Fault{"a hull the 16-bit range clamps",
              {{59, " 99999 "}},
              "T.ZMS:59: warning: ship 2: hull 99999 is beyond -32768..32767: "
              "read as 32767"},
        Fault{"a number field that is no number",
              {{32, " 1,5 "}},
              "T.ZMS:32: warning: ship 2: x position \"1,5\" is not a "
              "number: read as 1"},
        Fault{"an objective past the last line",
              {},
              "T.ZMS:1573: warning: 2 lines with text past line 1571, the "
              "last of a mission file: the game reads none of them, "
              "objectives included",
              0,
              nullptr,
              {"", "DESTROY 1", "X"}},
        Fault{"CR CR LF line ends",
              {},
              "T.ZMS:1: error: 1571 lines end in CR CR LF from here: the game "
              "keeps the extra CR in text lines, where WARP, RETURN or an "
              "empty line then do nothing; write line ends as CR LF",
              0,
              nullptr,
              {},
              "\r\r\n"}));

// What --check prints goes to a terminal: no byte of a file's name or text
// may reach it as a command.
TEST(FindingText, WritesOutEveryByteATerminalWouldObey) {
  // The text holds a NUL, at which a plain literal would end, so its length of 12 bytes is given
  // and must change with the text.
  const Finding f{3, Severity::Error, "ship 1",
                  std::string("A\x1b[2J\x07\0\x9b\xe9\\Z\x7f", 12)};
  // The file name is escaped like the text, as its tab shows. A backslash is doubled, so that a
  // written-out byte cannot be mistaken for the same characters standing in the file.
  EXPECT_EQ(FindingText("M\tN.ZMS", f),
            "M\\x09N.ZMS:3: error: ship 1: A\\x1b[2J\\x07\\0\\x9b\\xe9\\\\Z"
            "\\x7f");
  EXPECT_EQ(FindingText("T.ZMS", {0, Severity::Warning, "", "~ plain ~"}),
            "T.ZMS: warning: ~ plain ~");
}

// CheckMission judges the tables as though the typed line had replaced the stored one, with no
// file involved; its findings still carry the line numbers the mission would have in a file.
TEST_F(MissionCheck, ATypedLineIsCheckedAsIfStored) {
  auto w = std::make_unique<World>();
  SoundMission(*w);
  TypedLine typed{2, 1, "ATACK 1 3"};
  std::vector<Finding> found = CheckMission(*w, CheckRules::Author, &typed);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, OrderFileLine(2, 1));
  EXPECT_EQ(found[0].text, "ATACK: did you mean ATTACK?");
  // Ship 0 makes this an objective, here the second, and slot 60 is outside 0 to 50. A single
  // finding also shows that the order typed before was not left in the tables, where its typo
  // would be reported again.
  TypedLine objective{0, 2, "DESTROY 60"};
  found = CheckMission(*w, CheckRules::Author, &objective);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, ObjectiveFileLine(2));
}

TEST(NearestKeyword, TakesTheFewestChangesAndTheFirstOfEquals) {
  const std::vector<std::string> words = {"DOCKSHIP", "DOCK", "WARP", "WARPTO"};
  // Swapping K and C counts as one change, not two. That matters because a four-letter keyword
  // allows only one.
  EXPECT_EQ(NearestKeyword("DOKC", words), "DOCK");
  EXPECT_EQ(NearestKeyword("DOCKSHP", words), "DOCKSHIP");
  // Dropping the T gives WARP and adding an O gives WARPTO, so the order of the list decides.
  EXPECT_EQ(NearestKeyword("WARPT", words), "WARP");  // one change from both
  EXPECT_EQ(NearestKeyword("DOKC", words), "DOCK");   // a swap is one
  // Only near words: one change in three letters, one at least.
  EXPECT_EQ(NearestKeyword("", words), "");
  // The second and the last letter are both wrong, one more than the four letters of DOCK allow.
  EXPECT_EQ(NearestKeyword("DKCO", words), "");              // two in DOCK
  EXPECT_EQ(NearestKeyword("DOKCSHPI", words), "DOCKSHIP");  // two in eight
  // KC needs one swap; taking the P out and putting it back at the end makes three changes, while
  // eight letters allow two.
  EXPECT_EQ(NearestKeyword("DOKCSPHI", words), "");          // three
  // The missing T and C are two changes. The four typed letters alone would allow one, so the six
  // of the keyword count.
  EXPECT_EQ(NearestKeyword("ATAK", {"ATTACK"}), "ATTACK");   // two in six
  EXPECT_EQ(NearestKeyword("ATK", {"ATTACK"}), "");          // three
  EXPECT_EQ(NearestKeyword("IDLE", {"CALG", "SKIP", "DOCK"}), "");
}

}  // namespace
