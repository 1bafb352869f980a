/*
 * Holds the input script format to its rules from both ends: text parsed into a Script, and events
 * and digests formatted back into text. Good input is checked field by field, bad input by the
 * FatalError it throws, with its message and an exit status of 2. In the round trips, lines from
 * FormatEvent and FormatDigest go through ParseScript again, and the changes that InputChanges
 * finds are replayed with ApplyEvent until the input agrees at each tick. Ticks must not go
 * backwards and directives come before the first event, so the order of the lines matters.
 */
#include "runner/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "core/fatal.h"
#include "core/random.h"
#include "runner/options.h"
#include "support/temp_dir.h"

namespace {

TEST(InputScript, ReadsEveryKindOfLine) {
  // The text also holds what must be skipped or tolerated: a comment line, a comment behind a
  // directive, a blank line, and a last line without a newline.
  Script s = ParseScript(
      "# a comment line\n"
      "seed 4242\n"
      "clock 08:19:58   # just before the folded clock wraps\n"
      "fly C1M1.ZMS\n"
      "\n"
      "0 mouse 60 35\n"
      "1 button left down\n"
      "2 button left up\n"
      "2 key 28 down\n"
      "7 key 28 up\n"
      "9 button right down\n"
      "30 digest 00000000000000ff\n"
      "40 quit\n"
      "40 end 0123456789abcdef",
      "t.zin");
  EXPECT_EQ(s.seed, 4242u);
  // The clock is kept as seconds since midnight: 08:19:58 is 28800 + 1140 + 58 = 29998.
  EXPECT_EQ(s.clock, 8 * 3600 + 19 * 60 + 58.0);
  EXPECT_EQ(s.fly, "C1M1.ZMS");
  // Mouse, button, key and quit lines make the seven events. The digest and end lines are kept
  // apart, in digests and end, so a replay does not meet them among its input.
  ASSERT_EQ(s.events.size(), 7u);
  EXPECT_EQ(s.events[0].kind, EventKind::Mouse);
  EXPECT_EQ(s.events[0].x, 60);
  EXPECT_EQ(s.events[0].y, 35);
  EXPECT_EQ(s.events[1].kind, EventKind::Button);
  // Buttons are numbered 0 for left and 1 for right.
  EXPECT_EQ(s.events[1].code, 0);
  EXPECT_TRUE(s.events[1].down);
  EXPECT_FALSE(s.events[2].down);
  EXPECT_EQ(s.events[3].kind, EventKind::Key);
  EXPECT_EQ(s.events[3].code, 28);
  EXPECT_EQ(s.events[3].tick, 2u);
  EXPECT_EQ(s.events[5].code, 1);
  EXPECT_EQ(s.events[6].kind, EventKind::Quit);
  EXPECT_EQ(s.events[6].tick, 40u);
  ASSERT_EQ(s.digests.size(), 1u);
  EXPECT_EQ(s.digests[0].digest.overall, 0xffu);
  // The line gave the world's digest without the ships' digests behind it, which is allowed.
  EXPECT_FALSE(s.digests[0].hasSlots);
  ASSERT_TRUE(s.end.has_value());
  EXPECT_EQ(s.end->digest.overall, 0x0123456789abcdefull);
}

// The generator keeps 24 bits: a seed above them would play as another one,
// so the directive and --seed take the same numbers and give the same seed.
TEST(InputScript, TheSeedDirectiveTakesWhatTheCommandLineTakes) {
  // The numbers stand on both sides of two limits: 16777215 is the last that fits in 24 bits, and
  // 4294967296 would become 0 if it were cut to 32 bits before the range check.
  for (const char* n :
       {"0", "1", "16777215", "16777216", "4294967295", "4294967296", "-1"}) {
    // ParseOptions takes argv as writable char pointers, so the words live in strings that outlast
    // the call instead of in literals.
    std::string seed = n, flag = "--seed", program = "zorv";
    char* argv[] = {program.data(), flag.data(), seed.data()};
    Options o;
    std::string error;
    const bool byOption = ParseOptions(3, argv, o, error);
    bool byScript = true;
    Script s;
    try {
      s = ParseScript(std::string("seed ") + n + "\n", "s.zin");
    } catch (const FatalError&) {
      byScript = false;
    }
    EXPECT_EQ(byScript, byOption) << n;
    // Seeds are compared where both sides took the number. If one side refused it, the check above
    // has already failed, and reading an unset seed is avoided.
    if (byScript && byOption) {
      EXPECT_EQ(*s.seed, o.seed) << n;
      EXPECT_LE(*s.seed, MaxSeed) << n;
    }
  }
}

TEST(InputScript, RefusesMalformedLinesWithFileLineAndReason) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 mouse 1 2\n\nfive key 1 down", "s.zin:3: \"five\" is neither a tick"},
      {"3 jump", "s.zin:1: unknown event \"jump\""},
      {"3 key 128 down",
       "s.zin:1: scan code \"128\" is not a number from 0 to 127"},
      {"3 key -1 down", "s.zin:1: scan code \"-1\""},
      {"3 key 30 pressed", "s.zin:1: \"pressed\" is neither down nor up"},
      {"3 key 30", "s.zin:1: key takes 2 words, not 1"},
      {"3 mouse 320 10", "s.zin:1: x \"320\" is not a number from 0 to 319"},
      {"3 mouse 10 200", "s.zin:1: y \"200\""},
      {"3 mouse 10 2x", "s.zin:1: y \"2x\""},
      {"3 button middle down", "s.zin:1: button \"middle\""},
      {"3 quit now", "s.zin:1: quit takes 0 words, not 1"},
      {"5 key 1 down\n4 key 1 up", "s.zin:2: tick 4 comes after tick 5"},
      {"5 key 1 down\nseed 3",
       "s.zin:2: directives come before the first event"},
      {"seed 1\nseed 2", "s.zin:2: a second seed"},
      {"seed 99999999999", "s.zin:1: seed \"99999999999\""},
      {"seed 16777216",
       "s.zin:1: seed \"16777216\" is not a number from 0 to 16777215"},
      {"clock 24:00:00", "s.zin:1: clock \"24:00:00\" is not a time HH:MM:SS"},
      {"clock 7:00:00", "s.zin:1: clock \"7:00:00\""},
      {"volume 3",
       "s.zin:1: \"volume\" is neither a tick number nor a directive"},
      {"7", "s.zin:1: a tick without an event"},
      {"2 quit\n3 key 1 down",
       "s.zin:2: an event after quit is never in force"},
      {"0 quit", "s.zin:1: quit at tick 0"},
      {"30 digest 12", "s.zin:1: digest \"12\" is not 16 hexadecimal digits"},
      {"30 digest 0123456789abcdef 1 2", "s.zin:1: digest takes the world's"},
      {"1 end 0123456789abcdef\n2 end 0123456789abcdef",
       "s.zin:2: a second end"},
      // The other players of a network game: crew 2..4, their keys the
      // action bits; a seat of 2..4 players, coop or versus, allegiance
      // 0..3.
      {"3 crew 1 4", "s.zin:1: player \"1\" is not a number from 2 to 4"},
      {"3 crew 5 4", "s.zin:1: player \"5\""},
      {"3 crew 2 2048", "s.zin:1: keys \"2048\" is not a number from 0 to"},
      {"3 crew 2", "s.zin:1: crew takes 2 words, not 1"},
      {"3 seat 1 coop 0", "s.zin:1: players \"1\""},
      {"3 seat 5 coop 0", "s.zin:1: players \"5\""},
      {"3 seat 2 team 0", "s.zin:1: seat \"team\" is neither coop nor"},
      {"3 seat 2 coop 4", "s.zin:1: allegiance \"4\""},
      {"3 seat 2 coop", "s.zin:1: seat takes 3 words, not 2"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.text, "s.zin");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const FatalError& e) {
      // Finding the text at position 0 makes this a test of the prefix, so the file name and line
      // number must open the message.
      EXPECT_EQ(e.message.rfind(c.message, 0), 0u)
          << c.text << "\n gave: " << e.message;
      EXPECT_EQ(e.exitStatus, 2);
    }
  }
}

