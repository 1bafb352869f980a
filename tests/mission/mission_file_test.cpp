/*
 * Checks that a mission survives the trip to a file and back, that the file has its exact written
 * form, and that a failed load or save does no damage. Most tests fill one World, save it,
 * sometimes alter the bytes, load the file into a second World and compare the two field by field.
 * The files lie in the fixture's temporary directory and are opened by plain name. A failure of
 * the loader or saver arrives as a FatalError, which two helpers catch so that its message and
 * exit status can be compared. The last test loads huge files under a memory limit.
 */
#include "mission/mission_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/world.h"
#include "mission/in_temp_dir.h"
#include "mission/text_file.h"
#include "support/memory_limit.h"

namespace {

// Splits strictly at CR LF: a stray CR or LF would stay inside a line and
// show up in the comparisons.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  // A rest without CR LF is kept as a line, and a final CR LF adds no empty one: "A\r\nB" and
  // "A\r\nB\r\n" both give A and B. Counts of 1571 rely on this.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines)
    bytes += line + "\r\n";
  return bytes;
}

// A mission whose every field differs from a cleared one and from the same
// field of other slots, with the awkward texts and numbers placed among them.
void FillMission(World& w, int seed) {
  const float reals[] = {-0.001234567f, 1.5e-5f,    1e7f, 123456.7f,
                         -3.4e38f,      1e-20f,     0.5f, -1.25f,
                         360.0f,        -9999999.0f};
  const int16_t integers[] = {-32768, 32767, 0, -5, 1, 20, 840, -1};
  const std::string texts[] = {
      "   leading blanks", "a, b, c", "",  "trailing blanks   ",
      "MOVE 100 200",      ",",       " ", "\ttab, then \"quotes\""};
  // The three lambdas share this counter, so each call moves on to other values, and another seed
  // shifts the whole sequence. With seed 1 the first real has k = 2 and is reals[2] * 3 = 3e7.
  int k = seed;
  auto real = [&]() {
    ++k;
    return reals[k % 10] * static_cast<float>(1 + k % 3);
  };
  auto integer = [&]() { return integers[++k % 8]; };
  auto text = [&]() {
    ++k;
    // Where k divides by 5 no number is added, so that a text can really be empty or end in
    // blanks. With k = 10 it is "", with k = 11 "trailing blanks   11".
    return texts[k % 8] + (k % 5 ? std::to_string(k) : "");
  };
  for (int s = 1; s <= MaxShips; ++s) {
    w.ShipX[s] = real();
    w.ShipY[s] = real();
    w.ShipType[s] = static_cast<float>(s % 12);
    w.ShipAngle[s] = real();
    for (int line = 1; line <= MaxOrderLines; ++line) {
      w.ShipOrders[s][line] = line % 4 == 0 ? "" : text();
    }
    w.ShipPc[s] = integer();
    w.ShipOrderState[s] = integer();
    w.ShipCargo[s] = text();
    w.ShipHealth[s] = integer();
    w.ShipName[s] = text();
    w.ShipAlleg[s] = integer();
    w.ShipShield[s] = real();
  }
  for (int line = 1; line <= MaxObjectives; ++line)
    w.Objective[line] = text();
  w.PlayerClass = static_cast<int16_t>(1 + seed % 4);
}

void ExpectSevenDigits(float expected, float actual, const char* what, int s) {
  // The file holds seven significant digits. Rounding to them shifts a value by up to 5e-7 of its
  // size, and the rest leaves room for float rounding. The bound is relative, so an expected 0
  // must come back as exactly 0.
  EXPECT_LE(std::fabs(actual - expected), std::fabs(expected) * 6e-7)
      << what << " of slot " << s << ": " << expected << " came back as "
      << actual;
}

