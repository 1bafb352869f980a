// Regression runs: the built game, headless, plays the input scripts of
// tests/regression/scripts, as tests/regression/runs.txt lists them (the
// cross-build check plays the same list), on its own pictures and the small
// mission set of tests/regression/data; its final state dump and the digests of
// its screenshots must match the files in tests/regression/expected. After an
// intended change of behaviour, tests/regression/bless.sh (ZORV_BLESS=1) writes
// those files anew.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "core/sounds.h"
#include "mission/mission_check.h"
#include "runner/screenshot.h"
#include "runner/state_dump.h"
#include "sound/listener.h"

#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

const fs::path Here = fs::path(ZORV_SOURCE_DIR) / "tests" / "regression";

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern =
        (fs::temp_directory_path() / "zorv-regression-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const {
    return (path / name).string();
  }
};

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Lays out the data set in `dir`, unless it is there already: the game's
// own pictures, then the runs' missions, and last the files of `overlay`
// (a folder beside data/, or none), which replace any of the same name.
void PrepareData(const TempDir& dir, const std::string& overlay = "") {
  fs::path data = dir.path / "data";
  if (fs::exists(data))
    return;
  fs::create_directory(data);
#ifdef ZORV_GAMEDATA_DIR
  // The game's own pictures, font and ship shapes, so that the pictures
  // compared are the ones a player sees.
  fs::copy(ZORV_GAMEDATA_DIR, data);
#endif
  // The missions, briefing and log of the runs; the minimal ship-shape
  // file only where the game's own is missing.
  fs::copy(Here / "data", data,
           fs::copy_options::skip_existing | fs::copy_options::recursive);
  if (!overlay.empty())
    fs::copy(
        Here / overlay, data,
        fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

// Runs the game in `dir` (a fresh copy of the data set) with `args`; returns
// its exit status, its output in `output`.
int Zorv(const TempDir& dir, const std::vector<std::string>& args,
         std::string& output) {
  PrepareData(dir);
  fs::path data = dir.path / "data";
  std::string command = std::string("'") + ZORV_BINARY +
                        "' --headless --data '" + data.string() + "'";
  for (const std::string& a : args)
    command += " '" + a + "'";
  command += " >'" + dir / "output.txt" + "' 2>&1 </dev/null";
  int status = std::system(command.c_str());
  output = FileBytes(dir / "output.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where two texts first differ, by line, for a readable failure.
std::string FirstDifference(const std::string& expected,
                            const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string el, al;
  for (int line = 1;; ++line) {
    bool more = static_cast<bool>(std::getline(e, el));
    bool moreActual = static_cast<bool>(std::getline(a, al));
    if (!more && !moreActual)
      return "no difference";
    if (more != moreActual || el != al)
      return "line " + std::to_string(line) + ": expected \"" +
             (more ? el : "(end)") + "\", got \"" +
             (moreActual ? al : "(end)") + "\"";
  }
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(value));
  return text;
}

std::string PictureDigest(const std::string& file) {
  std::vector<uint8_t> rgb;
  std::string error;
  if (!ReadPng(file, rgb, error))
    return "unreadable: " + error;
  return Hex(Fnv1a64(rgb.data(), rgb.size()));
}

struct Case {
  std::string name;  // scripts/NAME.zin; expected/NAME.json and NAME.txt
  std::vector<std::string> args;
  std::vector<long> shots;  // ticks of the screenshots compared
  std::string overlay;      // files laid over the data set, see PrepareData
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The runs of a list in the form of runs.txt, and what is wrong with it: a
// run missing from the suite, or one that cannot play, must not pass
// unnoticed.
struct RunList {
  std::vector<Case> cases;
  std::vector<std::string> faults;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in),
          std::istream_iterator<std::string>()};
}

// A run's name is a file name and a test's name: letters, digits and _.
bool GoodName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char ch) {
           return std::isalnum(ch) || ch == '_';
         });
}

