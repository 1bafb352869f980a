#include "runner/runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "runner/options.h"
#include "runner/screenshot.h"
#include "runner/state_dump.h"

#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Passed by reference only: the destructor of a copy would delete the directory while the original
// still uses it.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern =
        (fs::temp_directory_path() / "zorv-runner-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string that lives
    // until the path has been copied from it.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const {
    return (path / name).string();
  }
  std::string Write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the caller gets its name.
    std::ofstream(path / name) << text;
    return *this / name;
  }
};

// Stands in for the game: each frame it reads the input into the world, uses
// the random source and the clock the way flight does, draws and shows the
// frame. `driftFrom` makes it misbehave from that tick on, in slot 4.
void FakeGame(World& w, uint64_t driftFrom = UINT64_MAX) {
  // The loop has no exit of its own: ProgramQuit, thrown out of the call that ends a tick, is what
  // leaves it.
  for (;;) {
    if (KeyDown(72))
      w.ShipX[1] += 1.5f;
    w.MouseXv = static_cast<int16_t>(MouseX());
    w.MouseYv = static_cast<int16_t>(MouseY());
    w.MouseLv = static_cast<int16_t>(MouseLeft());
    // A random number is drawn only while the button is held, so input that arrives a frame early
    // or late also shifts the random sequence and shows in the world.
    if (MouseLeft())
      w.ShipY[2] += w.Rnd.Next();
    if (MouseRight())
      w.ShipAngle[3] += 1;
    // tick counts the frames already ended. With driftFrom 50 the first changed frame is the one
    // that ends as tick 51.
    if (Kit().tick >= driftFrom)
      w.ShipHealth[4] -= 1;
    // Read at the start of the frame, before its tick is counted, so the frame ending as tick 12
    // stores the time of tick 11.
    w.CamX = static_cast<float>(TimeOfDay());
    LayerClear(Layers::Compose);
    DrawPixel(Layers::Compose, MouseX(), MouseY(), 7);
    LayerCopy(Layers::Compose, Layers::Screen);
  }
}

// What main does around the game: set-up, start-up seeding, the game until
// it quits, the runner's outputs.
void RunGame(Options& o, uint64_t driftFrom = UINT64_MAX) {
  // Shared by all calls, so InitWorld must wipe what the run before left in it.
  static World w;
  KitReset();
  InitWorld(w);
  RunnerSetUp(w, o);
  // Must follow RunnerSetUp, which may take the seed from a recording and put the virtual clock in
  // place.
  w.Rnd.Seed(o.haveSeed ? o.seed : SeedFromTime(TimeOfDay()));
  Palette p{};
  // Entry 7, the pointer's colour, gets full red and everything else stays black, so a screenshot
  // shows one red pixel.
  p[7 * 3] = 255;
  SetPalette(p);
  try {
    FakeGame(w, driftFrom);
  } catch (const ProgramQuit&) {
  }
  // Reached after ProgramQuit alone; a FatalError from the game leaves RunGame before this call.
  RunnerFinish(w, o);
}

Options Headless() {
  Options o;
  o.headless = true;
  return o;
}

// An event stamped n is first seen by the frame that starts at tick n. Key 72 is therefore held
// for the 35 frames starting at ticks 5 to 39, which moves ship 1 by 35 * 1.5 = 52.5. The quit at
// 95 comes with the left button still down.
const char* const Script =
    "# move, click, hold a key\n"
    "0 mouse 10 20\n"
    "3 button left down\n"
    "4 button left up\n"
    "5 key 72 down\n"
    "40 key 72 up\n"
    "41 mouse 300 150\n"
    "50 button right down\n"
    "75 button right up\n"
    "77 button left down\n"
    "95 quit\n";

TEST(Runner, EventsAreInForceFromTheirTickOnAndWaitsCountTicks) {
  TempDir dir;
  Options o = Headless();
  o.input = dir.Write("s.zin",
                      "0 mouse 10 20\n"
                      "2 key 72 down\n"
                      "4 key 72 up\n"
                      "4 mouse 5 6\n"
                      "5 quit\n");
  KitReset();
  static World w;
  RunnerSetUp(w, o);
  EXPECT_EQ(MouseX(), 10);  // stamped 0: in force before the first frame
  EXPECT_EQ(MouseY(), 20);
  LayerCopy(Layers::Compose, Layers::Screen);  // tick 1
  EXPECT_EQ(KeyDown(72), 0);
  LayerCopy(Layers::Compose, Layers::Screen);  // tick 2
  EXPECT_EQ(KeyDown(72), 1);
  MouseMove(100, 100);  // the game moves the pointer: it stays until changed
  KitWait();            // tick 3: a waiting loop's pass is a tick too
  EXPECT_EQ(Kit().tick, 3u);
  EXPECT_EQ(KeyDown(72), 1);
  EXPECT_EQ(MouseX(), 100);
  LayerCopy(Layers::Compose, Layers::Screen);  // tick 4
  EXPECT_EQ(KeyDown(72), 0);
  EXPECT_EQ(MouseX(), 5);
  // Tick 5.
  EXPECT_THROW(LayerCopy(Layers::Compose, Layers::Screen), ProgramQuit);
  EXPECT_EQ(Kit().tick, 5u);
  RunnerFinish(w, o);
  EXPECT_FALSE(Kit().afterTick);
}