// Compares just what the file stores: slots from 1 on, the objectives and the player's class. Slot
// 0 and tables such as ShipFireDelay need checks of their own.
void ExpectSameMission(const World& a, const World& b) {
  for (int s = 1; s <= MaxShips; ++s) {
    ExpectSevenDigits(a.ShipX[s], b.ShipX[s], "ShipX", s);
    ExpectSevenDigits(a.ShipY[s], b.ShipY[s], "ShipY", s);
    EXPECT_EQ(a.ShipType[s], b.ShipType[s]) << s;
    ExpectSevenDigits(a.ShipAngle[s], b.ShipAngle[s], "ShipAngle", s);
    for (int line = 1; line <= MaxOrderLines; ++line) {
      EXPECT_EQ(a.ShipOrders[s][line], b.ShipOrders[s][line]) << s;
    }
    EXPECT_EQ(a.ShipPc[s], b.ShipPc[s]) << s;
    EXPECT_EQ(a.ShipOrderState[s], b.ShipOrderState[s]) << s;
    EXPECT_EQ(a.ShipCargo[s], b.ShipCargo[s]) << s;
    EXPECT_EQ(a.ShipHealth[s], b.ShipHealth[s]) << s;
    EXPECT_EQ(a.ShipName[s], b.ShipName[s]) << s;
    EXPECT_EQ(a.ShipAlleg[s], b.ShipAlleg[s]) << s;
    ExpectSevenDigits(a.ShipShield[s], b.ShipShield[s], "ShipShield", s);
  }
  for (int line = 1; line <= MaxObjectives; ++line) {
    EXPECT_EQ(a.Objective[line], b.Objective[line]) << line;
  }
  EXPECT_EQ(a.PlayerClass, b.PlayerClass);
}

class MissionFile : public InTempDir {
 protected:
  std::unique_ptr<World> saved = std::make_unique<World>();
  std::unique_ptr<World> loaded = std::make_unique<World>();

  // Saves a filled mission as NAME.ZMS and returns its lines.
  std::vector<std::string> SaveFilled(const std::string& name, int seed = 1) {
    FillMission(*saved, seed);
    SaveMission(*saved, name);
    return CrLfLines(ReadBytes(name + ".ZMS"));
  }

  // Returns the error that stopped the load. If none came, the test is marked as failed and an
  // empty error goes back, so the caller's comparisons still run.
  FatalError LoadFailure(const std::string& name) {
    try {
      LoadMission(*loaded, name);
    } catch (const FatalError& e) {
      return e;
    }
    ADD_FAILURE() << "loading " << name << " did not stop the program";
    return {};
  }
  FatalError SaveFailure(const std::string& name) {
    try {
      SaveMission(*saved, name);
    } catch (const FatalError& e) {
      return e;
    }
    ADD_FAILURE() << "saving " << name << " did not stop the program";
    return {};
  }
};

TEST(MissionFileName, AddsZmsUnlessThereIsAnExtension) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"C2M10", "C2M10.ZMS"},   {"C1M1", "C1M1.ZMS"},
      {"ABC", "ABC.ZMS"},       {"A.BCD", "A.BCD"},
      {"C1M1.ZMS", "C1M1.ZMS"}, {".ZMS", ".ZMS"},
      {"AB.C", "AB.C.ZMS"},     {"", ".ZMS"},
      {"X.ZM", "X.ZM.ZMS"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MissionFileName(c.name), c.file);
}

TEST_F(MissionFile, RoundTripRestoresEveryField) {
  std::vector<std::string> lines = SaveFilled("TRIP");
  // 50 slots of 31 lines, 20 objectives and the player's class make 1571.
  ASSERT_EQ(lines.size(), 1571u);
  LoadMission(*loaded, "TRIP");
  ExpectSameMission(*saved, *loaded);

  // After one trip the values are those of the file: a second save writes
  // the same bytes.
  std::string first = ReadBytes("TRIP.ZMS");
  SaveMission(*loaded, "AGAIN");
  EXPECT_EQ(ReadBytes("AGAIN.ZMS"), first);
}

TEST_F(MissionFile, NamesOpenTheFilesTheyName) {
  SaveFilled("C2M10", 3);
  LoadMission(*loaded, "C2M10");
  EXPECT_EQ(loaded->PlayerClass, saved->PlayerClass);

  std::filesystem::rename("C2M10.ZMS", "A.BCD");
  // A fresh World, so that values left from the first load cannot pass for those of the second.
  loaded = std::make_unique<World>();
  LoadMission(*loaded, "A.BCD");
  ExpectSameMission(*saved, *loaded);
}