// Reads `text` (runs.txt) against the scripts in `dir`/scripts and the
// overlay folders beside them; a line that cannot be read is left out and
// named in the faults.
RunList ParseRuns(const std::string& text, const fs::path& dir) {
  RunList list;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string at = "runs.txt:" + std::to_string(number) + ": ";
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> fields;
    std::istringstream parts(line + "|");
    for (std::string field; std::getline(parts, field, '|');)
      fields.push_back(field);
    if (fields.size() != 4) {
      list.faults.push_back(at + "NAME|OPTIONS|SHOTS|OVERLAY wanted, not \"" +
                            line + "\"");
      continue;
    }
    Case c{fields[0], Words(fields[1]), {}, fields[3]};
    if (!GoodName(c.name)) {
      list.faults.push_back(at + "the name \"" + c.name +
                            "\" is not letters, digits and _");
      continue;
    }
    bool ticks = true;
    for (const std::string& word : Words(fields[2])) {
      long tick = 0;
      const char* end = word.data() + word.size();
      auto [stop, error] = std::from_chars(word.data(), end, tick);
      ticks = ticks && error == std::errc() && stop == end && tick > 0;
      c.shots.push_back(tick);
    }
    if (!ticks) {
      list.faults.push_back(at + "the shots \"" + fields[2] +
                            "\" are not ticks");
      continue;
    }
    if (std::any_of(list.cases.begin(), list.cases.end(),
                    [&](const Case& k) { return k.name == c.name; })) {
      list.faults.push_back(at + c.name + " is listed twice");
      continue;
    }
    if (!fs::is_regular_file(dir / "scripts" / (c.name + ".zin")))
      list.faults.push_back(at + "there is no script scripts/" + c.name +
                            ".zin");
    if (!c.overlay.empty() && !fs::is_directory(dir / c.overlay))
      list.faults.push_back(at + "there is no folder " + c.overlay);
    list.cases.push_back(c);
  }
  if (list.cases.empty())
    list.faults.push_back("runs.txt lists no run");
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir / "scripts", error)) {
    const fs::path& script = entry.path();
    if (script.extension() == ".zin" &&
        std::none_of(list.cases.begin(), list.cases.end(),
                     [&](const Case& k) { return k.name == script.stem(); }))
      list.faults.push_back("scripts/" + script.filename().string() +
                            " has no line in runs.txt");
  }
  return list;
}

// The runs, read once for the whole program.
const RunList& Runs() {
  static const RunList list = ParseRuns(FileBytes(Here / "runs.txt"), Here);
  return list;
}

// A run the tests below build on; a name the list lacks fails the test.
const Case& NamedCase(const std::string& name) {
  const std::vector<Case>& cases = Runs().cases;
  const auto c = std::find_if(cases.begin(), cases.end(),
                              [&](const Case& k) { return k.name == name; });
  if (c == cases.end())
    throw std::runtime_error("runs.txt has no line for " + name);
  return *c;
}

std::string Script(const Case& c) {
  return (Here / "scripts" / (c.name + ".zin")).string();
}

// Runs a case; the summary holds the exit status and the screenshot digests.
void RunCase(const TempDir& dir, const Case& c, std::string& dump,
             std::string& summary, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = c.args;
  args.insert(args.end(),
              {"--input", Script(c), "--dump-state", dir / "dump.json"});
  for (long t : c.shots)
    args.insert(args.end(), {"--screenshot",
                             std::to_string(t) + ":" +
                                 dir / ("shot" + std::to_string(t) + ".png")});
  args.insert(args.end(), more.begin(), more.end());
  std::string output;
  PrepareData(dir, c.overlay);
  int status = Zorv(dir, args, output);
  dump = FileBytes(dir / "dump.json");
  summary = "exit " + std::to_string(status) + "\n";
  for (long t : c.shots)
    summary += "shot " + std::to_string(t) + " " +
               PictureDigest(dir / ("shot" + std::to_string(t) + ".png")) +
               "\n";
  if (status != 0)
    summary += "output:\n" + output;
}

class Regression : public testing::TestWithParam<Case> {};

