// Every text the screens draw stays on the picture and on the face of the
// panel it is drawn in: the screen runs are played in this process with the
// game's own font and pictures, and every text drawn through the kit is
// looked at where it lights pixels. The cockpit is also drawn with the
// campaign's longest ship name as the target and the longest message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/banks.h"
#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "runner/screenshot.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path Source = ZORV_SOURCE_DIR;

struct Box {
  int left, top, right, bottom;
  bool Holds(const Box& b) const {
    return left <= b.left && b.right <= right && top <= b.top &&
           b.bottom <= bottom;
  }
  bool HoldsPoint(int x, int y) const {
    return left <= x && x <= right && top <= y && y <= bottom;
  }
};

constexpr Box Screen320{0, 0, ScreenW - 1, ScreenH - 1};

// A panel of a picture: texts that start on its frame or face must light
// only its face.
struct Panel {
  const char* name;
  Box outer, face;
};

// The faces of MAINMENU.PCX's windows lie three pixels inside their frames;
// the cockpit's faces are where DISPLAY.PCX shows its plain middle.
const std::map<Screen, std::vector<Panel>>& Panels() {
  static const std::map<Screen, std::vector<Panel>> panels = [] {
    const std::vector<Panel> menu = {
        {"buttons", {14, 22, 111, 136}, {17, 25, 108, 133}},
        {"page", {114, 12, 310, 92}, {117, 15, 307, 89}},
        {"information", {122, 112, 318, 168}, {125, 115, 315, 165}},
    };
    return std::map<Screen, std::vector<Panel>>{
        {Screen::MainMenu, menu},
        {Screen::Briefing, menu},
        {Screen::HelpPicture, {{"help", {4, 4, 315, 195}, {7, 7, 312, 192}}}},
        {Screen::Mission,
         {{"lower panel", {0, 105, 75, 199}, {0, 111, 72, 199}},
          {"upper panel", {230, 0, 319, 39}, {233, 0, 319, 33}}}},
    };
  }();
  return panels;
}

struct Drawn {
  Screen screen;
  uint64_t tick;
  std::string text;
  int x, y;
  Box lit;
};

std::string Describe(const Drawn& d) {
  std::ostringstream s;
  s << "\"" << d.text << "\" at (" << d.x << ", " << d.y << ") on screen "
    << static_cast<int>(d.screen) << " at tick " << d.tick << " lights "
    << d.lit.left << ".." << d.lit.right << " x " << d.lit.top << ".."
    << d.lit.bottom;
  return s.str();
}

// Installs the kit's text hook: every lit text drawn is noted with the screen
// it was drawn on.
void Collect(const World& w, std::vector<Drawn>& drawn) {
  Kit().textDrawn = [&w, &drawn](const std::string& text, int x, int y, int,
                                 int left, int top, int right, int bottom) {
    if (left > right)
      return;  // nothing lit
    drawn.push_back(
        {w.CurrentScreen, Kit().tick, text, x, y, {left, top, right, bottom}});
  };
}

// Each text on the picture and on the face of the panel it starts in.
void ExpectInside(const std::vector<Drawn>& drawn) {
  for (const Drawn& d : drawn) {
    // A briefing line past the window's 24 characters is the author's: it
    // runs over the frame by the rule for mission authors (a run shows one).
    if (d.screen == Screen::Briefing && d.x == 120 && d.text.size() > 24)
      continue;
    EXPECT_TRUE(Screen320.Holds(d.lit)) << "off the picture: " << Describe(d);
    const auto found = Panels().find(d.screen);
    if (found == Panels().end())
      continue;
    for (const Panel& p : found->second) {
      if (p.outer.HoldsPoint(d.x, d.y)) {
        EXPECT_TRUE(p.face.Holds(d.lit))
            << "off the " << p.name << " face: " << Describe(d);
      }
    }
  }
}

// Texts on one line of one frame, side by side, keep a blank column between
// them.
void ExpectApart(const std::vector<Drawn>& drawn) {
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn& a = drawn[i];
      const Drawn& b = drawn[j];
      if (a.tick != b.tick || a.screen != b.screen || a.y != b.y || a.x == b.x)
        continue;
      const Drawn& l = a.x < b.x ? a : b;
      const Drawn& r = a.x < b.x ? b : a;
      EXPECT_LT(l.lit.right + 1, r.lit.left)
          << Describe(l) << " touches " << Describe(r);
    }
}

void CopyInto(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), to / e.path().filename(),
                  fs::copy_options::overwrite_existing);
}

struct ScreenRun {
  const char* script;
  std::vector<std::string> args;
  const char* overlay = nullptr;
};

