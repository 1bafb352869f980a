// The load and save screens and the list of mission files they show.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/editor_test_util.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"
#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace {

// Runs the load and save screens against the virtual kit and checks what they leave on the layers,
// in the world and in the test's folder. A test first writes files and queues input, then calls
// the dialog, which runs its own frames until Q, QUIT or an accepted Enter ends it. Input set on
// the kit before the call is already seen by the first frame, while script steps take effect after
// a tick. State that exists only while a screen is open, such as CurrentScreen, therefore has to
// be captured inside a step.
class FileDialogs : public EditorTest {
 protected:
  // A mission file whose first ship is named after the file.
  void MakeMission(const std::string& base) {
    // A world of its own, so that making a file does not touch the edited mission in w.
    World m;
    m.ShipName[1] = "FROM " + base;
    SaveMission(m, base);
  }

  // Binary mode keeps the "\r\n" pairs that LineCount looks for.
  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Counts "\r\n" pairs, so a last line without its ending is not counted; the search resumes two
  // characters on, just past the pair.
  static int LineCount(const std::string& name) {
    const std::string text = Contents(name);
    int n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
      ++n;
    return n;
  }

  // Folders are left out, so a directory with a mission-like name does not raise the count.
  static int FilesHere() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      n += entry.is_regular_file();
    return n;
  }

  // Opens the save screen and types the keys, one a frame.
  void SaveTyping(const std::string& keys, std::vector<Step> after = {}) {
    // Each character takes two ticks, press and release, and the steps in `after` follow the last
    // release. The script must be installed before SaveDialog, which does not return until the
    // screen closes.
    std::vector<Step> steps;
    AddTyping(steps, keys);
    steps.insert(steps.end(), after.begin(), after.end());
    RunScript(steps);
    SaveDialog(w);
  }

  // Holds the left button at a point from the first frame of the load screen.
  void HoldLeft(int x, int y) {
    Kit().input.mouseX = x;
    Kit().input.mouseY = y;
    Kit().input.left = true;
  }

  // Hides the member of the same name in EditorTest, so `dir` in these tests means this folder.
  TempDir dir;
};

TEST_F(FileDialogs, TheListHoldsTheMissionFilesAndAnEmptyEntryAfterThem) {
  // B is made before A so that the expected order can't come from the order of creation.
  MakeMission("B");
  MakeMission("A");
  dir.Write("c.zms", "not read here");
  dir.Write("NOTES.TXT", "");
  w.FileList[10] = "GONE.ZMS";  // from an earlier, longer listing
  w.FileList[500] = "GONE.ZMS";
  BuildFileList(w);
  EXPECT_EQ(w.FileCount, 3);
  EXPECT_EQ(w.FileList[1], "A.ZMS");
  EXPECT_EQ(w.FileList[2], "B.ZMS");
  EXPECT_EQ(w.FileList[3], "c.zms");
  EXPECT_EQ(w.FileList[4], "");
  EXPECT_EQ(w.FileList[10], "");
  EXPECT_EQ(w.FileList[500], "");
}

// Names run from M1000 to M1500. The 499th is M1498, so M1499 and M1500 are dropped and entry 500
// stays empty.
TEST_F(FileDialogs, TheListStopsAt499Names) {
  for (int i = 0; i < 501; ++i)
    dir.Write("M" + std::to_string(1000 + i) + ".ZMS", "");
  BuildFileList(w);
  EXPECT_EQ(w.FileCount, MaxListedFiles);
  EXPECT_EQ(w.FileList[499], "M1498.ZMS");
  EXPECT_EQ(w.FileList[500], "");
}

TEST_F(FileDialogs, AClickBeyondTheTableReadsAsAnEmptyEntry) {
  for (int i = 0; i < 499; ++i)
    dir.Write("M" + std::to_string(1000 + i) + ".ZMS", "");
  w.ShipName[1] = "KEEP";
  // Holds the lower scroll button. With 499 names and 20 rows the list stops at 499 - 20 = 479,
  // which the 500 steps are more than enough to reach.
  HoldLeft(92, 116);
  std::vector<Step> steps(500, Nothing());  // down to the last twenty names
  steps.push_back([](KitInput& in) {
    in.mouseX = 10;
    in.mouseY = 199;  // row 34: entry 479 + 34 = 513
    in.held[Scan::Q] = 1;
  });
  RunScript(steps);
  LoadDialog(w);
  EXPECT_EQ(w.ListTop, 479);
  EXPECT_EQ(w.ShipName[1], "KEEP") << "nothing loaded, and no crash";
  // The name of a loaded file would appear in this strip; plain background colour 201 shows that
  // none was drawn.
  for (int x = 160; x < 320; ++x)
    ASSERT_EQ(PixelAt(x, 0), 201) << x;
}

