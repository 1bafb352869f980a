/*
 * Drives the briefing screen headless with a scripted mouse and checks how a text file becomes
 * three sections, how an eight-row window scrolls over one of them, and what the buttons do.
 * Whole-screen tests go through Brief, which runs RunBriefing for a few frames; they then compare
 * the World's fields and the pixels of the captured frames. Tests of exact scroll arithmetic and
 * of bad indices fill a World by hand and call DrawBriefingText once. Table cases start with
 * Reset, since world, layers and frames would otherwise carry over, but files on disk outlast it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "frontend/screen_fixture.h"
#include "support/memory_limit.h"

namespace {

using Lines = std::vector<std::string>;

// An empty string becomes a bare line end, which is how the tables write the end of a section.
std::string FileOf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// Line k of a section is k characters long, so the window shows which
// lines it holds by their lengths.
Lines Numbered(int count, char c = 'X') {
  Lines lines;
  for (int k = 1; k <= count; ++k)
    lines.push_back(std::string(k, c));
  return lines;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// This point lies on no button and no arrow, so a frame drawn with the pointer here has no lit
// label and no scrolling.
constexpr int AwayX = 300, AwayY = 190;
// Inside the down arrow, whose area lies strictly between x 292 and 300 and between y 78 and 90.
constexpr int DownX = 295, DownY = 85;

class Briefing : public ScreenTest {
 protected:
  int Brief(const std::vector<Step>& steps, uint64_t limit) {
    return Run([this] { return RunBriefing(*w); }, steps, limit);
  }

  // Lines ListTop + 1.. of a Numbered section fill the window's rows.
  static ::testing::AssertionResult WindowShowsFrom(const Layer& f, int first,
                                                    int count) {
    for (int i = 1; i <= 8; ++i) {
      const int line = first + i - 1;
      const int y = 24 + 6 * i;
      const int length = line <= count ? line : 0;
      if (length > 0) {
        auto shown = Shows(f, std::string(length, 'X'), 120, y, Rest);
        if (!shown)
          return shown;
      }
      const int after = 120 + 8 * length;
      if (after < ScreenW && At(f, after, y) != Background)
        return ::testing::AssertionFailure()
               << "row " << i << " runs past line " << line << "'s end";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Briefing, FileSplitsIntoThreeSections) {
  const Lines sixty = Numbered(60, 'A');
  const struct {
    const char* what;
    int16_t mission;
    std::vector<std::pair<std::string, std::string>> files;
    Lines sections[3];
  } cases[] = {
      {"empty lines end the sections, blank ones do not",
       1,
       {{"ZORVB1.TX1", FileOf({"ALPHA", "BRAVO", "", "CHARLIE", "   ", "DELTA",
                               "", "ECHO", "", "NOT READ", ""})}},
       {{"ALPHA", "BRAVO"}, {"CHARLIE", "   ", "DELTA"}, {"ECHO"}}},
      {"an empty first line",
       1,
       {{"ZORVB1.TX1", FileOf({"", "B1", "", "C1", ""})}},
       {{}, {"B1"}, {"C1"}}},
      {"60 lines end a section without an empty line",
       1,
       {{"ZORVB1.TX1", FileOf(Concat({sixty, {"NEXT", "", "LAST", ""}}))}},
       {sixty, {"NEXT"}, {"LAST"}}},
      {"an empty line after 60 lines is an empty section",
       1,
       {{"ZORVB1.TX1", FileOf(Concat({sixty, {"", "B", ""}}))}},
       {sixty, {}, {"B"}}},
      {"three full sections: the last line read is line 180",
       1,
       {{"ZORVB1.TX1",
         FileOf(Concat(
             {sixty, Numbered(60, 'B'), Numbered(60, 'C'), {"NOT READ"}}))}},
       {sixty, Numbered(60, 'B'), Numbered(60, 'C')}},
      {"line feeds alone",
       1,
       {{"ZORVB1.TX1", "A\nB\n\nC\n\nD\n\n"}},
       {{"A", "B"}, {"C"}, {"D"}}},
      {"the file ends inside section 2",
       1,
       {{"ZORVB1.TX1", "A\r\n\r\nB1\r\nB2"}},
       {{"A"}, {"B1", "B2"}, {}}},
      {"section 3 without its empty line",
       1,
       {{"ZORVB1.TX1", FileOf({"A", "", "B", "", "C1", "C2"})}},
       {{"A"}, {"B"}, {"C1", "C2"}}},
      {"an empty file", 1, {{"ZORVB1.TX1", ""}}, {{}, {}, {}}},
      {"no file", 1, {}, {{}, {}, {}}},
      {"mission 10 reads its own file",
       10,
       {{"ZORVB1.TX1", FileOf({"ONE", "", "", ""})},
        {"ZORVB10.TX1", FileOf({"TEN", "", "", ""})}},
       {{"TEN"}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // Reset does not touch the directory, so without these removals the "no file" case would read
    // the file of the case before it.
    std::filesystem::remove("ZORVB1.TX1");
    std::filesystem::remove("ZORVB10.TX1");
    for (const auto& [name, content] : c.files)
      WriteBytes(name, content);
    w->MissionNo = c.mission;
    // Left over from an earlier briefing.
    w->BriefText[5][1] = "OLD";
    // Stale text at a low line of section 1 and at the last line of section 3 shows whether
    // loading blanks the slots that the new file does not fill.
    w->BriefText[60][3] = "OLD";
    w->BriefLines = {9, 9, 9, 9};
    w->BriefSection = 3;
    w->ListTop = 7;
    // The click is in place before the first frame, so the screen loads the file and leaves. The
    // limit of 5 matters only if it fails to leave, and then the result is -1.
    EXPECT_EQ(Brief({{1, 60, 80, true}}, 5), 4);  // BACK at once
    EXPECT_EQ(w->BriefSection, 1);
    EXPECT_EQ(w->ListTop, 0);
    for (int s = 1; s <= 3; ++s) {
      const Lines& expected = c.sections[s - 1];
      EXPECT_EQ(w->BriefLines[s], static_cast<int16_t>(expected.size())) << s;
      for (int line = 1; line <= MaxBriefLines; ++line) {
        const size_t k = static_cast<size_t>(line - 1);
        EXPECT_EQ(w->BriefText[line][s], k < expected.size() ? expected[k] : "")
            << "section " << s << " line " << line;
      }
    }
  }
}

// Only the lines the sections can hold are taken, so a huge file costs
// little more than its size; one too large to hold is shown as no file.
TEST_F(Briefing, AHugeFileNeverStopsTheGame) {
  if (!ZORV_ADDRESS_LIMIT_WORKS)
    GTEST_SKIP() << "no address space limit under AddressSanitizer";
  const struct {
    const char* what;
    char fill;
    size_t mib;
    int16_t lines;  // in each section
  } cases[] = {
      {"three sections, then 64 MiB of line ends", '\n', 64, 1},
      {"one line of 96 MiB, which cannot be held twice", 'A', 96, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    WriteRepeated("ZORVB1.TX1", c.mib << 20, c.fill);
    // The prefix leaves section 3 open after "C", and the first line end of the fill closes it.
    // Each section then has one line and the rest of the file is surplus. The file is built here,
    // before the memory limit applies.
    if (c.lines)
      WriteBytes("ZORVB1.TX1", "A\n\nB\n\nC\n" + ReadBytes("ZORVB1.TX1"));
    w->MissionNo = 1;
    // 160 MiB holds the 96 MiB line once but not twice, which would take 192 MiB. The outcome is
    // folded into an exit code, and success comes back as the text "exit 0".
    const std::string end = WithLittleMemory(160 << 20, [&] {
      const bool back = Brief({{1, 60, 80, true}}, 5) == 4;
      const bool shown = w->BriefLines[1] == c.lines &&
                         w->BriefLines[2] == c.lines &&
                         w->BriefLines[3] == c.lines;
      return back && shown ? 0 : 1;
    });
    EXPECT_EQ(end, "exit 0");
  }
}

TEST_F(Briefing, ButtonsLightUnderThePointerAndAnswerAClick) {
  struct Label {
    const char* text;
    int x, y;
  };
  const Label labels[5] = {{" BRIEFING", 30, 30},
                           {" BACKROUND", 27, 45},
                           {"OBJECTIVES", 30, 60},
                           {"  BACK", 30, 75},
                           {"  START", 27, 90}};
  const struct {
    int x, y;
    int label;        // index into labels, -1 none
    int result;       // what a click returns, -1 none
    int16_t section;  // the section after a click
  } cases[] = {
      {AwayX, AwayY, -1, -1, 1}, {60, 35, 0, -1, 1},  {28, 50, 1, -1, 2},
      {27, 50, -1, -1, 1},       {89, 65, 2, -1, 3},  {60, 80, 3, 4, 1},
      {60, 95, 4, 5, 1},         {31, 91, 4, 5, 1},   {29, 95, -1, -1, 1},
      {60, 100, -1, -1, 1},      {60, 85, -1, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    Reset();
    EXPECT_EQ(Brief({{1, c.x, c.y, false}}, 1), -1);
    ASSERT_EQ(frames.size(), 1u);
    // The other four labels must stay in the rest colour, so a frame with two lit labels fails as
    // well.
    for (int l = 0; l < 5; ++l)
      EXPECT_TRUE(Shows(frames[0], labels[l].text, labels[l].x, labels[l].y,
                        l == c.label ? Hover : Rest));
    EXPECT_EQ(w->CurrentScreen, Screen::Briefing);

    // Frames pile up across runs, so the click needs a fresh start for its frame count to mean
    // anything.
    Reset();
    EXPECT_EQ(Brief({{1, c.x, c.y, true}}, 1), c.result);
    EXPECT_EQ(w->BriefSection, c.section);
    // A click that leaves does so before the frame is shown.
    EXPECT_EQ(frames.size(), c.result == -1 ? 1u : 0u);
  }
}

TEST_F(Briefing, ArrowsAreDimUnlessTheSectionScrolls) {
  const struct {
    int lines;
    int colour;
  } cases[] = {{0, Hover}, {8, Hover}, {9, Info}, {60, Info}};
  // The window has eight rows, so nine lines is the shortest section that scrolls. Dim arrows use
  // the Hover colour and live ones Info.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Reset();
    WriteBytes("ZORVB1.TX1", FileOf(Concat({Numbered(c.lines), {""}})));
    Brief({{1, AwayX, AwayY, false}}, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(Shows(frames[0], "\x18", 292, 20, c.colour));
    EXPECT_TRUE(Shows(frames[0], "\x19", 292, 80, c.colour));
    EXPECT_TRUE(WindowShowsFrom(frames[0], 1, c.lines));
  }
}

TEST_F(Briefing, HoldingTheDownArrowScrollsOnceAndThenEveryTenFrames) {
  WriteBytes("ZORVB1.TX1", FileOf(Concat({Numbered(20), {""}})));
  std::vector<int16_t> tops;
  onTick = [&](uint64_t) { tops.push_back(w->ListTop); };
  EXPECT_EQ(Brief({{1, DownX, DownY, true}}, 130), -1);
  ASSERT_EQ(tops.size(), 130u);
  // The first frame scrolls at once, so frames 1 to 10 have top 1 and frame 11 has top 2. Frame
  // 111 reaches 12, which is 20 lines less 8 rows, and the remaining frames show that it stays
  // there.
  for (size_t f = 1; f <= tops.size(); ++f)
    EXPECT_EQ(tops[f - 1], std::min<int>(12, 1 + static_cast<int>(f - 1) / 10))
        << "frame " << f;
  EXPECT_TRUE(WindowShowsFrom(frames[0], 2, 20));
  EXPECT_TRUE(WindowShowsFrom(frames[129], 13, 20));
}

TEST_F(Briefing, SectionButtonsStartTheirSectionAtItsFirstLine) {
  const Lines second = {"B1", "B2", "B3"};
  WriteBytes("ZORVB1.TX1",
             FileOf(Concat({Numbered(20), {""}, second, {""}, {"C"}, {""}})));
  std::vector<std::pair<int16_t, int16_t>> seen;  // section, ListTop
  onTick = [&](uint64_t) { seen.emplace_back(w->BriefSection, w->ListTop); };
  // A step lasts until the next one, so the down arrow is held through frame 11 and scrolls in
  // frames 1 and 11, leaving top 2 for the section button to clear.
  EXPECT_EQ(Brief({{1, DownX, DownY, true},
                   {12, 60, 50, true},   // BACKROUND
                   {14, 60, 35, true}},  // BRIEFING, held
                  20),
            -1);
  ASSERT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen[10], std::make_pair(int16_t{1}, int16_t{2}));
  EXPECT_EQ(seen[11], std::make_pair(int16_t{2}, int16_t{0}));
  for (size_t f = 14; f <= 20; ++f)
    EXPECT_EQ(seen[f - 1], std::make_pair(int16_t{1}, int16_t{0})) << f;
  // The click's frame still shows the old section; the next the new one.
  EXPECT_TRUE(WindowShowsFrom(frames[11], 3, 20));
  EXPECT_TRUE(Shows(frames[12], "B1", 120, 30, Rest));
  EXPECT_TRUE(Shows(frames[12], "B3", 120, 42, Rest));
  EXPECT_TRUE(WindowShowsFrom(frames[19], 1, 20));
}

TEST_F(Briefing, ArrowClicksAreBoundedAndSpacedByTheDelay) {
  const struct {
    int16_t lines, top, delay;
    int x, y;
    bool left;
    int16_t topAfter, delayAfter;
  } cases[] = {
      {20, 0, 0, 295, 85, true, 1, 9},    // down
      {20, 3, 0, 295, 25, true, 2, 9},    // up
      {20, 5, 3, 295, 85, true, 5, 2},    // waiting for the delay
      {20, 5, 1, 0, 0, false, 5, 0},      // the delay runs down by itself
      {20, 5, 0, 295, 85, false, 5, 0},   // no button
      {20, 12, 0, 295, 85, true, 12, 9},  // lines 13..20 are the last
      {20, 0, 0, 295, 25, true, 0, 9},
      {60, 51, 0, 295, 85, true, 52, 9},
      {60, 52, 0, 295, 85, true, 52, 9},
      {8, 0, 0, 295, 85, true, 0, 9},   // nothing to scroll; still a click
      {20, 5, 0, 292, 85, true, 5, 0},  // areas are strict
      {20, 5, 0, 300, 85, true, 5, 0},
      {20, 5, 0, 299, 79, true, 6, 9},
      {20, 5, 0, 295, 78, true, 5, 0},
      {20, 5, 0, 295, 90, true, 5, 0},
      {20, 5, 0, 295, 18, true, 5, 0},
      {20, 5, 0, 293, 29, true, 4, 9},
      {20, 5, 0, 295, 30, true, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines, top " << c.top
                                      << ", (" << c.x << ", " << c.y << ")");
    Reset();
    w->BriefLines[2] = c.lines;
    w->ListTop = c.top;
    w->ArrowDelay = c.delay;
    // No screen loop runs here to fetch the mouse, so its state goes straight into the World, and
    // one call stands for one frame.
    w->MouseXv = static_cast<int16_t>(c.x);
    w->MouseYv = static_cast<int16_t>(c.y);
    w->MouseLv = c.left ? 1 : 0;
    DrawBriefingText(*w, 2);
    EXPECT_EQ(w->ListTop, c.topAfter);
    EXPECT_EQ(w->ArrowDelay, c.delayAfter);
  }
}

TEST_F(Briefing, WindowShowsEightLinesAndClipsLongOnes) {
  Lines section = Numbered(10);
  section[0] = std::string(50, 'L');
  // Blanks are not an empty line, so this one takes up a row instead of ending the section.
  section[1] = "    ";
  WriteBytes("ZORVB1.TX1", FileOf(Concat({section, {""}})));
  Brief({{1, AwayX, AwayY, false}}, 1);
  ASSERT_EQ(frames.size(), 1u);
  const Layer& f = frames[0];
  EXPECT_TRUE(Shows(f, std::string(50, 'L'), 120, 30, Rest));
  // Shows looks at seven columns of each cell, up to x 318 in the last visible one, so the final
  // column is checked separately.
  EXPECT_EQ(At(f, 319, 30), Rest);
  for (int x = 120; x < ScreenW; ++x) {
    EXPECT_NE(At(f, x, 36), Rest) << x;  // the line of blanks
    EXPECT_NE(At(f, x, 78), Rest) << x;  // no ninth row
  }
  EXPECT_TRUE(Shows(f, std::string(8, 'X'), 120, 72, Rest));
}

TEST_F(Briefing, SectionOrListTopOutsideTheTablesDrawOnlyTheArrows) {
  const struct {
    int16_t section, top;
  } cases[] = {{0, 0}, {4, 0}, {-1, 0}, {1, 60}, {1, 1000}, {1, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.section << ", " << c.top);
    Reset();
    // With text in every valid slot, a row drawn from any of them would leave pixels in the rest
    // colour.
    for (int line = 1; line <= MaxBriefLines; ++line)
      for (int s = 1; s <= 3; ++s)
        w->BriefText[line][s] = "T";
    w->BriefLines = {60, 60, 60, 60};
    w->ListTop = c.top;
    LayerClear(Layers::Compose);
    DrawBriefingText(*w, c.section);
    EXPECT_EQ(Count(Kit().layers[Layers::Compose], Rest), 0);
    // Either arrow colour will do, because the test asks only that the arrows are still drawn.
    EXPECT_GT(Count(Kit().layers[Layers::Compose], Info) +
                  Count(Kit().layers[Layers::Compose], Hover),
              0);
  }
}

}  // namespace