TEST(Runner, FrameLimitEndsAfterThatTickAndTheDumpSaysSo) {
  TempDir dir;
  Options o = Headless();
  o.frames = 12;
  o.dumpState = dir / "end.json";
  RunGame(o);
  EXPECT_EQ(Kit().tick, 12u);
  // Near 43200 a float steps by 1/256, so the four steps that EXPECT_FLOAT_EQ allows, about 0.016,
  // still tell one tick of 1/30 from the next.
  auto d = nlohmann::json::parse(FileBytes(o.dumpState));
  EXPECT_EQ(d["Tick"], 12);
  EXPECT_FALSE(fs::exists(o.dumpState + ".tmp"));
  // The virtual clock advanced exactly 1/30 s a tick from 12:00:00.
  EXPECT_FLOAT_EQ(d["CamX"].get<float>(), 12 * 3600.0f + 11.0f / 30.0f);
}

TEST(Runner, SameScriptTwiceGivesIdenticalDumpsAndScreenshots) {
  TempDir dir;
  std::string script = dir.Write("s.zin", Script);
  std::string dumps[2], shots[2];
  for (int i = 0; i < 2; ++i) {
    Options o = Headless();
    o.input = script;
    o.seed = 99;
    o.haveSeed = true;
    o.dumpState = dir / ("d" + std::to_string(i) + ".json");
    o.dumpEvery = 10;
    // Tick 60 falls while no button or key is held, after the pointer's move at 41.
    o.screenshots = {{60, dir / ("p" + std::to_string(i) + ".png")}};
    RunGame(o);
    dumps[i] = FileBytes(o.dumpState);
    shots[i] = FileBytes(o.screenshots[0].second);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(shots[0], shots[1]);
  // Lines at ticks 10..90 and the final object last.
  std::istringstream lines(dumps[0]);
  std::vector<int> ticks;
  for (std::string line; std::getline(lines, line);)
    ticks.push_back(nlohmann::json::parse(line)["Tick"]);
  EXPECT_EQ(ticks, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 95}));
}

TEST(Runner, ScreenshotIsTheScreenThroughThePaletteAtItsTick) {
  TempDir dir;
  Options o = Headless();
  o.input = dir.Write("s.zin", Script);
  o.screenshots = {{3, dir / "a.png"}, {45, dir / "b.png"}};
  RunGame(o);
  std::vector<uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(ReadPng(dir / "a.png", rgb, error)) << error;
  // Three bytes a pixel, row by row: the red of (10, 20) is at (20 * 320 + 10) * 3 = 19230.
  auto pixel = [&](int x, int y, int c) { return rgb[(y * 320 + x) * 3 + c]; };
  EXPECT_EQ(pixel(10, 20, 0), 255);
  EXPECT_EQ(pixel(10, 20, 1), 0);
  EXPECT_EQ(pixel(11, 20, 0), 0);
  ASSERT_TRUE(ReadPng(dir / "b.png", rgb, error)) << error;
  EXPECT_EQ(pixel(300, 150, 0), 255);
  // The layer is cleared for each frame, so the pointer's old place is black again.
  EXPECT_EQ(pixel(10, 20, 0), 0);
}

TEST(Runner, ScreenshotNeverReachedIsReportedAndTheDumpStillWritten) {
  TempDir dir;
  Options o = Headless();
  o.frames = 5;
  o.screenshots = {{9, dir / "late.png"}};
  o.dumpState = dir / "d.json";
  try {
    RunGame(o);
    // Reached only if the run ends without the expected error, which would otherwise pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_NE(
        e.message.find("late.png: the run ended at tick 5, before tick 9"),
        std::string::npos)
        << e.message;
  }
  EXPECT_FALSE(fs::exists(dir / "late.png"));
  EXPECT_TRUE(fs::exists(dir / "d.json"));
}

// The frame digests of a scripted run, a line a frame: tick, world, picture.
std::vector<std::vector<std::string>> FrameDigests(const TempDir& dir,
                                                   const std::string& name,
                                                   uint64_t driftFrom,
                                                   Options o = Headless()) {
  o.input = dir.Write("s.zin", Script);
  o.frameDigests = dir / name;
  RunGame(o, driftFrom);
  EXPECT_FALSE(fs::exists(o.frameDigests + ".tmp"));
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(FileBytes(o.frameDigests));
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
      fields.push_back(word);
    lines.push_back(fields);
  }
  return lines;
}