TEST_F(FileDialogs, TheLoadScreenShowsTheNamesAndItsButtons) {
  MakeMission("A");
  MakeMission("B");
  MakeMission("C");
  Screen seen = Screen::StartUp;
  // CurrentScreen is back to Editor once LoadDialog returns, so the step records it after the
  // first shown frame.
  RunScript({[&](KitInput& in) {
    seen = w.CurrentScreen;
    in.held[Scan::Q] = 1;
  }});
  LoadDialog(w);
  EXPECT_EQ(seen, Screen::LoadScreen);
  EXPECT_EQ(w.CurrentScreen, Screen::Editor);
  // Rows are only 6 pixels apart, but the test font lights just the top row of each glyph, so
  // neighbouring names don't disturb each other.
  EXPECT_EQ(ReadText(0, 0, 15), "A.ZMS");
  EXPECT_EQ(ReadText(0, 6, 15), "B.ZMS");
  EXPECT_EQ(ReadText(0, 12, 15), "C.ZMS");
  EXPECT_EQ(ReadText(0, 18, 15), "");
  EXPECT_EQ(PixelAt(300, 150), 201);
  EXPECT_EQ(PixelAt(91, 3), 206);
  EXPECT_EQ(PixelAt(91, 117), 206);
  EXPECT_EQ(ReadText(90, 0, 15), "\x18");
  EXPECT_EQ(ReadText(90, 114, 15), "\x19");
  EXPECT_EQ(Kit().tick, 1u) << "the frame in which Q was held is not shown";
}

TEST_F(FileDialogs, HoldingAScrollButtonMovesTheListANameAFrame) {
  for (int i = 1; i <= 25; ++i)
    dir.Write("F" + std::to_string(10 + i) + ".ZMS", "");
  std::vector<int> tops;
  // Each step records ListTop after a frame has already scrolled, so the first value is 1. With 25
  // names the limit is 25 - 20 = 5. The ninth step still sees 5 and then moves the pointer to the
  // upper button, after which the list runs back down to 0.
  std::vector<Step> steps(8, [&](KitInput&) { tops.push_back(w.ListTop); });
  HoldLeft(92, 116);
  steps.push_back([&](KitInput& in) {
    tops.push_back(w.ListTop);
    in.mouseY = 2;
  });
  for (int i = 0; i < 7; ++i)
    steps.push_back([&](KitInput&) { tops.push_back(w.ListTop); });
  steps.push_back([&](KitInput& in) { in.held[Scan::Q] = 1; });
  RunScript(steps);
  LoadDialog(w);
  const std::vector<int> expected = {1, 2, 3, 4, 5, 5, 5, 5,
                                     5, 4, 3, 2, 1, 0, 0, 0};
  EXPECT_EQ(tops, expected);
}

TEST_F(FileDialogs, TheListShowsTheNamesFromItsScrollPosition) {
  for (int i = 1; i <= 25; ++i)
    dir.Write("F" + std::to_string(10 + i) + ".ZMS", "");
  // Five scrolls put entry 6, F16, on the first row and entry 25, F35, on the twentieth, at y = 19
  // * 6 = 114.
  HoldLeft(92, 116);
  std::vector<Step> steps(5, Nothing());
  steps.push_back([](KitInput& in) {
    in.left = false;
    in.held[Scan::Q] = 1;
  });
  RunScript(steps);
  LoadDialog(w);
  EXPECT_EQ(w.ListTop, 5);
  EXPECT_EQ(ReadText(0, 0, 15), "F16.ZMS");
  EXPECT_EQ(ReadText(0, 114, 15), "F35.ZMS");
}

TEST_F(FileDialogs, ScrollButtonsDoNothingWithoutFiles) {
  HoldLeft(92, 116);
  // The button stays down over two shown frames, so a scroll limit of 0 - 20 would show up as a
  // changed ListTop.
  RunScript({Nothing(), [](KitInput& in) { in.held[Scan::Q] = 1; }});
  LoadDialog(w);
  EXPECT_EQ(w.FileCount, 0);
  EXPECT_EQ(w.ListTop, 0);
}

TEST_F(FileDialogs, AClickOnANameLoadsItEvenInTheFrameQLeaves) {
  MakeMission("A");
  MakeMission("B");
  HoldLeft(10, 7);  // row 2
  // With Q down from the start the dialog runs a single frame, so the click must be handled in
  // that same frame.
  Kit().input.held[Scan::Q] = 1;
  LoadDialog(w);
  EXPECT_EQ(w.ShipName[1], "FROM B");
  EXPECT_EQ(ReadText(160, 0, 15), "B.ZMS");
}