// A script that cannot be read is refused like a malformed one, with the
// system's reason; a folder or a FIFO is never taken for an empty script.
TEST(InputScript, UnreadableFileIsNamed) {
  TempDir dir;
  std::filesystem::create_directory("DIR.zin");
  // Nobody writes to this FIFO, and a plain blocking open of one waits for a writer. The loader
  // has to refuse it without waiting, or the test hangs.
  ASSERT_EQ(mkfifo("FIFO.zin", 0644), 0);
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"/nonexistent/dir/x.zin",
       "/nonexistent/dir/x.zin: No such file or directory"},
      {"DIR.zin", "DIR.zin: Is a directory"},
      {"FIFO.zin", "FIFO.zin: a FIFO, not a regular file"},
  };
  for (const auto& c : cases) {
    try {
      LoadScript(c.file);
      ADD_FAILURE() << c.file << " was taken for a script";
    } catch (const FatalError& e) {
      // The whole message is compared here, not just its beginning: a file that cannot be read has
      // no line number to give.
      EXPECT_EQ(e.message, c.message);
      EXPECT_EQ(e.exitStatus, 2) << c.file;
    }
  }
}

TEST(InputScript, FormattedLinesReadBackAsTheSameEvents) {
  // The values sit at the edges that the parser allows: the mouse at 319,199, crew keys of 0 and
  // 2047, seats of 2 and 4 players with allegiance 0 and 3. For a seat, code is the number of
  // players and x the allegiance; for crew, code is the player and x the keys. Ticks must not
  // fall, and Quit has to be last because an event after it is refused.
  std::vector<ScriptEvent> events = {
      {0, EventKind::Key, 88, true},
      {3, EventKind::Key, 0, false},
      {3, EventKind::Mouse, 0, false, 319, 199},
      {4, EventKind::Button, 1, true},
      {9, EventKind::Button, 0, false},
      {10, EventKind::Seat, 4, true, 3},
      {10, EventKind::Seat, 2, false, 0},
      {11, EventKind::Crew, 2, false, 2047},
      {11, EventKind::Crew, 4, false, 0},
      {12, EventKind::Quit},
  };
  ScriptDigest d;
  d.tick = 12;
  d.hasSlots = true;
  d.digest.overall = 0xfedcba9876543210ull;
  // Ship slots count from 1. Each gets a different value, so two slots swapped on the way would
  // show.
  for (int i = 1; i <= MaxShips; ++i)
    d.digest.slots[i] = 0x01000193u * i;
  std::string text;
  for (const ScriptEvent& e : events)
    text += FormatEvent(e) + "\n";
  // The same digest is written twice, as a digest line and, with true, as the end line, so one
  // must land in digests and the other in end.
  text += FormatDigest(d, false) + "\n" + FormatDigest(d, true) + "\n";
  Script s = ParseScript(text, "r");
  ASSERT_EQ(s.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    // Comparing the formatted lines also covers the tick and the y of a mouse event, which the
    // field checks below leave out.
    EXPECT_EQ(FormatEvent(s.events[i]), FormatEvent(events[i]));
    EXPECT_EQ(s.events[i].kind, events[i].kind);
    EXPECT_EQ(s.events[i].code, events[i].code);
    EXPECT_EQ(s.events[i].down, events[i].down);
    EXPECT_EQ(s.events[i].x, events[i].x);
  }
  ASSERT_EQ(s.digests.size(), 1u);
  EXPECT_EQ(s.digests[0].digest, d.digest);
  EXPECT_EQ(s.end->digest, d.digest);
  // The fraction of a second is dropped, not rounded: 58.9 gives 58.
  EXPECT_EQ(FormatClock(8 * 3600 + 19 * 60 + 58.9), "08:19:58");
}