TEST(Runner, FrameDigestsFollowTheWorldAndThePictureFrameByFrame) {
  TempDir dir;
  Options o = Headless();
  // Recording and screenshots are switched on to have something to compare the digests with; the
  // later run without them must still give the same lines.
  o.record = dir / "r.zrc";
  o.screenshots = {{3, dir / "a.png"}, {45, dir / "b.png"}};
  const auto lines = FrameDigests(dir, "f.txt", UINT64_MAX, o);
  ASSERT_EQ(lines.size(), 95u);  // ticks 1 to 95, the quit's tick the last
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 3u) << i;
    EXPECT_EQ(lines[i][0], std::to_string(i + 1));
    EXPECT_EQ(lines[i][1].size(), 16u);
    EXPECT_EQ(lines[i][2].size(), 16u);
  }
  // The world's digest is the one a recording checks a replay by, and the
  // picture's is that of the screenshot of the same tick.
  const std::string recording = FileBytes(dir / "r.zrc");
  // Index 29 is tick 30, the first tick at which the recording holds a digest.
  EXPECT_NE(recording.find("\n30 digest " + lines[29][1] + " "),
            std::string::npos);
  EXPECT_NE(recording.find("\n95 end " + lines[94][1] + " "),
            std::string::npos);
  for (const auto& [tick, file] : o.screenshots) {
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadPng(file, rgb, error)) << error;
    // Sixteen hex digits for 64 bits, and the closing null.
    char hex[17];
    std::snprintf(
        hex, sizeof hex, "%016llx",
        static_cast<unsigned long long>(Fnv1a64(rgb.data(), rgb.size())));
    EXPECT_EQ(lines[tick - 1][2], hex) << tick;
  }
  // The pointer is drawn: the picture changes where it moves, and only
  // there (the move stamped 41 is read after that tick's frame, so ticks 1
  // to 41 show it at 10, 20, and tick 42 on at 300, 150).
  EXPECT_EQ(lines[0][2], lines[40][2]);
  EXPECT_NE(lines[40][2], lines[41][2]);
  EXPECT_EQ(lines[41][2], lines[94][2]);

  // The same run gives the same file; a world that goes its own way in the
  // frame after tick 50 first differs at tick 51, in the world alone.
  EXPECT_EQ(FrameDigests(dir, "again.txt", UINT64_MAX), lines);
  const auto drifted = FrameDigests(dir, "drift.txt", 50);
  ASSERT_EQ(drifted.size(), lines.size());
  size_t first = 0;
  while (first < lines.size() && drifted[first] == lines[first])
    ++first;
  EXPECT_EQ(first, 50u);  // tick 51
  EXPECT_NE(drifted[first][1], lines[first][1]);
  // The drift touches ship health, which FakeGame does not draw, so the picture's digest stays the
  // same.
  EXPECT_EQ(drifted[first][2], lines[first][2]);
}

// Records a scripted run the way `--record` with `--headless --input` does.
std::string RecordScripted(const TempDir& dir, const std::string& dumpName) {
  Options o = Headless();
  o.input = dir.Write("s.zin", Script);
  o.record = dir / "r.zrc";
  o.dumpState = dir / dumpName;
  RunGame(o);
  return o.record;
}