TEST_P(Regression, MatchesItsExpectedDumpAndPictures) {
  const Case& c = GetParam();
  ASSERT_TRUE(fs::is_regular_file(Script(c)))
      << "runs.txt lists " << c.name << " but there is no " << Script(c);
  TempDir dir;
  std::string dump, summary;
  RunCase(dir, c, dump, summary);
  fs::path expected = Here / "expected" / c.name;
  const char* bless = std::getenv("ZORV_BLESS");
  if (bless && std::string(bless) == "1") {
    ASSERT_EQ(summary.find("unreadable"), std::string::npos)
        << "not blessed: a screenshot is missing\n"
        << summary;
    Write(expected.string() + ".json", dump);
    Write(expected.string() + ".txt", summary);
    std::cout << "blessed " << c.name << "\n";
    return;
  }
  ASSERT_TRUE(fs::exists(expected.string() + ".txt"))
      << "no expected files for " << c.name
      << ": run tests/regression/bless.sh";
  EXPECT_EQ(summary, FileBytes(expected.string() + ".txt"));
  std::string want = FileBytes(expected.string() + ".json");
  EXPECT_TRUE(dump == want) << "the state dump of " << c.name << " changed, "
                            << FirstDifference(want, dump);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Regression, testing::ValuesIn(Runs().cases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

// runs.txt and the scripts agree: a script without a line would silently
// drop out of the suite, a line without a script play nothing.
TEST(RegressionRun, EveryScriptHasOneLineOfRunsTxt) {
  const RunList& runs = Runs();
  for (const std::string& fault : runs.faults)
    ADD_FAILURE() << "tests/regression/" << fault;
  EXPECT_FALSE(runs.cases.empty());
}

// A list with a fault in it: each is named, and the runs that can play
// still do.
TEST(RegressionRun, RunsTxtFaultsAreNamed) {
  TempDir dir;
  fs::create_directories(dir.path / "scripts");
  fs::create_directory(dir.path / "layer");
  for (const char* name : {"a", "b"})
    Write(dir.path / "scripts" / (std::string(name) + ".zin"), "");
  struct Planted {
    std::string text, fault;  // fault empty: none
    size_t cases;
  };
  const Planted planted[] = {
      {"# NAME|OPTIONS|SHOTS|OVERLAY\n\na|--seed 1|1 60|\r\nb|||layer\n", "",
       2},
      {"a|--seed 1|1|\n", "scripts/b.zin has no line in runs.txt", 1},
      {"a|||\nb|||\nc|||\n", "runs.txt:3: there is no script scripts/c.zin", 3},
      {"a|||\nb|||\na|||\n", "runs.txt:3: a is listed twice", 2},
      {"a|||\nb||\n", "runs.txt:2: NAME|OPTIONS|SHOTS|OVERLAY wanted", 1},
      {"a|||\nb||||\n", "runs.txt:2: NAME|OPTIONS|SHOTS|OVERLAY wanted", 1},
      {"a||1 x|\nb|||\n", "runs.txt:1: the shots \"1 x\" are not ticks", 1},
      {"a||0|\nb|||\n", "runs.txt:1: the shots \"0\" are not ticks", 1},
      {"a b|||\nb|||\n", "runs.txt:1: the name \"a b\" is not letters", 1},
      {"a|||\nb|||lay\n", "runs.txt:2: there is no folder lay", 2},
      {"# nothing\n", "runs.txt lists no run", 0},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.text);
    const RunList list = ParseRuns(p.text, dir.path);
    EXPECT_EQ(list.cases.size(), p.cases);
    if (p.fault.empty()) {
      EXPECT_TRUE(list.faults.empty()) << list.faults.front();
      continue;
    }
    ASSERT_FALSE(list.faults.empty());
    EXPECT_EQ(list.faults.front().substr(0, p.fault.size()), p.fault)
        << list.faults.front();
  }
  const RunList good = ParseRuns(planted[0].text, dir.path);
  ASSERT_EQ(good.cases.size(), 2u);
  EXPECT_EQ(good.cases[0].args, (std::vector<std::string>{"--seed", "1"}));
  EXPECT_EQ(good.cases[0].shots, (std::vector<long>{1, 60}));
  EXPECT_EQ(good.cases[0].overlay, "");
  EXPECT_EQ(good.cases[1].overlay, "layer");
}

TEST(RegressionRun, SameScriptTwiceGivesByteIdenticalOutputs) {
  const Case& c = NamedCase("campaign_start");
  TempDir a, b;
  std::string dumps[2], summaries[2];
  RunCase(a, c, dumps[0], summaries[0], {"--dump-every", "10"});
  RunCase(b, c, dumps[1], summaries[1], {"--dump-every", "10"});
  EXPECT_EQ(summaries[0].substr(0, 7), "exit 0\n") << summaries[0];
  EXPECT_TRUE(dumps[0] == dumps[1]) << FirstDifference(dumps[0], dumps[1]);
  EXPECT_EQ(summaries[0], summaries[1]);
  for (long t : c.shots) {
    std::string name = "shot" + std::to_string(t) + ".png";
    EXPECT_EQ(FileBytes(a / name), FileBytes(b / name)) << name;
  }
}

TEST(RegressionRun, RecordedScriptedRunTimedemosToTheSameEnd) {
  for (const Case& c : Runs().cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, again;
    std::string live, summary, output;
    RunCase(dir, c, live, summary, {"--record", dir / "run.zrc"});
    int liveStatus = std::stoi(summary.substr(5));
    // The replay starts from a fresh data set, as the live run did: a
    // mission the run saved must not be listed before it is saved again.
    PrepareData(again, c.overlay);
    std::vector<std::string> args = {"--timedemo", dir / "run.zrc",
                                     "--dump-state", again / "replay.json"};
    EXPECT_EQ(Zorv(again, args, output), liveStatus) << output;
    EXPECT_NE(output.find("timedemo: "), std::string::npos) << output;
    EXPECT_NE(output.find(" fps"), std::string::npos) << output;
    std::string replay = FileBytes(again / "replay.json");
    EXPECT_TRUE(replay == live) << FirstDifference(live, replay);
  }
}

// The blessed expectations must still tell the story each flown run was
// built for, so that a re-bless cannot quietly accept a run that lost it.
nlohmann::json Expected(const std::string& name) {
  return nlohmann::json::parse(FileBytes(Here / "expected" / (name + ".json")));
}

TEST(RegressionStory, ConvoyRunsEveryKindOfOrderToTheEnd) {
  nlohmann::json d = Expected("fly_convoy");
  const nlohmann::json& ships = d["Ships"];
  EXPECT_EQ(d["MissionOutcome"], 1);
  EXPECT_EQ(d["Objective"][1], "DESTROY 1 F");
  EXPECT_EQ(d["Objective"][2], "COMPLETE 3 F");
  EXPECT_EQ(d["Objective"][3], "") << "the CREATE objective fired";
  // The fighter and the cruiser were destroyed, the hauler warped out.
  for (int slot : {1, 2}) {
    EXPECT_EQ(ships[slot]["ShipType"], 0) << slot;
    EXPECT_LE(ships[slot]["ShipHealth"], 0) << slot;
  }
  EXPECT_EQ(ships[3]["ShipType"], 0);
  EXPECT_GT(ships[3]["ShipHealth"], 0);
  EXPECT_EQ(ships[3]["ShipCargo"], "MEDS");
  EXPECT_EQ(ships[3]["ShipPc"], 8) << "woken by the depot, on its WARP line";
  // The depot's chain: CREATE ran once, CALG turned the drifter, and the
  // depot reached its turrets.
  EXPECT_EQ(ships[6]["ShipOrders"][2], "SKIP");
  EXPECT_EQ(ships[6]["ShipPc"], 5);
  EXPECT_EQ(ships[5]["ShipAlleg"], 1);
  EXPECT_EQ(ships[5]["ShipPc"], 1) << "woken by the hauler; its ATTACK ended";
  EXPECT_EQ(ships[7]["ShipType"], 3) << "created by the depot";
  EXPECT_EQ(ships[8]["ShipType"], 5) << "created by the objective";
  EXPECT_EQ(ships[8]["ShipPc"], 2) << "arrived by WARPTO";
}

TEST(RegressionStory, TorpedoRoadEndsCompletedAHundredFramesAfterTheKill) {
  const Case& c = NamedCase("fly_torpedo");
  TempDir dir;
  std::string dump, summary;
  RunCase(dir, c, dump, summary, {"--dump-every", "1"});
  ASSERT_EQ(summary.substr(0, 7), "exit 0\n") << summary;
  long launched = 0, firstHit = 0, kill = 0, banner = 0, end = 0;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json d = nlohmann::json::parse(line);
    long tick = d["Tick"];
    const nlohmann::json& courier = d["Ships"][2];
    for (const nlohmann::json& shot : d["Shots"])
      if (!launched && shot["ShotSide"] == 1 && shot["ShotTarget"] == 2)
        launched = tick;
    if (!firstHit && courier["ShipHealth"] == 40 - 35)
      firstHit = tick;
    if (!kill && courier["ShipType"] == 0) {
      kill = tick;
      EXPECT_EQ(courier["ShipHealth"], 40 - 2 * 35);
      int booms = 0;
      for (const nlohmann::json& boom : d["Booms"])
        booms += boom["BoomFrame"] != 0;
      EXPECT_EQ(booms, 3) << "a LIF bursts into three explosions";
    }
    if (!banner && d["MsgText"] == "MISSION COMPLETE")
      banner = tick;
    if (!end && d["MissionOutcome"] == 1)
      end = tick;
  }
  EXPECT_GT(launched, 0);
  EXPECT_GT(firstHit, launched);
  EXPECT_GT(kill, firstHit);
  EXPECT_EQ(banner, kill + 2) << "met after the kill, shown a frame later";
  EXPECT_EQ(end, kill + 101);
  // The screenshots sit on the road: torpedo in flight, first hit, kill,
  // banner, last frame.
  EXPECT_EQ(c.shots.front(), launched + 4);
  EXPECT_EQ(c.shots[1], firstHit + 1);
  EXPECT_EQ(c.shots[3], kill);
  EXPECT_EQ(c.shots.back(), end);
}