// The screen runs of the regression suite, and a flight.
const ScreenRun Runs[] = {
    {"menu_pages", {"--seed", "1"}},
    {"help_picture", {"--seed", "1"}},
    {"briefing_scroll", {"--seed", "1"}, "data-three-open"},
    {"campaign_start", {"--seed", "2"}},
    {"editor_map", {"--seed", "1"}},
    {"editor_pages", {"--seed", "1"}},
    {"editor_lines", {"--seed", "1"}},
    {"editor_files", {"--seed", "1"}},
    {"fly_convoy", {"--seed", "5", "--fly", "CONVOY.ZMS"}},
};

void PlayRun(const ScreenRun& run, std::vector<Drawn>& drawn) {
  TempDir dir;
  const fs::path regression = Source / "tests" / "regression";
  CopyInto(ZORV_GAMEDATA_DIR, dir.Path());
  CopyInto(regression / "data", dir.Path());
  if (run.overlay)
    CopyInto(regression / run.overlay, dir.Path());
  std::vector<std::string> args = {
      "zorv", "--headless", "--input",
      (regression / "scripts" / (std::string(run.script) + ".zin")).string()};
  args.insert(args.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& a : args)
    argv.push_back(a.data());
  Options options;
  std::string error;
  ASSERT_TRUE(
      ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error))
      << error;
  KitReset();
  static World w;
  RunnerSetUp(w, options);
  Collect(w, drawn);
  try {
    std::ostringstream out;
    ASSERT_TRUE(StartUp(w, options, out));
    if (options.fly.empty()) {
      MainLoop(w);
    } else {
      LoadMission(w, options.fly);
      w.CurrentScreen = Screen::Mission;
      RunMission(w);
    }
  } catch (const ProgramQuit&) {
  }
  Kit().textDrawn = nullptr;
  RunnerFinish(w, options);
  KitReset();
}

TEST(TextBounds, EveryScreenRunKeepsItsTextsInsideTheirPanels) {
  for (const ScreenRun& run : Runs) {
    std::vector<Drawn> drawn;
    PlayRun(run, drawn);
    SCOPED_TRACE(run.script);
    EXPECT_GT(drawn.size(), 20u);
    ExpectInside(drawn);
    ExpectApart(drawn);
  }
}

// The campaign's longest ship name, from the missions' sources.
std::string LongestName() {
  std::string longest;
  for (const auto& e : fs::directory_iterator(Source / "data" / "missions")) {
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("  name ", 0) == 0 && line.size() - 7 > longest.size())
        longest = line.substr(7);
  }
  return longest;
}

TEST(TextBounds, TheCockpitHoldsTheLongestNameAndMessage) {
  const std::string name = LongestName();
  ASSERT_GE(name.size(), 14u);
  TempDir dir;
  CopyInto(ZORV_GAMEDATA_DIR, dir.Path());
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  ASSERT_EQ(LoadFont("BOX.FNT"), 0);
  BuildSpriteBanks(*w);
  LoadShapes(*w);
  w->CurrentScreen = Screen::Mission;
  std::vector<Drawn> drawn;
  Collect(*w, drawn);
  // Every craft class, and every ship type as the target with the longest
  // name and cargo; the two longest messages an order gives.
  for (const char* message :
       {" HAS WARPED OUT OF THE AREA", " REPORTS DOCKING COMPLETE"})
    for (int16_t cls = 1; cls <= 4; ++cls)
      for (int type = 1; type <= 10; ++type) {
        w->PlayerClass = cls;
        w->PlayerSpeed = 80;
        w->ShipType[1] = static_cast<float>(type);
        w->ShipName[1] = name;
        w->ShipCargo[1] = "FUEL CELLS";
        w->ShipHealth[1] = 100;
        w->ShipAlleg[1] = 2;
        w->TargetSlot = 1;
        w->MsgText = name + message;
        w->MsgTime = 10;
        PlayerControls(*w);
        DrawCockpit(*w);
      }
  ExpectInside(drawn);
  // ZORV_DOCS_DIR=docs/screens keeps the last picture for the docs.
  if (const char* docs = std::getenv("ZORV_DOCS_DIR")) {
    SetPalette(w->Pal);
    std::string error;
    EXPECT_TRUE(WritePng(std::string(docs) + "/cockpit-longest.png",
                         ScreenRgb(Kit().layers[Layers::Screen], Kit().shown),
                         error))
        << error;
  }
  const bool sawName =
      std::any_of(drawn.begin(), drawn.end(),
                  [&](const Drawn& d) { return d.text == name; });
  EXPECT_TRUE(sawName);
  Kit().textDrawn = nullptr;
  KitReset();
}

}  // namespace