TEST_F(MissionFile, WritesTheFieldsInTheirWrittenForm) {
  World& w = *saved;
  w.ShipX[1] = 160;
  w.ShipY[1] = 0.5f;
  w.ShipType[1] = -5;
  // 1e7 has eight digits, one more than a number is written with, so it takes the exponent form;
  // 123456.7 has seven and stays plain.
  w.ShipAngle[1] = 1e7f;
  w.ShipOrders[1][1] = "  MOVE 10, 20";
  w.ShipOrders[1][20] = "LAST";
  w.ShipPc[1] = 3;
  w.ShipOrderState[1] = -32768;
  w.ShipCargo[1] = "ORE";
  w.ShipHealth[1] = 32767;
  w.ShipName[1] = "BOB";
  w.ShipAlleg[1] = 2;
  w.ShipShield[1] = -1.5e-9f;
  w.ShipX[2] = -0.25f;
  w.ShipY[2] = 123456.7f;
  w.ShipAngle[2] = 1e-8f;
  w.Objective[1] = "DESTROY 1";
  w.PlayerClass = 4;
  SaveMission(w, "BYTES");

  // A number ends in a blank and starts with a blank or its minus sign, and a fraction has no 0
  // before the point. The block covers all 31 lines of slot 1 and the first four of slot 2.
  std::vector<std::string> block = {" 160 ", " .5 ", "-5 ", " 1E+07 ",
                                    "  MOVE 10, 20"};
  for (int line = 2; line <= 19; ++line)
    block.push_back("");
  block.insert(block.end(),
               {"LAST", " 3 ", "-32768 ", "ORE", " 32767 ", "BOB", " 2 ",
                "-1.5E-09 ", "-.25 ", " 123456.7 ", " 0 ", " 1E-08 "});
  std::string bytes = ReadBytes("BYTES.ZMS");
  EXPECT_EQ(bytes.substr(0, JoinCrLf(block).size()), JoinCrLf(block));
  std::vector<std::string> tail = {"DESTROY 1"};
  for (int line = 2; line <= 20; ++line)
    tail.push_back("");
  tail.push_back(" 4 ");
  // Were the file shorter than the tail, the unsigned subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(bytes.size(), JoinCrLf(tail).size());
  EXPECT_EQ(bytes.substr(bytes.size() - JoinCrLf(tail).size()), JoinCrLf(tail));
}

TEST_F(MissionFile, ClearedMissionStillHas1571Lines) {
  SaveMission(*saved, "EMPTY");
  std::vector<std::string> block = {" 0 ", " 0 ", " 0 ", " 0 "};
  for (int line = 1; line <= 20; ++line)
    block.push_back("");
  block.insert(block.end(), {" 0 ", " 0 ", "", " 0 ", "", " 0 ", " 0 "});
  std::vector<std::string> expected;
  for (int s = 1; s <= MaxShips; ++s) {
    expected.insert(expected.end(), block.begin(), block.end());
  }
  for (int line = 1; line <= 20; ++line)
    expected.push_back("");
  expected.push_back(" 1 ");
  ASSERT_EQ(expected.size(), 1571u);
  EXPECT_EQ(ReadBytes("EMPTY.ZMS"), JoinCrLf(expected));
}

TEST_F(MissionFile, IgnoresLinesAfterTheLast) {
  std::vector<std::string> lines = SaveFilled("LONG");
  lines.insert(lines.end(), {"-7 ", "GARBAGE, MORE", "", " 99 "});
  WriteBytes("LONG.ZMS", JoinCrLf(lines) + "no line end");
  LoadMission(*loaded, "LONG");
  ExpectSameMission(*saved, *loaded);
}

TEST_F(MissionFile, ReadsLfLineEndsAndAnUnendedLastLine) {
  std::vector<std::string> lines = SaveFilled("UNIX");
  std::string bytes;
  for (const std::string& line : lines)
    bytes += line + "\n";
  bytes.pop_back();  // the player's class without a line end
  WriteBytes("UNIX.ZMS", bytes);
  LoadMission(*loaded, "UNIX");
  ExpectSameMission(*saved, *loaded);
}