TEST_F(FileDialogs, AShortFileIsReportedAndTheEditedMissionKept) {
  MakeMission("A");
  // Two lines are far too few for a mission. The ship checked below must keep both name and
  // position, so nothing read before the failure may reach w.
  dir.Write("B.ZMS", " 1 \r\n 2 \r\n");
  w.ShipName[1] = "EDITED";
  w.ShipX[1] = 123;
  HoldLeft(10, 7);  // row 2: B.ZMS
  Kit().input.held[Scan::Q] = 1;
  LoadDialog(w);
  EXPECT_EQ(w.ShipName[1], "EDITED");
  EXPECT_EQ(w.ShipX[1], 123);
  EXPECT_EQ(ReadText(160, 0, 15), "B.ZMS");
  EXPECT_EQ(ReadText(0, 192, 15), "B.ZMS: Input past end of file");
}

TEST_F(FileDialogs, AFileTooLargeToHoldIsReportedAndTheEditedMissionKept) {
  if (!ZORV_ADDRESS_LIMIT_WORKS)
    GTEST_SKIP() << "no address space limit under AddressSanitizer";
  // One copy of the 96 MiB line fits under the 160 MiB given below, but two copies need 192 MiB.
  WriteRepeated("BIG.ZMS", 96 << 20, 'A');  // one line, not to be held twice
  w.ShipName[1] = "EDITED";
  HoldLeft(10, 0);
  Kit().input.held[Scan::Q] = 1;
  // The checks are folded into the returned number, 0 when both hold, because the result comes
  // back as text such as "exit 0".
  const std::string end = WithLittleMemory(160 << 20, [&] {
    LoadDialog(w);
    const bool kept = w.ShipName[1] == "EDITED";
    return kept && ReadText(0, 192, 15) == "BIG.ZMS: Cannot allocate memory"
               ? 0
               : 1;
  });
  EXPECT_EQ(end, "exit 0");
}

TEST_F(FileDialogs, AClickOnAnEmptyRowLoadsAndShowsNothing) {
  MakeMission("A");
  w.ShipName[1] = "KEEP";
  // x 79 is the last column of the list and y 30 is row 6, where the only file fills row 1.
  HoldLeft(79, 30);
  Kit().input.held[Scan::Q] = 1;
  LoadDialog(w);
  EXPECT_EQ(w.ShipName[1], "KEEP");
  for (int x = 160; x < 320; ++x)
    EXPECT_EQ(PixelAt(x, 0), 201) << x;
  // At x 80 the click is not on the list at all.
  HoldLeft(80, 0);
  // Q is still held, so this again runs one frame. Row 1 holds A, which would load if x 80
  // belonged to the list.
  LoadDialog(w);
  EXPECT_EQ(w.ShipName[1], "KEEP");
}

TEST_F(FileDialogs, TheMissionIsLoadedAgainOnEveryFrameTheButtonIsHeld) {
  MakeMission("A");
  HoldLeft(10, 0);
  std::string afterSecondFrame;
  // Overwrites the name loaded in the first frame; finding "FROM A" after the second proves a new
  // load, not a leftover.
  RunScript({[&](KitInput&) { w.ShipName[1] = "CHANGED"; },
             [&](KitInput& in) {
               afterSecondFrame = w.ShipName[1];
               in.held[Scan::Q] = 1;
             }});
  LoadDialog(w);
  EXPECT_EQ(afterSecondFrame, "FROM A");
}

TEST_F(FileDialogs, AClickBelowTheShownRowsTakesTheEntryAtThatPlace) {
  for (int i = 11; i <= 40; ++i)
    MakeMission("F" + std::to_string(i));
  // 150 / 6 = 25, so this is row 26 although 20 are shown. Names start at F11, which makes entry
  // 26 F36.
  HoldLeft(10, 150);  // row 26
  Kit().input.held[Scan::Q] = 1;
  LoadDialog(w);
  EXPECT_EQ(w.ShipName[1], "FROM F36");
}

TEST_F(FileDialogs, SavingWritesTheTypedNameInCapitals) {
  w.ShipName[3] = "SAVED";
  SaveTyping("c1m9\r");
  EXPECT_TRUE(std::filesystem::exists("C1M9.ZMS"));
  EXPECT_EQ(LineCount("C1M9.ZMS"), MissionLines);
  World back;
  LoadMission(back, "C1M9");
  EXPECT_EQ(back.ShipName[3], "SAVED");
  EXPECT_EQ(w.CurrentScreen, Screen::Editor);
}

