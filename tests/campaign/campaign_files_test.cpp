// The campaign's files in data/: ten missions that keep the rules for
// campaign missions and match their sources, their briefings, and the log
// that a new player starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/world.h"
#include "core/world_init.h"
#include "makemission/mission_source.h"
#include "mission/in_temp_dir.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "mission/text_file.h"

namespace {

const std::filesystem::path DataDir =
    std::filesystem::path(ZORV_SOURCE_DIR) / "data";

std::string ReadData(const std::filesystem::path& path) {
  std::string content;
  EXPECT_TRUE(ReadWholeFile(path.string(), content)) << path;
  return content;
}

std::string MissionPath(int m) {
  return (DataDir / ("C1M" + std::to_string(m) + ".ZMS")).string();
}

std::unique_ptr<World> FreshWorld() {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  return w;
}

// Lines of a file that must end every line in CR LF; a bare LF fails.
std::vector<std::string> CrLfLines(const std::string& bytes,
                                   const std::string& name) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      ADD_FAILURE() << name << ": the last line has no line end";
      break;
    }
    EXPECT_TRUE(lf > start && bytes[lf - 1] == '\r')
        << name << ": line " << lines.size() + 1 << " ends without CR";
    size_t end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(bytes.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

class CampaignMission : public ::testing::TestWithParam<int> {};

TEST_P(CampaignMission, HasExactlyTheFileLinesAndLoads) {
  const int m = GetParam();
  std::string bytes = ReadData(MissionPath(m));
  EXPECT_EQ(CrLfLines(bytes, MissionPath(m)).size(),
            static_cast<size_t>(MissionLines));
  auto w = FreshWorld();
  ASSERT_NO_THROW(LoadMission(*w, MissionPath(m)));
  EXPECT_GE(w->PlayerClass, 1);
  EXPECT_LE(w->PlayerClass, 4);
}

TEST_P(CampaignMission, KeepsTheRulesForCampaignMissions) {
  auto w = FreshWorld();
  LoadMission(*w, MissionPath(GetParam()));
  std::string all;
  for (const auto& f : CheckMission(*w, CheckRules::Campaign))
    all += "\n  " + FindingText(MissionPath(GetParam()), f);
  EXPECT_EQ(all, "");
}

// Some ship with a script and some ship the player must fight: a mission
// that is all scenery would be no mission at all.
TEST_P(CampaignMission, HasScriptedShipsAndEnemies) {
  auto w = FreshWorld();
  LoadMission(*w, MissionPath(GetParam()));
  int scripted = 0, enemies = 0;
  for (int s = 1; s <= MaxShips; ++s) {
    if (w->ShipType[s] == 0)
      continue;
    scripted += w->ShipOrders[s][1].empty() ? 0 : 1;
    enemies += w->ShipAlleg[s] != 1 ? 1 : 0;
  }
  EXPECT_GE(scripted, 2);
  EXPECT_GE(enemies, 1);
}

// The campaign is where an author looks for examples: each keyword of the
// order language is used by some mission, and each capital ship flies.
TEST(CampaignMissions, UseEveryOrderKeywordAndEveryCapitalShip) {
  std::set<std::string> words;
  std::set<int> types;
  for (int m = 1; m <= 10; ++m) {
    auto w = FreshWorld();
    LoadMission(*w, MissionPath(m));
    for (int s = 1; s <= MaxShips; ++s) {
      types.insert(static_cast<int>(w->ShipType[s]));
      for (int k = 1; k <= MaxOrderLines; ++k)
        words.insert(
            w->ShipOrders[s][k].substr(0, w->ShipOrders[s][k].find(' ')));
      // A hidden ship is the type its CREATE gives it.
      for (int k = 1; k <= MaxOrderLines; ++k)
        if (w->ShipOrders[s][k].rfind("CREATE ", 0) == 0)
          types.insert(static_cast<int>(WordValue(
              w->ShipOrders[s][k].substr(w->ShipOrders[s][k].rfind(' ')))));
    }
  }
  for (const char* word :
       {"IFDEAD", "MULTI", "ATTACK", "RETURN", "CREATE", "SKIP", "DOCKSHIP",
        "DOCK", "WARP", "CARGO", "CALG", "ACTIVATE", "WARPTO", "MOVE"})
    EXPECT_TRUE(words.count(word)) << word << " is used by no mission";
  for (int type = 5; type <= 10; ++type)
    EXPECT_TRUE(types.count(type)) << "no capital ship of type " << type;
}

class RegeneratedMission : public InTempDir,
                           public ::testing::WithParamInterface<int> {};

// The kept files are exactly what their sources make, so they cannot drift
// apart: after changing a source, run the "missions" target.
TEST_P(RegeneratedMission, MatchesItsSourceByteForByte) {
  const int m = GetParam();
  const std::string name = "C1M" + std::to_string(m);
  std::filesystem::path sourcePath = DataDir / "missions" / (name + ".txt");
  std::string text = ReadData(sourcePath);
  auto w = FreshWorld();
  MissionSource source;
  ASSERT_NO_THROW(source = CompileMissionSource(*w, text, sourcePath.string()));
  EXPECT_EQ(source.name, name);
  EXPECT_TRUE(CheckMission(*w, CheckRules::Campaign).empty());
  SaveMission(*w, name);
  EXPECT_TRUE(ReadBytes(name + ".ZMS") == ReadData(MissionPath(m)))
      << name << ".ZMS differs from its source; run the missions target";
  EXPECT_EQ(BriefingFileName(source), "ZORVB" + std::to_string(m) + ".TX1");
  EXPECT_TRUE(BriefingFileText(source) ==
              ReadData(DataDir / BriefingFileName(source)))
      << BriefingFileName(source) << " differs from its source";
}

INSTANTIATE_TEST_SUITE_P(Campaign1, CampaignMission, ::testing::Range(1, 11));
INSTANTIATE_TEST_SUITE_P(Campaign1, RegeneratedMission,
                         ::testing::Range(1, 11));

// The briefing screen reads three sections, each ending at an empty line,
// and shows them at x = 120 in an 8-pixel font: 24 characters reach x = 312.
class CampaignBriefing : public ::testing::TestWithParam<int> {};

TEST_P(CampaignBriefing, HasThreeSectionsThatFitTheWindow) {
  const std::string name = "ZORVB" + std::to_string(GetParam()) + ".TX1";
  std::vector<std::string> lines = CrLfLines(ReadData(DataDir / name), name);
  size_t next = 0;
  for (int section = 1; section <= 3; ++section) {
    int count = 0;
    while (next < lines.size() && !lines[next].empty()) {
      const std::string& line = lines[next++];
      ++count;
      EXPECT_LE(line.size(), 24u) << name << ": \"" << line << "\"";
      for (char c : line) {
        EXPECT_TRUE(c >= ' ' && c <= '~' && !(c >= 'a' && c <= 'z'))
            << name << ": \"" << line << "\" is not plain upper case";
      }
    }
    EXPECT_GE(count, 1) << name << ": section " << section << " is empty";
    EXPECT_LE(count, MaxBriefLines) << name << ": section " << section;
    ASSERT_LT(next, lines.size())
        << name << ": section " << section << " has no closing empty line";
    ++next;  // the empty line that ends the section
  }
  EXPECT_EQ(next, lines.size()) << name << ": lines after the third section";
}

INSTANTIATE_TEST_SUITE_P(Campaign1, CampaignBriefing, ::testing::Range(1, 11));

TEST(CampaignStartingLog, OpensOnlyTheFirstMission) {
  EXPECT_EQ(ReadData(DataDir / "MISSION.LOG"), " 1 \r\n 1 \r\n 1 \r\n");
}

// The menu's help text sends the player to ZORVDOC.TXT: it lies beside the
// campaign, a plain text of lines that fit a terminal.
TEST(CampaignPlayersGuide, IsTheFileTheHelpTextNames) {
  const std::string name = (DataDir / "ZORVDOC.TXT").string();
  const std::vector<std::string> lines = CrLfLines(ReadData(name), name);
  ASSERT_GT(lines.size(), 20u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << name << ": line " << i + 1;
    for (char c : lines[i])
      EXPECT_TRUE(c >= ' ' && c <= '~') << name << ": line " << i + 1;
  }
}

// Every source makes one of the ten missions and nothing else lies about.
TEST(CampaignSources, AreTheTenMissions) {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(DataDir / "missions"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (int m = 1; m <= 10; ++m)
    expected.push_back("C1M" + std::to_string(m) + ".txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

}  // namespace
