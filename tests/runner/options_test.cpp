/*
 * Checks how a command line becomes an Options value, from the plain forms to the network options
 * and the combinations that are refused. Command lines go through Parse, which builds an argument
 * array for ParseOptions; a test then reads the filled Options, or the error text when the answer
 * is false. The tests with many cases keep them as rows of a table and give each row a fresh
 * Options, so nothing stored by one row reaches the next. AnchorRunFiles is a separate step, so
 * its test fills the Options by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/options.h"
#include "support/temp_dir.h"

namespace {

// args is the call's own copy, so its strings offer writable characters that live until
// ParseOptions returns.
bool Parse(std::vector<std::string> args, Options& options,
           std::string& error) {
  // The program name takes index 0, as in main. It has to go in before the pointers are taken,
  // because an insertion moves the strings and a short string can hold its characters inside
  // itself.
  args.insert(args.begin(), "zorv");
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& a : args)
    argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), options,
                      error);
}

TEST(Options, EveryFieldIsFilledFromItsOption) {
  Options o;
  std::string error;
  // Options come both as two words and as one word with an equals sign. Parsing accepts --input
  // and --timedemo together; RunnerSetUp is what refuses that pair.
  ASSERT_TRUE(Parse({"--headless",
                     "--data",
                     "game",
                     "--no-mouse",
                     "--no-sound",
                     "--gfx-error=3",
                     "--fly",
                     "C1M2.ZMS",
                     "--seed",
                     "16777215",
                     "--clock",
                     "23:59:58",
                     "--input",
                     "in.txt",
                     "--record",
                     "rec.zrec",
                     "--playdemo",
                     "p.zrec",
                     "--timedemo",
                     "t.zrec",
                     "--frames",
                     "0",
                     "--screenshot",
                     "10:a.png",
                     "--screenshot=0:dir/b:c.png",
                     "--dump-state",
                     "s.json",
                     "--dump-every",
                     "30",
                     "--frame-digests",
                     "f.txt"},
                    o, error))
      << error;
  EXPECT_FALSE(o.help);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "game");
  EXPECT_TRUE(o.noMouse);
  EXPECT_TRUE(o.noSound);
  EXPECT_EQ(o.gfxError, 3);
  EXPECT_EQ(o.fly, "C1M2.ZMS");
  EXPECT_TRUE(o.haveSeed);
  // 16777215 is 2^24 - 1, the greatest seed taken: the next number is among the refused values
  // below.
  EXPECT_EQ(o.seed, 16777215u);
  EXPECT_TRUE(o.haveClock);
  // The clock is kept as seconds since midnight: 82800 + 3540 + 58 = 86398.
  EXPECT_EQ(o.clock, 23 * 3600 + 59 * 60 + 58);
  EXPECT_EQ(o.input, "in.txt");
  EXPECT_EQ(o.record, "rec.zrec");
  EXPECT_EQ(o.playdemo, "p.zrec");
  EXPECT_EQ(o.timedemo, "t.zrec");
  EXPECT_EQ(o.frames, 0);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0], (std::pair<long, std::string>{10, "a.png"}));
  // The first colon parts the tick from the file name, so later colons stay in the name.
  EXPECT_EQ(o.screenshots[1], (std::pair<long, std::string>{0, "dir/b:c.png"}));
  EXPECT_EQ(o.dumpState, "s.json");
  EXPECT_EQ(o.dumpEvery, 30);
  EXPECT_EQ(o.frameDigests, "f.txt");
}

TEST(Options, NothingGivenStartsThePlainGame) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.haveSeed);
  EXPECT_FALSE(o.haveClock);
  // -1 stands for no count given, since 0 is a count that parsing accepts.
  EXPECT_EQ(o.frames, -1);
  EXPECT_EQ(o.gfxError, 0);
  EXPECT_TRUE(o.dataDir.empty());
}

TEST(Options, ValuesOutOfRangeAreRefused) {
  // The clock needs a two-digit hour and all three parts, so 1:00:00 and 12:00 both fail. A
  // screenshot needs a tick before the colon and a name after it. An empty value is refused just
  // as a missing one is.
  const std::vector<std::vector<std::string>> bad = {
      {"--seed", "16777216"},
      {"--seed", "-1"},
      {"--seed", "1x"},
      {"--gfx-error", "0"},
      {"--frames", "-2"},
      {"--dump-state", "s", "--dump-every", "0"},
      {"--clock", "12:60:00"},
      {"--clock", "1:00:00"},
      {"--clock", "12:00"},
      {"--screenshot", ":a"},
      {"--screenshot", "5:"},
      {"--data", ""},
      {"--frame-digests", ""},
      {"--data"},
      {"-h"},
  };
  for (const auto& args : bad) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, HelpIsAnOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--help"}, o, error));
  EXPECT_TRUE(o.help);
}

}  // namespace

namespace {

TEST(Options, RunFilesAreNamedFromTheStartingDirectory) {
  TempDir dir;
  Options o;
  o.record = "r.zrec";
  o.dumpState = "out/s.json";
  o.frameDigests = "f.txt";
  o.input = "/abs/in.txt";
  o.screenshots.emplace_back(5, "a.png");
  o.fly = "C1M1";
  AnchorRunFiles(o);
  std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(o.record, (here / "r.zrec").string());
  EXPECT_EQ(o.dumpState, (here / "out/s.json").string());
  EXPECT_EQ(o.frameDigests, (here / "f.txt").string());
  EXPECT_EQ(o.input, "/abs/in.txt");
  EXPECT_EQ(o.screenshots[0].second, (here / "a.png").string());
  // The mission is not one of the run's files, so its name is left as given.
  EXPECT_EQ(o.fly, "C1M1");
  // An unset name must stay empty: joined to the directory it would become a path and look like a
  // recording to play.
  EXPECT_TRUE(o.playdemo.empty());
}

}  // namespace

namespace {

// --check takes every file up to the next option; a word after another
// option's value is no file of it.
TEST(Options, CheckTakesTheFilesUpToTheNextOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--check", "A.ZMS", "B", "--data", "game", "--autopilot"},
                    o, error))
      << error;
  EXPECT_TRUE(o.check);
  EXPECT_EQ(o.checkFiles, (std::vector<std::string>{"A.ZMS", "B"}));
  EXPECT_EQ(o.dataDir, "game");
  EXPECT_TRUE(o.autopilot);
  Options again;
  // C comes after the value of --seed, which has already ended the list begun by --check, so it
  // belongs to no option.
  EXPECT_FALSE(Parse({"--check", "A", "--seed", "3", "C"}, again, error));
  EXPECT_EQ(error, "unexpected argument C");
  EXPECT_FALSE(Parse({"--check"}, again, error));
}

}  // namespace

namespace {

// The options of network play: what each form stores, and what is refused
// with its reason, a port or a count either side of its range.
TEST(Options, NetworkPlayTakesItsFormsAndRefusesTheRest) {
  struct Accepted {
    std::vector<std::string> args;
    bool host;
    // The port after --host may be left out: --host --no-sound keeps DefaultNetPort and does not
    // swallow the next option, while --host 1 takes port 1.
    int port;
    const char* join;
    // 0 means that --players was not given; the rows take 2 and 4 and refuse 1 and 5.
    int players;
    bool versus;
    // A number given to --side lands here, while versus sets its own flag and leaves this 0.
    int allegiance;
  } accepted[] = {
      {{"--host"}, true, DefaultNetPort, "", 0, false, 0},
      {{"--host", "--no-sound"}, true, DefaultNetPort, "", 0, false, 0},
      {{"--host", "1"}, true, 1, "", 0, false, 0},
      {{"--host=65535", "--side", "versus"}, true, 65535, "", 0, true, 0},
      {{"--host", "--players", "4", "--side", "3"},
       true,
       DefaultNetPort,
       "",
       4,
       false,
       3},
      {{"--join", "example"}, false, DefaultNetPort, "example", 0, false, 0},
      {{"--join", "127.0.0.1:7"}, false, 7, "127.0.0.1", 0, false, 0},
      {{"--headless", "--host", "9", "--players", "2", "--fly", "A.ZMS"},
       true,
       9,
       "",
       2,
       false,
       0},
  };
  for (const Accepted& a : accepted) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse(a.args, o, error)) << a.args[0] << ": " << error;
    EXPECT_EQ(o.host, a.host) << a.args[0];
    EXPECT_EQ(o.port, a.port) << a.args[0];
    EXPECT_EQ(o.join, a.join) << a.args[0];
    EXPECT_EQ(o.players, a.players) << a.args[0];
    EXPECT_EQ(o.versus, a.versus) << a.args[0];
    EXPECT_EQ(o.allegiance, a.allegiance) << a.args[0];
  }
  struct Refused {
    std::vector<std::string> args;
    // Just the beginning of the message, so a row need not repeat the whole range or list.
    const char* error;
  } refused[] = {
      {{"--host", "0"}, "--host 0: the port must be a whole number from 1"},
      {{"--host", "65536"}, "--host 65536: the port must be"},
      {{"--join", ":5"}, "--join :5: needs the host's name or address"},
      {{"--join", "h:0"}, "--join h:0: the port must be"},
      {{"--join"}, "--join needs a value (HOST[:PORT])"},
      {{"--host", "--players", "1"}, "--players 1: N must be"},
      {{"--host", "--players", "5"}, "--players 5: N must be"},
      {{"--side", "team"}, "--side team: SIDE must be coop, versus, 1, 2"},
      {{"--side", "4"}, "--side 4: SIDE must be"},
      {{"--view", "0"}, "--view 0: N must be"},
      {{"--view", "5"}, "--view 5: N must be"},
      {{"--host", "--join", "h"}, "--host and --join exclude each other"},
      {{"--host", "--playdemo", "r"},
       "a network game cannot play back a recording"},
      {{"--join", "h", "--timedemo", "r"},
       "a network game cannot play back a recording"},
      {{"--join", "h", "--record", "r"},
       "--record with --join: the host's recording holds the game"},
      {{"--join", "h", "--fly", "A.ZMS"},
       "--fly with --join: the host chooses the mission"},
      {{"--join", "h", "--autopilot"}, "--autopilot with --join"},
      {{"--players", "2"}, "--players needs --host"},
      {{"--headless", "--host", "9", "--fly", "A.ZMS"},
       "--headless --host needs --players N and --fly FILE"},
      {{"--headless", "--host", "9", "--players", "2"},
       "--headless --host needs --players N and --fly FILE"},
  };
  for (const Refused& r : refused) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(r.args, o, error)) << r.args[0];
    // With position 0, rfind can match only at the very start, so the result is 0 or npos.
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
  }
}

}  // namespace