TEST_F(FileDialogs, TheSaveScreenShowsItsTextsAndTheNameBeingTyped) {
  Screen seen = Screen::StartUp;
  std::vector<Step> steps;
  AddTyping(steps, "ab");
  steps.push_back([&](KitInput&) { seen = w.CurrentScreen; });
  // Empties the name again; otherwise the next letters would make ABQUIT, which does not cancel.
  AddTyping(steps, "\b\b");
  AddTyping(steps, "quit");
  RunScript(steps);
  SaveDialog(w);
  EXPECT_EQ(seen, Screen::SaveScreen);
  // The end of the first text runs off the screen.
  EXPECT_EQ(ReadText(120, 0, 15), "FILE TO SAVE AS? (NO EXT.");
  EXPECT_EQ(ReadText(120, 6, 15), "TYPE QUIT TO CANCEL");
  EXPECT_EQ(ReadText(120, 14, 51), "QUI_")
      << "the frame in which T completed QUIT is not shown, but was drawn";
}

TEST_F(FileDialogs, BackspaceRemovesTheLastCharacterOfTheName) {
  struct Case {
    const char* keys;
    const char* file;
  };
  // The first case goes A, AB, A, AC. The others also press backspace on an empty name, which must
  // do nothing. X.ZMS further shows that each opening starts empty: a leftover AC would have
  // become AX.
  const Case cases[] = {
      {"ab\bc\r", "AC.ZMS"}, {"\bx\r", "X.ZMS"}, {"\b\b\by\by\r", "Y.ZMS"}};
  for (const Case& c : cases) {
    SaveTyping(c.keys);
    EXPECT_TRUE(std::filesystem::exists(c.file)) << c.keys;
  }
  EXPECT_EQ(FilesHere(), 3);
}

TEST_F(FileDialogs, TypingQuitCancelsAtOnceWithoutWriting) {
  SaveTyping("quit");
  // No Enter was typed: the fourth letter alone closes the screen, and the text is still there
  // afterwards.
  EXPECT_EQ(w.EditText, "QUIT");
  EXPECT_EQ(FilesHere(), 0);
}

TEST_F(FileDialogs, EscIsACharacterOfTheNameAndSuchANameIsRefused) {
  std::string afterEsc;
  std::vector<Step> steps;
  AddTyping(steps, "a\x1b");
  steps.push_back([&](KitInput&) { afterEsc = w.EditText; });
  AddTyping(steps, "\r");
  // Checked from inside the script because the dialog is still open after the refusal. Layer 0 is
  // read here, as it holds the frame that was shown.
  steps.push_back([&](KitInput&) {
    EXPECT_EQ(FilesHere(), 0) << "Enter on a refused name writes nothing";
    EXPECT_EQ(ReadText(120, 22, 15, 0), "1-8 OF A-Z, 0-9, _ OR -");
  });
  // Backspace takes off only the Esc character, so the second Enter saves as A.
  AddTyping(steps, "\b\r");
  RunScript(steps);
  SaveDialog(w);
  EXPECT_EQ(afterEsc, "A\x1b");
  EXPECT_TRUE(std::filesystem::exists("A.ZMS"));
  EXPECT_EQ(FilesHere(), 1);
}

TEST_F(FileDialogs, NamesThatCannotBeAMissionFileHereAreNotSaved) {
  for (const char* keys : {"\r", "../x\r", "a/b\r", "a\\b\r", "a.b\r",
                           "abcdefghi\r", "a b\r", "a;b\r", "a*\r"}) {
    SCOPED_TRACE(keys);
    // After the refused Enter the name is cleared and the screen cancelled.
    std::vector<Step> after;
    // A refused name leaves the screen open with its text. Twelve backspaces clear even the
    // nine-letter case, and the surplus ones do nothing.
    AddTyping(after, std::string(12, '\b') + "quit");
    SaveTyping(keys, after);
    EXPECT_EQ(w.EditText, "QUIT");
    EXPECT_EQ(FilesHere(), 0);
  }
  // "../x" would have landed one folder up, where FilesHere does not look.
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "X.ZMS"));
}

