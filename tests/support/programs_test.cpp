// The helper that starts a host and its joiners side by side: the network
// tests lean on it to run programs at once, to keep each one's output and
// status apart, and to end every one of them, hung or not.
#include "support/programs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/zorv_program.h"

namespace {

constexpr int Limit = 30000;  // waited out only when a test fails

ProgramLaunch Shell(const std::string& script,
                    const std::filesystem::path& dir = {}) {
  return ProgramLaunch{{"/bin/sh", "-c", script}, dir, {}};
}

// Whether a process of this number is still there (a zombie is gone for
// this purpose: it runs nothing).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() &&
         text[close + 2] != 'Z' && text[close + 2] != 'X';
}

bool EventuallyGone(pid_t pid) {
  for (int i = 0; i < 2000 && Alive(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !Alive(pid);
}

TEST(Programs, RunSideBySideEachWithItsOwnPlaceOutputAndStatus) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"})
    std::filesystem::create_directory(dir.Path() / name);
  // a waits for b's file and c for a's: they can only end if all run at
  // once, whatever order they start in.
  Program a = StartProgram(
      Shell("while [ ! -f ../b/ready ]; do sleep 0.01; done; pwd; touch ready; "
            "echo a-err >&2; exit 3",
            dir.Path() / "a"));
  ProgramLaunch cLaunch = Shell(
      "while [ ! -f ../a/ready ]; do sleep 0.01; done; echo \"$ZORV_PART\"",
      dir.Path() / "c");
  cLaunch.env = {"ZORV_PART=third"};
  Program c = StartProgram(cLaunch);
  Program b = StartProgram(
      Shell("touch ready; echo \"b $HOME\"; exit 0", dir.Path() / "b"));
  ASSERT_TRUE(a.Started() && b.Started() && c.Started()) << a.Error();

  const std::vector<ProgramOutcome> o = WaitPrograms({&a, &b, &c}, Limit);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].status, 3);
  EXPECT_EQ(o[0].out,
            std::filesystem::canonical(dir.Path() / "a").string() + "\n");
  EXPECT_EQ(o[0].err, "a-err\n");
  EXPECT_EQ(o[1].status, 0);
  EXPECT_EQ(o[1].out, "b " + std::string(std::getenv("HOME")) + "\n");
  EXPECT_EQ(o[2].out, "third\n");
  for (const ProgramOutcome& one : o) {
    EXPECT_FALSE(one.timedOut);
    EXPECT_EQ(one.signal, 0);
    EXPECT_EQ(one.error, "");
  }
}

TEST(Programs, ASettingOfItsOwnTakesThePlaceOfTheTests) {
  Program p = StartProgram(
      ProgramLaunch{{"/usr/bin/env"}, {}, {"HOME=/nowhere", "ZORV_NEW=1"}});
  const ProgramOutcome o = WaitProgram(p, Limit);
  ASSERT_EQ(o.status, 0) << o.error;
  std::istringstream lines(o.out);
  std::vector<std::string> home, added;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("HOME=", 0) == 0)
      home.push_back(line);
    if (line.rfind("ZORV_NEW=", 0) == 0)
      added.push_back(line);
  }
  EXPECT_EQ(home, std::vector<std::string>{"HOME=/nowhere"});
  EXPECT_EQ(added, std::vector<std::string>{"ZORV_NEW=1"});
}

TEST(Programs, ThoseStillRunningAtTheLimitAreKilledWithWhatTheyStarted) {
  TempDir dir;
  Program quick = StartProgram(Shell("echo done"));
  // The shell starts a sleeper of its own and waits for it.
  Program hung = StartProgram(Shell("sleep 60 & echo $! >sleeper; wait"));
  ASSERT_TRUE(quick.Started() && hung.Started());
  for (int i = 0; i < 2000 && FileBytes("sleeper").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const pid_t sleeper = std::stoi("0" + FileBytes("sleeper"));
  ASSERT_GT(sleeper, 0);

  const std::vector<ProgramOutcome> o = WaitPrograms({&quick, &hung}, 1000);
  EXPECT_FALSE(o[0].timedOut);
  EXPECT_EQ(o[0].status, 0);
  EXPECT_EQ(o[0].out, "done\n");
  EXPECT_TRUE(o[1].timedOut);
  EXPECT_EQ(o[1].signal, SIGKILL);
  EXPECT_EQ(o[1].status, -1);
  EXPECT_TRUE(EventuallyGone(sleeper));
}

TEST(Programs, OneLeftBehindByAFailedTestIsKilled) {
  pid_t pid = 0;
  {
    Program hung = StartProgram(Shell("sleep 60"));
    ASSERT_TRUE(hung.Started());
    pid = hung.Pid();
  }
  EXPECT_TRUE(EventuallyGone(pid));
}

TEST(Programs, ASignalThatEndsOneIsTold) {
  Program p = StartProgram(Shell("kill -TERM $$"));
  const ProgramOutcome o = WaitProgram(p, Limit);
  EXPECT_EQ(o.signal, SIGTERM);
  EXPECT_EQ(o.status, -1);
  EXPECT_FALSE(o.timedOut);
  // Waited for once, it is done with.
  EXPECT_EQ(WaitProgram(p, Limit).error, "not started");
}

TEST(Programs, OutputBeyondAPipesWorthIsKeptWhole) {
  // A megabyte on each stream, more than a pipe holds unread.
  Program p = StartProgram(
      Shell("head -c 1048576 /dev/zero; head -c 1048577 /dev/zero >&2"));
  const ProgramOutcome o = WaitProgram(p, Limit);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.size(), 1048576u);
  EXPECT_EQ(o.err.size(), 1048577u);
}

TEST(Programs, OneThatCannotStartSaysWhy) {
  struct Case {
    ProgramLaunch launch;
    const char* error;
  };
  const Case cases[] = {
      {ProgramLaunch{{"/nowhere/zorv"}, {}, {}},
       "cannot start /nowhere/zorv: No such file or directory"},
      {Shell("true", "/nowhere/dir"),
       "cannot start /bin/sh in /nowhere/dir: No such file or directory"},
      {ProgramLaunch{}, "no program to start"},
  };
  for (const Case& c : cases) {
    Program p = StartProgram(c.launch);
    EXPECT_FALSE(p.Started());
    EXPECT_EQ(p.Error(), c.error);
    const ProgramOutcome o = WaitProgram(p, Limit);
    EXPECT_EQ(o.error, c.error);
    EXPECT_EQ(o.status, -1);
  }
}

// Two games at once, as a host and a joiner will be: each ends as it
// would alone, and neither writes into the other's folder.
TEST(Programs, TwoGamesSideBySideFlyAsEachWouldAlone) {
  TempDir dir;
  const std::vector<std::string> args = {
      "--fly",    "C1M1.ZMS", "--seed",       "3",
      "--frames", "90",       "--dump-state", "state.json"};
  Program one = StartProgram(ZorvProgram(dir.Path() / "one", args));
  Program two = StartProgram(ZorvProgram(dir.Path() / "two", args));
  const std::vector<ProgramOutcome> o = WaitPrograms({&one, &two}, Limit);
  for (const ProgramOutcome& each : o) {
    EXPECT_EQ(each.status, 3) << each.error << each.err;  // not completed
    EXPECT_FALSE(each.timedOut);
  }
  const std::string state = FileBytes(dir.Path() / "one" / "state.json");
  EXPECT_NE(state.find("\"Tick\": 90"), std::string::npos);
  EXPECT_EQ(FileBytes(dir.Path() / "two" / "state.json"), state);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "two" / "xdg"));
}

}  // namespace