TEST(RegressionStory, BusyBattleKeepsThePoolsFull) {
  nlohmann::json d = Expected("fly_busy");
  int destroyed = 0, shots = 0;
  for (int slot = 1; slot <= 50; ++slot)
    if (d["Ships"][slot]["ShipType"] == 0 &&
        d["Ships"][slot]["ShipHealth"] <= 0)
      ++destroyed;
  for (const nlohmann::json& shot : d["Shots"])
    if (shot["ShotSide"] != 0)
      ++shots;
  EXPECT_EQ(d["Tick"], 600);
  EXPECT_EQ(d["MissionOutcome"], 0);
  EXPECT_GE(destroyed, 20);
  EXPECT_GE(shots, 40);
}

// The dumps of a run that dumped every tick, in order.
std::vector<nlohmann::json> DumpTicks(const std::string& dump) {
  std::vector<nlohmann::json> ticks;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);)
    ticks.push_back(nlohmann::json::parse(line));
  return ticks;
}

// Runs a case dumping every tick; the dumps in order.
std::vector<nlohmann::json> EveryTick(const TempDir& dir, const Case& c) {
  std::string dump, summary;
  RunCase(dir, c, dump, summary, {"--dump-every", "1"});
  // Ended as the blessed run did (a flight cut short is not completed).
  const std::string blessed = FileBytes(Here / "expected" / (c.name + ".txt"));
  EXPECT_EQ(summary.substr(0, 7), blessed.substr(0, 7)) << summary;
  return DumpTicks(dump);
}