TEST_F(MissionFile, ReadsNumberLinesLeniently) {
  std::vector<std::string> lines = SaveFilled("ODD");
  struct Case {
    int line;  // 1-based, in the block of slot 1
    const char* text;
  } cases[] = {
      {1, "abc"},    {2, "   12.5   "}, {3, "7xyz"},
      {4, "1.5D+2"}, {25, " 70000 "},   {26, "-99999"},
      {28, " 2.5 "}, {30, "3.5"},       {31, ""},
  };
  for (const Case& c : cases)
    lines[c.line - 1] = c.text;
  lines[1570] = "+3";
  WriteBytes("ODD.ZMS", JoinCrLf(lines));
  LoadMission(*loaded, "ODD");
  EXPECT_EQ(loaded->ShipX[1], 0);  // no number reads as 0
  EXPECT_EQ(loaded->ShipY[1], 12.5f);
  EXPECT_EQ(loaded->ShipType[1], 7);
  EXPECT_EQ(loaded->ShipAngle[1], 150);
  EXPECT_EQ(loaded->ShipPc[1], 32767);  // out of range clamps
  EXPECT_EQ(loaded->ShipOrderState[1], -32768);
  EXPECT_EQ(loaded->ShipHealth[1], 2);  // halves round to even
  EXPECT_EQ(loaded->ShipAlleg[1], 4);
  EXPECT_EQ(loaded->ShipShield[1], 0);
  EXPECT_EQ(loaded->PlayerClass, 3);
}

TEST_F(MissionFile, LoadKeepsWhatIsNotInTheFile) {
  SaveFilled("KEEP");
  World& w = *loaded;
  w.ShipX[0] = 11;
  w.ShipType[0] = 5;
  w.ShipPc[0] = 4;
  w.ShipName[0] = "ZERO";
  w.ShipCargo[0] = "NOTHING";
  w.ShipShield[0] = 2;
  w.ShipOrders[0][1] = "SLOT ZERO";
  w.ShipOrders[7][0] = "LINE ZERO";
  w.Objective[0] = "OBJECTIVE ZERO";
  // A different value in each slot, so that a shift between slots would show as well as an
  // overwrite.
  for (int s = 0; s <= MaxShips; ++s)
    w.ShipFireDelay[s] = int16_t(s + 100);
  w.CamX = 42;
  w.ShotX[1] = 7;
  w.BoomFrame[2] = 3;
  LoadMission(w, "KEEP");

  EXPECT_EQ(w.ShipX[0], 11);
  EXPECT_EQ(w.ShipType[0], 5);
  EXPECT_EQ(w.ShipPc[0], 4);
  EXPECT_EQ(w.ShipName[0], "ZERO");
  EXPECT_EQ(w.ShipCargo[0], "NOTHING");
  EXPECT_EQ(w.ShipShield[0], 2);
  EXPECT_EQ(w.ShipOrders[0][1], "SLOT ZERO");
  EXPECT_EQ(w.ShipOrders[7][0], "LINE ZERO");
  EXPECT_EQ(w.Objective[0], "OBJECTIVE ZERO");
  for (int s = 0; s <= MaxShips; ++s)
    EXPECT_EQ(w.ShipFireDelay[s], s + 100);
  EXPECT_EQ(w.CamX, 42);
  EXPECT_EQ(w.ShotX[1], 7);
  EXPECT_EQ(w.BoomFrame[2], 3);
  ExpectSameMission(*saved, w);
}

TEST_F(MissionFile, MissingFileStops) {
  FatalError e = LoadFailure("C1M3");
  EXPECT_EQ(e.message, "C1M3.ZMS: File not found");
  EXPECT_NE(e.exitStatus, 0);
}

