/*
 * Checks what StartUp leaves behind when it succeeds or fails, and which way MainLoop turns first.
 * A test sets the kit's state, the world or the options, calls Start, then compares the collected
 * text, the kit and the world. Kit and mouse failures come back as false, while a missing shape
 * file throws FatalError. The MainLoop tests begin from a successful start and rely on an
 * exception to get out of the loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/fatal.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "runner/options.h"
#include "support/temp_dir.h"

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    // The sixth of the nine comma-separated numbers, 6, is what ShapeTable[1][1][6] must hold
    // after a successful start.
    dir.Write("CAPITOL.SHP", "1 0,10,5,120,10,6,240,10,7 0 0 0 0 0\n");
  }
  void TearDown() override { KitReset(); }

  // Kit, world and options must be set before this call; text from repeated calls collects in the
  // same stream.
  bool Start() { return StartUp(*w, options, out); }

  TempDir dir;
  std::unique_ptr<World> w = std::make_unique<World>();
  Options options;
  std::ostringstream out;
};

TEST_F(StartUpTest, KitFailuresEndWithTheirReasonBeforeTheMouseIsAsked) {
  const struct {
    int result;
    const char* text;
  } cases[] = {
      {1,
       "Initializing DirectQB...error!\n"
       "A 386 or better CPU is required to run this program!\n"},
      {2,
       "Initializing DirectQB...error!\n"
       "Unable to find an expanded memory manager\n"},
      {3,
       "Initializing DirectQB...error!\n"
       "Not enough free EMS memory (256000 bytes are required).\n"},
  };
  for (const auto& c : cases) {
    KitReset();
    Kit().gfxInitResult = c.result;
    Kit().mousePresent = false;  // never asked: the kit failed first
    // Without this the second case would be compared with two runs' messages.
    out.str("");
    EXPECT_FALSE(Start());
    EXPECT_EQ(out.str(), c.text);
    EXPECT_FALSE(Kit().open);
    EXPECT_FALSE(Kit().installed);
  }
}

TEST_F(StartUpTest, NoMouseEndsTheProgram) {
  Kit().mousePresent = false;
  // A marker: a completed start sets CampaignNo to 1, so a surviving 7 shows that it stopped
  // earlier.
  w->CampaignNo = 7;
  EXPECT_FALSE(Start());
  EXPECT_EQ(out.str(),
            "Initializing DirectQB...error!\nA mouse is required!\n");
  EXPECT_FALSE(Kit().open);  // closed again
  EXPECT_FALSE(Kit().installed);
  EXPECT_EQ(w->CampaignNo, 7);  // nothing further was done
}

bool OpenFails(std::string& error) {
  error = "no display to open";
  return false;
}

// The headless backend whose display cannot be opened.
const Backend& NoDisplay() {
  // Static, so the reference handed to SelectBackend stays valid after this function returns.
  static Backend backend = [] {
    Backend b = HeadlessBackend();
    b.name = "no display";
    b.open = OpenFails;
    return b;
  }();
  return backend;
}

TEST_F(StartUpTest, ADisplayThatCannotBeOpenedGivesTheBackendsReason) {
  SelectBackend(NoDisplay());
  EXPECT_FALSE(Start());
  EXPECT_EQ(out.str(), "Initializing DirectQB...error!\nno display to open\n");
}

TEST_F(StartUpTest, SuccessLeavesTheWorldReadyForTheMainLoop) {
  // Dirty layers and world values first, so that the checks below can't pass on leftovers that
  // were already right.
  for (auto& layer : Kit().layers)
    layer.fill(9);
  w->MissionNo = 5;
  w->PlayerClass = 3;
  w->ShipX[4] = 12;
  ASSERT_TRUE(Start());
  EXPECT_EQ(out.str(), "Initializing DirectQB...done\n");
  EXPECT_TRUE(Kit().open);
  EXPECT_TRUE(Kit().installed);
  for (int layer = 0; layer <= 4; ++layer) {
    EXPECT_EQ(Kit().layers[layer], Layer{}) << "layer " << layer;
  }
  EXPECT_EQ(w->CampaignNo, 1);
  EXPECT_EQ(w->MissionNo, 1);
  EXPECT_EQ(w->PlayerClass, 1);
  EXPECT_EQ(w->ShipX[4], 0);  // the tables start empty
  EXPECT_EQ(w->ClassStats[8][StatsFullHull], 840);
  // The sine of 6.28, not of a full turn: the table takes pi as 3.14, and 360 * 3.14 / 180 = 6.28.
  // A more exact pi would give nearly 0 and fail.
  EXPECT_NEAR(w->SinTab[360], -0.0031853, 1e-6);
  EXPECT_EQ(w->ShapeTable[1][1][6], 6);
  EXPECT_EQ(Kit().shown, w->Pal);

  for (int i = 1; i <= MaxStars; ++i) {
    EXPECT_GE(w->StarX[i], 0);
    EXPECT_LE(w->StarX[i], 319);
    EXPECT_GE(w->StarY[i], 0);
    EXPECT_LE(w->StarY[i], 199);
    EXPECT_GE(w->StarZ[i], 1);
    EXPECT_LE(w->StarZ[i], 3);
    // Equal to its own floor means a whole number, though the field can hold fractions.
    EXPECT_EQ(w->StarX[i], std::floor(w->StarX[i]));
    EXPECT_EQ(w->StarY[i], std::floor(w->StarY[i]));
    EXPECT_EQ(w->StarZ[i], std::floor(w->StarZ[i]));
  }
  // Stars are numbered from 1; slot 0 stays empty.
  EXPECT_EQ(w->StarX[0], 0);
  EXPECT_EQ(w->StarZ[0], 0);
}

TEST_F(StartUpTest, StarsTakeThreeNumbersEachFromTheSeed) {
  options.haveSeed = true;
  options.seed = 123456;
  ASSERT_TRUE(Start());
  Random r;
  r.Seed(123456);
  // The draws must come in the order X, Y, Z, star by star. A draw of 0.5 gives X 160, Y 100 and Z
  // 2.
  for (int i = 1; i <= MaxStars; ++i) {
    EXPECT_EQ(w->StarX[i], std::floor(r.Next() * 320.0f)) << i;
    EXPECT_EQ(w->StarY[i], std::floor(r.Next() * 200.0f)) << i;
    EXPECT_EQ(w->StarZ[i], std::floor(r.Next() * 3.0f) + 1) << i;
  }
  // Equal states show that start-up drew nothing beyond the stars' numbers.
  EXPECT_EQ(w->Rnd.State, r.State);
}

// Without a seed the time of day gives it: the same moment, the same sky.
TEST_F(StartUpTest, TheTimeOfDaySeedsTheRandomNumbers) {
  auto starsAt = [&](double clock) {
    KitReset();
    Kit().clockStart = clock;
    EXPECT_TRUE(Start());
    return w->StarX;
  };
  auto first = starsAt(10 * 3600.0);
  auto again = starsAt(10 * 3600.0);
  // The seed counts hundredths of a second, so this is one step later.
  auto later = starsAt(10 * 3600.0 + 0.01);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, later);

  EXPECT_EQ(SeedFromTime(0), 0u);
  EXPECT_EQ(SeedFromTime(43200.0), 4320000u);
  // Cut, not rounded: 8639999.9 becomes 8639999.
  EXPECT_EQ(SeedFromTime(86399.999), 8639999u);
  EXPECT_EQ(SeedFromTime(-5), 0u);
}

TEST_F(StartUpTest, AMissingShapeFileStopsStartUpAfterTheKitIsUp) {
  // SetUp wrote this file, so it has to be taken away again.
  std::filesystem::remove(dir.Path() / "CAPITOL.SHP");
  EXPECT_THROW(Start(), FatalError);
  EXPECT_EQ(out.str(), "Initializing DirectQB...done\n");
}

TEST(MissionName, JoinsTheDigitsWithoutBlanks) {
  EXPECT_EQ(MissionName(1, 1), "C1M1");
  EXPECT_EQ(MissionName(1, 10), "C1M10");
  EXPECT_EQ(MissionName(3, 12), "C3M12");
}

}  // namespace

namespace {

class MainLoopTest : public StartUpTest {
 protected:
  void SetUp() override {
    // The base goes first: its KitReset would wipe kit settings made earlier.
    StartUpTest::SetUp();
    ASSERT_TRUE(Start());
    // A screen that waits for the player ends the run at its first frame.
    Kit().afterTick = [](uint64_t) { throw ProgramQuit{}; };
    // Changed after start-up has shown the palette, so 77 reaches the kit only if MainLoop shows
    // it again. The zeroed frame rate likewise proves that MainLoop sets 30.
    w->Pal[5] = 77;
    Kit().framesPerSecond = 0;
  }
};

TEST_F(MainLoopTest, ACampaignBeingPlayedSkipsTheMenuAndLoadsItsMission) {
  w->InMission = 1;
  w->CampaignNo = 2;
  w->MissionNo = 10;
  std::string message;
  // ProgramQuit is left uncaught: if a screen came up before the load, it would escape and fail
  // the test.
  try {
    MainLoop(*w);
  } catch (const FatalError& e) {
    message = e.message;
  }
  // There is no C2M10.ZMS here, so the load stops the program, and nothing
  // before it showed the menu.
  EXPECT_EQ(message.rfind("C2M10.ZMS", 0), 0u) << message;
  EXPECT_NE(w->CurrentScreen, Screen::MainMenu);
  EXPECT_EQ(Kit().shown[5], 77);
  EXPECT_EQ(Kit().framesPerSecond, 30);
}

TEST_F(MainLoopTest, TheMenuComesFirstOutsideACampaign) {
  try {
    MainLoop(*w);  // no mission file exists: loading one would stop here
  } catch (const ProgramQuit&) {
  }
  EXPECT_EQ(w->CurrentScreen, Screen::MainMenu);
  EXPECT_EQ(Kit().shown[5], 77);
  EXPECT_EQ(Kit().framesPerSecond, 30);
}

}  // namespace