// A save that fails is shown at the foot of the screen, which stays open
// with every table as it was, so that the mission can be saved elsewhere.
TEST_F(FileDialogs, AFailedSaveIsReportedAndTheMissionCanBeSavedElsewhere) {
  std::filesystem::create_directory("FOLDER.ZMS");
  dir.Write("LIMIT.ZMS", "old");
  const struct {
    const char* name;
    const char* message;
    rlim_t sizeLimit;
  } cases[] = {
      {"folder", "FOLDER.ZMS: Is a directory", RLIM_INFINITY},
      {"limit", "LIMIT.ZMS: File too large", 1000},
  };
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed so that each round has to write the file anew.
    std::filesystem::remove("ELSE.ZMS");
    w.ShipName[1] = "EDITED";
    w.ShipX[1] = 123;
    rlimit limit = previous;
    // The soft limit is only ever lowered: 1000 applies to the second case, while RLIM_INFINITY
    // leaves the previous value in place.
    limit.rlim_cur = std::min(c.sizeLimit, previous.rlim_cur);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string shown;
    bool stayed = false;
    // Runs after the failed Enter while the screen is still open. It must restore the size limit,
    // or the second save, as ELSE, would fail as well.
    std::vector<Step> after = {[&](KitInput&) {
      shown = ReadText(0, 192, 15, 0);
      stayed = w.CurrentScreen == Screen::SaveScreen;
      setrlimit(RLIMIT_FSIZE, &previous);
    }};
    AddTyping(after, std::string(8, '\b') + "else\r");
    SaveTyping(std::string(c.name) + "\r", after);
    // Restored again in case the step above did not run, so that the limit can't reach later cases
    // or tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(shown, c.message);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(w.ShipName[1], "EDITED");
    EXPECT_EQ(w.ShipX[1], 123);
    EXPECT_EQ(w.CurrentScreen, Screen::Editor);
    World back;
    LoadMission(back, "ELSE");
    EXPECT_EQ(back.ShipName[1], "EDITED");
  }
  EXPECT_TRUE(std::filesystem::is_directory("FOLDER.ZMS"));
  // The failed save must leave the earlier file's bytes intact and no temporary file behind.
  EXPECT_EQ(Contents("LIMIT.ZMS"), "old");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST(SaveNames, OnlyShortPlainNamesAreTaken) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Eight characters pass and nine do not. Lower-case "ab" is refused here because the save screen
  // turns typed letters into capitals before a name gets this far.
  const Case cases[] = {
      {"C1M1", true}, {"MY_MIS-1", true},   {"12345678", true},
      {"", false},    {"123456789", false}, {"..", false},
      {"A.B", false}, {"A/B", false},       {"A\\B", false},
      {"A B", false}, {"\x1b", false},      {"ab", false},
      {"A;", false},  {"?", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidSaveName(c.name), c.valid) << '"' << c.name << '"';
}

TEST_F(FileDialogs, SavingUnderAListedNameReplacesTheFile) {
  dir.Write("OLD.ZMS", "junk\r\n");
  std::string listed;
  std::vector<Step> steps;
  // Taken before any key is typed, which shows that the save screen fills the file list on
  // opening.
  steps.push_back([&](KitInput&) { listed = w.FileList[1]; });
  AddTyping(steps, "old\r");
  RunScript(steps);
  SaveDialog(w);
  EXPECT_EQ(listed, "OLD.ZMS");
  EXPECT_EQ(LineCount("OLD.ZMS"), MissionLines);
  EXPECT_EQ(FilesHere(), 1);
}

TEST_F(FileDialogs, TheEditorsF2AndF3OpenTheScreensAndTheFrameGoesOn) {
  PutShip(1, 2, 0, 0);
  w.EdSel = 1;
  std::vector<Screen> seen;
  // A single EditorFrame call spans both ticks: the first belongs to the load screen, the second
  // to the editor's own frame after Q has closed it. The steps let go of F3 and then Q so neither
  // key stays down.
  RunScript({[&](KitInput& in) {
               seen.push_back(w.CurrentScreen);
               in.held[Scan::F3] = 0;
               in.held[Scan::Q] = 1;
             },
             [&](KitInput& in) {
               seen.push_back(w.CurrentScreen);
               in.held[Scan::Q] = 0;
             }});
  Kit().input.held[Scan::F3] = 1;
  EXPECT_FALSE(EditorFrame(w));
  EXPECT_EQ(seen, (std::vector<Screen>{Screen::LoadScreen, Screen::Editor}));

  std::vector<Step> steps;
  steps.push_back(ReleaseAll());  // F2 has no character: typed as nothing
  AddTyping(steps, "quit");
  // Replaces the earlier script and counts its steps from the current tick.
  RunScript(steps);
  Kit().input.held[Scan::F2] = 1;
  EXPECT_FALSE(EditorFrame(w));
  EXPECT_EQ(w.CurrentScreen, Screen::Editor);
  EXPECT_EQ(FilesHere(), 0);
}

}  // namespace