// The lines of a saved mission file, each with its CR.
std::vector<std::string> FileLines(const fs::path& file) {
  std::istringstream text(FileBytes(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

TEST(RegressionStory, APauseStopsTheWorldAndTheClockAndEscStillAbandons) {
  TempDir dir;
  std::string dump, summary;
  RunCase(dir, NamedCase("fly_pause"), dump, summary, {"--dump-every", "1"});
  EXPECT_EQ(summary.substr(0, 7), "exit 3\n") << "abandoned: " << summary;
  const std::vector<nlohmann::json> ticks = DumpTicks(dump);
  ASSERT_GT(ticks.size(), 440u);
  auto same = [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["Ships"] == b["Ships"] && a["Shots"] == b["Shots"] &&
           a["CamX"] == b["CamX"] && a["CamY"] == b["CamY"] &&
           a["MissionSecs"] == b["MissionSecs"] &&
           a["PlayerAngle"] == b["PlayerAngle"] &&
           a["MsgTime"] == b["MsgTime"] && a["Stars"] == b["Stars"];
  };
  // Paused from the frame of the press to the frame of the next one.
  EXPECT_FALSE(same(ticks[58], ticks[59])) << "flying before the press";
  for (size_t t = 61; t < 360; ++t)
    EXPECT_TRUE(same(ticks[60], ticks[t])) << "tick " << t;
  EXPECT_FALSE(same(ticks[361], ticks[363])) << "flying on";
  // Ten seconds paused do not count: about 12 s shown, 2 s before the pause.
  EXPECT_LE(ticks[419]["MissionSecs"].get<int>(), 4);
  EXPECT_GE(ticks[419]["MissionSecs"].get<int>(), 2);
  EXPECT_EQ(ticks.back()["MissionOutcome"], 2);
}

TEST(RegressionStory, MenuAndHelpRunsEndOnTheHelpPage) {
  nlohmann::json menu = Expected("menu_pages");
  EXPECT_EQ(menu["CurrentScreen"], "MainMenu");
  EXPECT_EQ(menu["MenuPage"], 3);
  EXPECT_EQ(menu["MenuHover"], 7) << "left by QUIT, not by the script";
  nlohmann::json help = Expected("help_picture");
  EXPECT_EQ(help["CurrentScreen"], "MainMenu");
  EXPECT_EQ(help["MenuPage"], 3) << "the HELP page stays open";
}

TEST(RegressionStory, BriefingOfTheThirdMissionScrollsAndGoesBack) {
  TempDir dir;
  long lowest = 0, highest = 0;
  bool sawBriefing = false;
  for (const nlohmann::json& d : EveryTick(dir, NamedCase("briefing_scroll"))) {
    if (d["CurrentScreen"] != "Briefing")
      continue;
    sawBriefing = true;
    if (d["BriefSection"] == 1) {
      highest = std::max<long>(highest, d["ListTop"]);
      if (highest == 3)
        lowest = d["ListTop"];
    }
  }
  EXPECT_TRUE(sawBriefing);
  EXPECT_EQ(highest, 3) << "three lines down";
  EXPECT_EQ(lowest, 2) << "then one up";
  nlohmann::json end = Expected("briefing_scroll");
  EXPECT_EQ(end["MissionNo"], 3) << "the log of data-three-open offers M3";
  EXPECT_EQ(end["BriefLines"], nlohmann::json::array({0, 20, 5, 2}));
  EXPECT_EQ(end["BriefSection"], 3);
  EXPECT_EQ(end["CurrentScreen"], "MainMenu") << "BACK";
}

TEST(RegressionStory, EditorRunsLeaveTheirEditsInTheTables) {
  nlohmann::json map = Expected("editor_map");
  EXPECT_EQ(map["Ships"][1]["ShipX"], 200.0) << "moved by M and a right click";
  EXPECT_EQ(map["Ships"][1]["ShipY"], 200.0);
  EXPECT_EQ(map["Ships"][4]["ShipType"], 0) << "inserted, then deleted";
  EXPECT_EQ(map["CurrentScreen"], "MainMenu");

  nlohmann::json pages = Expected("editor_pages");
  const nlohmann::json& escort = pages["Ships"][2];
  EXPECT_EQ(escort["ShipType"], 1);
  EXPECT_EQ(escort["ShipHealth"], 45);
  EXPECT_EQ(escort["ShipAngle"], 90);
  EXPECT_EQ(escort["ShipAlleg"], 1);
  EXPECT_EQ(pages["PlayerClass"], 2);

  nlohmann::json lines = Expected("editor_lines");
  const nlohmann::json& ship = lines["Ships"][2];
  EXPECT_EQ(ship["ShipOrders"][1], "MOVE 400 100");
  EXPECT_EQ(ship["ShipOrders"][3], "MOVE 100 -300");
  EXPECT_EQ(ship["ShipOrders"][4], "") << "TN and TC empty their line";
  EXPECT_EQ(ship["ShipName"], "HAWK");
  EXPECT_EQ(ship["ShipCargo"], "FUEL");
  EXPECT_EQ(lines["Objective"][4], "DESTROY 2");
}

TEST(RegressionStory, EditorSavesTheMissionAndLoadsItBack) {
  TempDir dir;
  std::vector<nlohmann::json> ticks = EveryTick(dir, NamedCase("editor_files"));
  ASSERT_FALSE(ticks.empty());
  // On the load screen: C1M1 without the new ship, then MYMISS with it.
  bool withoutIt = false, withItAgain = false;
  for (const nlohmann::json& d : ticks) {
    if (d["CurrentScreen"] != "LoadScreen")
      continue;
    if (d["Ships"][4]["ShipType"] == 0)
      withoutIt = true;
    else if (withoutIt)
      withItAgain = true;
  }
  EXPECT_TRUE(withoutIt);
  EXPECT_TRUE(withItAgain);
  EXPECT_EQ(ticks.back()["FileList"][4], "MYMISS.ZMS");
  EXPECT_EQ(ticks.back()["Ships"][4]["ShipType"], 1);

  const fs::path data = dir.path / "data";
  const std::vector<std::string> fileLines = FileLines(data / "MYMISS.ZMS");
  ASSERT_EQ(fileLines.size(), 1571u);
  EXPECT_EQ(fileLines[31 * 3 + 2], " 1 \r") << "slot 4's type";
  EXPECT_FALSE(fs::exists(data / "QUIT.ZMS")) << "QUIT cancels";
  EXPECT_FALSE(fs::exists(data / "EDITED.ZMS"))
      << "left with Esc, but with MYMISS just loaded: nothing to recover";
  EXPECT_FALSE(fs::exists(data / "MY.ZMS")) << "MY. was refused";
}

TEST(RegressionRun, MalformedScriptIsRefusedBeforeStartUp) {
  TempDir dir;
  std::string script = dir / "bad.zin";
  Write(script, "0 mouse 60 35\n# fine so far\n5 button middle down\n");
  std::string output;
  int status =
      Zorv(dir, {"--input", script, "--dump-state", dir / "d.json"}, output);
  EXPECT_EQ(status, 2);
  EXPECT_NE(
      output.find(script + ":3: button \"middle\" is neither left nor right"),
      std::string::npos)
      << output;
  EXPECT_EQ(output.find("Initializing"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "d.json"));
}

// The busy battle heard: the sounds of a fight start throughout, placed and
// within the limits that keep fifty ships from drowning each other out.
TEST(RegressionStory, BusyBattleIsHeardWithinItsLimits) {
  TempDir dir;
  const std::vector<nlohmann::json> ticks =
      EveryTick(dir, NamedCase("fly_busy"));
  ASSERT_EQ(ticks.size(), 601u);
  std::map<std::string, int> count;
  std::map<std::string, std::vector<int>> startedAt;
  int total = 0, busiest = 0;
  for (const nlohmann::json& t : ticks) {
    const nlohmann::json& sounds = t["Sounds"];
    busiest = std::max(busiest, static_cast<int>(sounds.size()));
    for (const nlohmann::json& s : sounds) {
      ++count[s["Name"]];
      ++total;
      startedAt[s["Name"]].push_back(t["Tick"]);
      EXPECT_GT(s["Volume"], 0);
      EXPECT_LE(s["Volume"], 100);
      EXPECT_GE(s["Pan"], -100);
      EXPECT_LE(s["Pan"], 100);
    }
  }
  for (const char* name : {"BOLT", "SHIPBOLT", "SHIELD", "HULL", "BOOMS"})
    EXPECT_GT(count[name], 0) << name;
  // The player's bolts every 15 frames while Alt is held, heard in full.
  EXPECT_GE(count["BOLT"], 20);
  EXPECT_LE(busiest, MaxStartsPerFrame);
  // At most three of one sound sound at once: the fourth start of a sound
  // comes no sooner than one length after the first.
  for (const auto& [name, at] : startedAt) {
    const auto info = std::find_if(
        SoundTable.begin(), SoundTable.end(),
        [&key = name](const SoundInfo& i) { return i.name == key; });
    ASSERT_NE(info, SoundTable.end()) << name;
    for (size_t i = MaxSameSound; i < at.size(); ++i)
      EXPECT_GE(at[i] - at[i - MaxSameSound], info->frames)
          << name << " at " << at[i];
  }
  const double perSecond = total * 30.0 / 600.0;
  std::printf("busy battle: %d sounds in 600 frames, %.1f a second\n", total,
              perSecond);
  EXPECT_GT(perSecond, 5);
  EXPECT_EQ(ticks.back(), Expected("fly_busy")) << "the run as blessed";
}

// Sound on or off, the world is the same at every tick and the recording is
// the same to the byte: only the list of sounds started differs.
TEST(RegressionRun, SoundOnOrOffGivesTheSameWorld) {
  const Case& c = NamedCase("fly_busy");
  TempDir on, off;
  std::string dumps[2], summaries[2];
  RunCase(on, c, dumps[0], summaries[0],
          {"--dump-every", "10", "--record", on / "run.zrc"});
  RunCase(off, c, dumps[1], summaries[1],
          {"--dump-every", "10", "--record", off / "run.zrc", "--no-sound"});
  EXPECT_EQ(summaries[0], summaries[1]);
  EXPECT_EQ(FileBytes(on / "run.zrc"), FileBytes(off / "run.zrc"));
  std::istringstream a(dumps[0]), b(dumps[1]);
  int lines = 0, heard = 0;
  for (std::string la, lb; std::getline(a, la) && std::getline(b, lb);) {
    nlohmann::json ja = nlohmann::json::parse(la);
    nlohmann::json jb = nlohmann::json::parse(lb);
    heard += static_cast<int>(ja["Sounds"].size());
    EXPECT_TRUE(jb["Sounds"].empty());
    ja.erase("Sounds");
    jb.erase("Sounds");
    EXPECT_EQ(ja.dump(), jb.dump()) << "at tick " << ja["Tick"];
    ++lines;
  }
  EXPECT_EQ(lines, 61);
  EXPECT_GT(heard, 0);
}

// F5 flies the changed mission and gives the editor back as it was: the file
// saved after the flight is the file saved before it, byte for byte, and the
// change is in both.
TEST(RegressionStory, ATestFlightLeavesTheEditorsTablesAsTheyWere) {
  TempDir dir;
  std::vector<nlohmann::json> ticks =
      EveryTick(dir, NamedCase("editor_flight"));
  ASSERT_FALSE(ticks.empty());
  nlohmann::json before, after;
  bool flew = false;
  for (const nlohmann::json& d : ticks) {
    if (d["Tick"] == 65)
      before = d;
    if (d["Tick"] == 220)
      after = d;
    if (d["CurrentScreen"] == "Mission" && d["PlayerSpeed"] > 0)
      flew = true;
  }
  EXPECT_TRUE(flew) << "the test flight was flown";
  ASSERT_FALSE(before.is_null());
  ASSERT_FALSE(after.is_null());
  EXPECT_EQ(after["CurrentScreen"], "Editor");
  for (const char* key : {"Ships", "Objective", "PlayerClass", "EdSel",
                          "EdLine", "EdPage", "CamX", "CamY", "Zoom"})
    EXPECT_EQ(after[key], before[key]) << key;

  const fs::path data = dir.path / "data";
  const std::string saved = FileBytes(data / "BEFORE.ZMS");
  EXPECT_FALSE(saved.empty());
  EXPECT_TRUE(FileBytes(data / "AFTER.ZMS") == saved)
      << "the mission saved after the flight differs";
  EXPECT_FALSE(FileBytes(data / "CONVOY.ZMS") == saved) << "the change is kept";
  EXPECT_FALSE(fs::exists(data / "MISSION.LOG") &&
               FileBytes(data / "MISSION.LOG") !=
                   FileBytes(Here / "data" / "MISSION.LOG"))
      << "a test flight never touches the campaign log";
}

// The line typed before Esc is in EDITED.ZMS, which the load screen lists and
// loads after the editor has reloaded the campaign mission on entry; a later
// visit that changes nothing leaves it there.
TEST(RegressionStory, TheRecoveryMissionBringsBackTheLastSession) {
  TempDir dir;
  std::vector<nlohmann::json> ticks =
      EveryTick(dir, NamedCase("editor_recover"));
  ASSERT_FALSE(ticks.empty());
  bool reloaded = false;
  for (const nlohmann::json& d : ticks)
    if (d["Tick"] == 66)
      reloaded = d["Ships"][1]["ShipOrders"][1] != "ATACK Y 3";
  EXPECT_TRUE(reloaded) << "entering the editor loads the campaign mission";
  EXPECT_EQ(ticks.back()["Ships"][1]["ShipOrders"][1], "ATACK Y 3");
  EXPECT_EQ(ticks.back()["FileList"][4], "EDITED.ZMS");
  const std::vector<std::string> fileLines =
      FileLines(dir.path / "data" / "EDITED.ZMS");
  ASSERT_EQ(fileLines.size(), 1571u);
  EXPECT_EQ(fileLines[4], "ATACK Y 3\r") << "slot 1, order line 1";

  // The game started again, the editor entered and left at once: nothing
  // changed, so the session's line is still there to be brought back.
  const std::string recovered = FileBytes(dir.path / "data" / "EDITED.ZMS");
  Write(dir / "visit.zin",
        "0 mouse 60 110\n2 button left down\n3 button left up\n"
        "5 mouse 200 180\n10 key 1 down\n11 key 1 up\n14 mouse 60 125\n"
        "16 button left down\n17 button left up\n");
  std::string output;
  EXPECT_EQ(Zorv(dir, {"--seed", "1", "--input", dir / "visit.zin"}, output), 0)
      << output;
  EXPECT_TRUE(FileBytes(dir.path / "data" / "EDITED.ZMS") == recovered)
      << "a visit without a change replaced the recovery mission";
}

// The guide's worked example: the mission it builds from an empty file is
// in the tables and on disk, the checker finds nothing in it, and the empty
// file is empty.
TEST(RegressionStory, TheGuidesMissionIsBuiltFromAnEmptyFile) {
  TempDir dir;
  std::string dump, summary;
  RunCase(dir, NamedCase("editor_author"), dump, summary);
  ASSERT_EQ(summary.substr(0, 7), "exit 0\n") << summary;
  const fs::path data = dir.path / "data";
  std::string shown;
  const std::string dove = (data / "DOVE.ZMS").string();
  EXPECT_TRUE(CheckMissionFile(dove, shown).empty());
  const std::vector<Finding> empty =
      CheckMissionFile((data / "EMPTY.ZMS").string(), shown);
  ASSERT_EQ(empty.size(), 1u) << "only: no objective";
  EXPECT_EQ(empty[0].line, ObjectiveFileLine(1));
  nlohmann::json end = nlohmann::json::parse(dump);
  const nlohmann::json& freighter = end["Ships"][1];
  EXPECT_EQ(freighter["ShipName"], "DOVE");
  EXPECT_EQ(freighter["ShipType"], 9);
  EXPECT_EQ(freighter["ShipOrders"][1], "MOVE 1200 0 2");
  const nlohmann::json& raider = end["Ships"][2];
  EXPECT_EQ(raider["ShipType"], 11);
  EXPECT_EQ(raider["ShipHealth"], 50);
  EXPECT_EQ(raider["ShipAlleg"], 2);
  EXPECT_EQ(raider["ShipOrders"][1], "WARPTO 900 -200");
  EXPECT_EQ(end["Objective"][3], "CREATE 10 2 1") << "the slip mended";
  EXPECT_EQ(end["Ships"][3]["ShipType"], 0) << "the old ships deleted";
}

}  // namespace