TEST_F(MissionFile, ShortFileStopsAndLeavesTheTablesAlone) {
  std::vector<std::string> lines = SaveFilled("FULL", 2);
  std::string first1570 =
      JoinCrLf(std::vector<std::string>(lines.begin(), lines.end() - 1));
  // Another seed than the file's, so that a loader storing lines as it reads them would be caught:
  // the one-line file would already have changed ShipX[1].
  FillMission(*loaded, 5);
  World before = *loaded;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one line", " 160 \r\n"},
      {"1570 lines", first1570},
      {"1570 lines, the last without a line end",
       first1570.substr(0, first1570.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("SHORT.ZMS", c.bytes);
    FatalError e = LoadFailure("SHORT");
    EXPECT_EQ(e.message, "SHORT.ZMS: Input past end of file");
    EXPECT_NE(e.exitStatus, 0);
    ExpectSameMission(before, *loaded);
  }
}

TEST_F(MissionFile, UnreadableFileStopsWithTheReason) {
  // On Linux a directory can be opened for reading and only the read itself fails, so this differs
  // from a file that is not found.
  std::filesystem::create_directory("DIR.ZMS");
  EXPECT_EQ(LoadFailure("DIR").message, "DIR.ZMS: Is a directory");
}

TEST_F(MissionFile, SaveReplacesAnExistingFile) {
  SaveFilled("SAME", 1);
  SaveFilled("SAME", 2);
  LoadMission(*loaded, "SAME");
  ExpectSameMission(*saved, *loaded);
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST_F(MissionFile, FailedSaveStopsWithTheSystemsReason) {
  FatalError e = SaveFailure("NODIR/M");
  EXPECT_EQ(e.message, "NODIR/M.ZMS: No such file or directory");
  EXPECT_NE(e.exitStatus, 0);

  // The rename cannot put a file where a directory is.
  std::filesystem::create_directory("D.ZMS");
  EXPECT_EQ(SaveFailure("D").message, "D.ZMS: Is a directory");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST_F(MissionFile, SaveThatCannotStartLeavesTheOldFileWhole) {
  SaveFilled("OLD", 1);
  std::string old = ReadBytes("OLD.ZMS");
  // A plain file stands where the folder of the save would be.
  WriteBytes("NOTDIR", "x");
  FillMission(*saved, 2);
  EXPECT_EQ(SaveFailure("NOTDIR/OLD").message,
            "NOTDIR/OLD.ZMS: Not a directory");
  EXPECT_EQ(ReadBytes("OLD.ZMS"), old);
}

// The temporary name of a save carries the process id and a count, so that
// a file or folder left under an older name is never in its way.
TEST_F(MissionFile, SaveIsNotStoppedByAnOldTemporaryName) {
  SaveFilled("OLD", 1);
  // A save that used this fixed temporary name could not open it for writing, as a directory
  // stands there.
  std::filesystem::create_directory("OLD.ZMS.tmp");
  WriteBytes("OLD.ZMS.zorv-1-1.tmp", "someone else's");
  FillMission(*saved, 2);
  SaveMission(*saved, "OLD");
  LoadMission(*loaded, "OLD");
  ExpectSameMission(*saved, *loaded);
  EXPECT_TRUE(std::filesystem::is_directory("OLD.ZMS.tmp"));
  EXPECT_EQ(ReadBytes("OLD.ZMS.zorv-1-1.tmp"), "someone else's");
}

TEST_F(MissionFile, SaveInterruptedMidWriteLeavesTheOldFileWhole) {
  SaveFilled("OLD", 1);
  std::string old = ReadBytes("OLD.ZMS");
  FillMission(*saved, 2);

  // A file size limit makes the write fail part way, as a full disk would;
  // it holds for root too. Its signal would end the program: the writer
  // ignores it, so the failure is reported instead.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limit = previous;
  // The line ends alone take 1571 * 2 = 3142 bytes, so the write passes 1000 bytes and fails part
  // way. Only the soft limit changes; the hard one stays, so the old value can be put back without
  // privileges.
  limit.rlim_cur = 1000;
  // An ignored signal is inherited from the parent process. Setting the default makes sure that it
  // is the writer that ignores it.
  signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  FatalError e = SaveFailure("OLD");
  // Restored before anything else is written, since the limit holds for every file of the process.
  setrlimit(RLIMIT_FSIZE, &previous);

  EXPECT_EQ(e.message, "OLD.ZMS: File too large");
  EXPECT_EQ(ReadBytes("OLD.ZMS"), old);
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST_F(MissionFile, LineEndsInsideTextsDoNotShiftTheFile) {
  // Each CR and each LF becomes one blank, hence two blanks in the name and one in the objective.
  // Left as it is, the LF in objective 20 would make "ONLY" the last line, and the class would be
  // read from it as 0 instead of 1.
  saved->ShipName[1] = "TWO\r\nLINES";
  saved->Objective[20] = "LF\nONLY";
  SaveMission(*saved, "LF");
  EXPECT_EQ(CrLfLines(ReadBytes("LF.ZMS")).size(), 1571u);
  LoadMission(*loaded, "LF");
  EXPECT_EQ(loaded->ShipName[1], "TWO  LINES");
  EXPECT_EQ(loaded->Objective[20], "LF ONLY");
  EXPECT_EQ(loaded->PlayerClass, 1);
}

// LF ends a line and takes one CR before it along; a further CR, or one at the end of the text,
// stays. A final LF adds no empty line, so four line ends give four lines even when five are asked
// for.
TEST(SplitLines, StopsAfterTheLinesAskedFor) {
  const struct {
    const char* text;
    size_t most;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB\nC", 5, {"A", "B", "C"}},
      {"A\r\nB\nC", 3, {"A", "B", "C"}},
      {"A\r\nB\nC", 2, {"A", "B"}},
      {"\n\n\n\n", 3, {"", "", ""}},
      {"\n\n\n\n", 4, {"", "", "", ""}},
      {"\n\n\n\n", 5, {"", "", "", ""}},
      {"A\r\r\nB\r", 9, {"A\r", "B\r"}},
      {"", 9, {}},
      {"A", 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitLines(c.text, c.most), c.lines) << c.text << " " << c.most;
}

// A file far larger than the lines it is read for: what the format holds is
// taken, at little more memory than the file's size, or the file is refused
// with its name; the game never stops with std::bad_alloc.
TEST_F(MissionFile, AHugeFileIsReadInItsSizeOrRefusedByName) {
  // AddressSanitizer reserves a vast address range for itself, so a limit on address space cannot
  // be used with it.
  if (!ZORV_ADDRESS_LIMIT_WORKS)
    GTEST_SKIP() << "no address space limit under AddressSanitizer";
  constexpr size_t MiB = 1 << 20;
  const struct {
    const char* what;
    size_t bytes;
    char fill;
    // Keeping every line of the first file would take 64 Mi * 43 bytes, about 2.7 GiB, far above
    // 192 MiB. The second file fits into 160 MiB once but not twice, as that takes 192 MiB.
    size_t memory;        // beyond what the child has at its start
    const char* message;  // "" when it loads
  } cases[] = {
      // 43 bytes of lines for each line end, were they all kept.
      {"64 MiB of line ends: its first 1571 empty lines", 64 * MiB, '\n',
       192 * MiB, ""},
      {"a line of 96 MiB, which cannot be held twice", 96 * MiB, 'A', 160 * MiB,
       "BIG.ZMS: Cannot allocate memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRepeated("BIG.ZMS", c.bytes, c.fill);
    // Marks that tell the outcomes apart: a refused load must leave both, while a file of empty
    // lines replaces them with "" and 0.
    loaded->ShipName[1] = "KEPT";
    loaded->PlayerClass = 3;
    const std::string end = WithLittleMemory(c.memory, [&] {
      try {
        LoadMission(*loaded, "BIG");
      } catch (const FatalError& e) {
        // For the file that should load, the expected message is empty, so a refusal ends in 2. In
        // the other case a load that succeeds reaches the return below and ends in 1.
        return e.message == c.message && loaded->ShipName[1] == "KEPT" ? 0 : 2;
      }
      return *c.message == 0 && loaded->ShipName[1].empty() &&
                     loaded->PlayerClass == 0
                 ? 0
                 : 1;
    });
    EXPECT_EQ(end, "exit 0") << "1: loaded wrongly, 2: another message";
  }
}

}  // namespace