TEST(Runner, RecordingPlayedBackReachesTheRecordedEndState) {
  TempDir dir;
  std::string recording = RecordScripted(dir, "live.json");
  std::string text = FileBytes(recording);
  // No seed was given, so it comes from the clock: 12:00:00 is 43200 seconds, and the seed written
  // is a hundred times that.
  EXPECT_EQ(text.rfind("# zorv recording\nseed 4320000\nclock 12:00:00\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("\n30 digest "), std::string::npos);
  EXPECT_NE(text.find("\n90 digest "), std::string::npos);
  EXPECT_NE(text.find("\n95 end "), std::string::npos);
  EXPECT_NE(text.find("\n95 quit\n"), std::string::npos);

  Options o;
  // headless is left unset here, because --timedemo has to switch it on by itself, as checked
  // below.
  o.timedemo = recording;
  o.dumpState = dir / "replay.json";
  std::string failure;
  testing::internal::CaptureStdout();
  // The error is kept rather than let through, so that the capture of stdout is ended whatever
  // happens.
  try {
    RunGame(o);
  } catch (const FatalError& e) {
    failure = e.message;
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(out.rfind("timedemo: 95 frames in ", 0), 0u) << out;
  EXPECT_NE(out.find(" fps\n"), std::string::npos) << out;
  EXPECT_EQ(FileBytes(dir / "replay.json"), FileBytes(dir / "live.json"));
}

TEST(Runner, PlaybackThatDriftsNamesTheTickAndTheSlot) {
  TempDir dir;
  std::string recording = RecordScripted(dir, "live.json");
  Options o = Headless();
  o.playdemo = recording;
  try {
    // The digest at tick 30 still agrees. By the next one, at tick 60, slot 4 has lost health in
    // the 20 frames starting at ticks 40 to 59, so that is where the drift is found.
    RunGame(o, 40);  // slot 4 goes its own way from tick 40
    ADD_FAILURE() << "no drift reported";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, recording +
                             ": the replay drifts from the recording at tick "
                             "60: ship slot 4 differs");
    EXPECT_NE(e.exitStatus, 0);
  }
  static World w;
  RunnerFinish(w, o);  // main still finishes; no second message
}

TEST(Runner, RecordingEndingInAnotherStateIsReported) {
  TempDir dir;
  std::string recording = RecordScripted(dir, "live.json");
  Options o = Headless();
  o.playdemo = recording;
  try {
    // Four frames, starting at ticks 91 to 94, change slot 4 before the run ends at tick 95.
    RunGame(o, 91);  // after the last digest line: only the end can tell
    ADD_FAILURE() << "no drift reported";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, recording +
                             ": the replay drifts from the recording at its "
                             "end (tick 95): ship slot 4 differs");
  }
}

TEST(Runner, RecordingFixesSeedAndClockForTheReplay) {
  TempDir dir;
  Options o = Headless();
  // A recording may lack digest and end lines; this one has just the header values and a quit.
  // 08:19:58 is 28800 + 1140 + 58 = 29998 seconds.
  o.playdemo = dir.Write("r.zrc", "seed 777\nclock 08:19:58\n3 quit\n");
  KitReset();
  static World w;
  RunnerSetUp(w, o);
  // RunnerSetUp writes the recorded seed back into the options, where RunGame looks for it.
  EXPECT_TRUE(o.haveSeed);
  EXPECT_EQ(o.seed, 777u);
  EXPECT_TRUE(Kit().virtualClock);
  EXPECT_EQ(Kit().clockStart, 8 * 3600 + 19 * 60 + 58.0);
  LayerCopy(Layers::Compose, Layers::Screen);
  EXPECT_DOUBLE_EQ(TimeOfDay(), 29998.0 + 1.0 / 30.0);
  LayerCopy(Layers::Compose, Layers::Screen);
  EXPECT_THROW(LayerCopy(Layers::Compose, Layers::Screen), ProgramQuit);
  RunnerFinish(w, o);
}

TEST(Runner, MalformedScriptIsRefusedBeforeAnythingRuns) {
  TempDir dir;
  Options o = Headless();
  // The first line is valid, so the pointer still at 160 below shows that no event is applied
  // until the whole script has been read.
  o.input = dir.Write("bad.zin", "0 mouse 1 1\n7 key 30 sideways\n");
  o.dumpState = dir / "d.json";
  o.record = dir / "r.zrc";
  KitReset();
  static World w;
  try {
    RunnerSetUp(w, o);
    ADD_FAILURE() << "accepted";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, o.input + ":2: \"sideways\" is neither down nor up");
    EXPECT_EQ(e.exitStatus, 2);
  }
  EXPECT_FALSE(Kit().afterTick);
  EXPECT_EQ(Kit().input.mouseX, 160);
  // No temporary output may be left either, so the script is checked before it can matter that a
  // dump and a recording were asked for.
  EXPECT_FALSE(fs::exists(dir / "d.json.tmp"));
  EXPECT_FALSE(fs::exists(dir / "r.zrc.tmp"));
}

TEST(Runner, OptionsThatExcludeEachOtherAreRefused) {
  Options both = Headless();
  both.input = "a";
  both.timedemo = "b";
  Options recordReplay = Headless();
  recordReplay.playdemo = "a";
  recordReplay.record = "b";
  // Parsing lets --frames 0 through, but a headless run of no frames is refused at set-up.
  Options noFrames = Headless();
  noFrames.frames = 0;
  static World w;
  for (Options* o : {&both, &recordReplay, &noFrames}) {
    KitReset();
    EXPECT_THROW(RunnerSetUp(w, *o), FatalError);
  }
}

}  // namespace

namespace {

TEST(Runner, RecordingARunDoesNotChangeIt) {
  TempDir dir;
  std::string script = dir.Write("s.zin", Script);
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    Options o = Headless();
    o.input = script;
    // Both runs use the same name; the text is read into dumps before the second run replaces the
    // file.
    o.dumpState = dir / "d.json";
    if (i == 1)
      o.record = dir / "r.zrc";
    RunGame(o);
    dumps[i] = FileBytes(o.dumpState);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