// The recorder writes the changes between the input before and after each
// tick; applying the recorded lines in a replay must give back every state.
TEST(InputScript, RecordedChangesReplayToTheSameInputEveryTick) {
  // A fixed seed makes each run test the same 200 states, so a failing tick can be found again.
  std::mt19937 random(7);
  std::vector<KitInput> live(200);
  for (size_t t = 1; t < live.size(); ++t) {
    live[t] = live[t - 1];
    // A 5 matches no branch below and leaves the tick without a change, so ticks with no lines are
    // covered as well.
    int what = static_cast<int>(random() % 6);
    if (what == 0)
      live[t].held[random() % 128] ^= 1;
    if (what == 1) {
      live[t].mouseX = static_cast<int>(random() % ScreenW);
      live[t].mouseY = static_cast<int>(random() % ScreenH);
    }
    if (what == 2)
      live[t].left = !live[t].left;
    if (what == 3)
      live[t].right = !live[t].right;
    if (what == 4) {  // several at once
      live[t].held[1] ^= 1;
      live[t].held[88] ^= 1;
      live[t].left = !live[t].left;
    }
  }
  std::string text;
  for (size_t t = 1; t < live.size(); ++t)
    for (const ScriptEvent& e : InputChanges(live[t - 1], live[t], t))
      text += FormatEvent(e) + "\n";
  Script s = ParseScript(text, "rec");
  KitInput replay;
  // Kept across the ticks, so each event is applied once, in the order of the script.
  size_t next = 0;
  for (size_t t = 1; t < live.size(); ++t) {
    // Everything due up to this tick is applied before comparing; several events may share a tick,
    // as when two keys and a button change at once.
    for (; next < s.events.size() && s.events[next].tick <= t; ++next)
      ApplyEvent(s.events[next], replay);
    // The first difference ends the test, since the states build on each other and later ticks
    // would mostly repeat it.
    ASSERT_EQ(replay.held, live[t].held) << "tick " << t;
    ASSERT_EQ(replay.mouseX, live[t].mouseX) << "tick " << t;
    ASSERT_EQ(replay.mouseY, live[t].mouseY) << "tick " << t;
    ASSERT_EQ(replay.left, live[t].left) << "tick " << t;
    ASSERT_EQ(replay.right, live[t].right) << "tick " << t;
  }
  EXPECT_TRUE(InputChanges(live[5], live[5], 5).empty());
}

}  // namespace
