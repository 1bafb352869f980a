// `zorv --check FILE...` as an author runs it: one line a finding, status 1
// only when one of them is an error; the campaign has no finding at all.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// A status of -1 means the program did not exit by itself, for instance because a signal ended it.
struct CheckRun {
  int status = -1;
  std::string out;
};

// Error output is joined to out, so a test that expects an empty out also proves that nothing was
// printed there.
CheckRun Zorv(const TempDir& dir, const std::string& args) {
  std::string command = "cd '" + dir.Path().string() + "' && timeout 60 '" +
                        ZORV_BINARY + "' " + args + " >out.txt 2>&1";
  // system returns a wait status, not the exit code; the code is in it only when WIFEXITED holds.
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          FileBytes(dir.Path() / "out.txt")};
}

// A campaign mission with line `line` replaced.
void Broken(const std::string& name, int line, const std::string& text) {
  std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/data/C1M1.ZMS",
                   std::ios::binary);
  std::ofstream out(name, std::ios::binary);
  std::string row;
  // getline takes off the \n but leaves the \r of a CRLF line, so the replacement brings its own
  // \r and the other rows keep theirs.
  for (int n = 1; std::getline(in, row); ++n)
    out << (n == line ? text + "\r" : row) << "\n";
}

TEST(CheckCommand, TheCampaignHasNoFinding) {
  TempDir dir;
  std::string files;
  // All ten missions go into one run, so a finding in one of them shows in out with its file name.
  for (int m = 1; m <= 10; ++m)
    files += " '" + std::string(ZORV_SOURCE_DIR) + "/data/C1M" +
             std::to_string(m) + ".ZMS'";
  CheckRun run = Zorv(dir, "--check" + files);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
}

TEST(CheckCommand, PrintsEveryFindingAndFailsOnlyOnAnError) {
  TempDir dir;
  // These line numbers belong to the objectives in C1M1.ZMS; lines added or removed above them
  // there would break this test.
  Broken("SLIP.ZMS", 1552, "DESTORY 3");
  Broken("BAD.ZMS", 1551, "COMPLETE 99");
  // Named without its ending, to show that .ZMS is added; the finding prints the full name.
  CheckRun warned = Zorv(dir, "--check SLIP");
  EXPECT_EQ(warned.out,
            "SLIP.ZMS:1552: warning: objective 2: DESTORY: did you mean "
            "DESTROY?\n");
  EXPECT_EQ(warned.status, 0);
  // The missing file comes last, to show that the error in BAD.ZMS does not stop the run and that
  // findings follow the order of the arguments.
  CheckRun failed = Zorv(dir, "--check SLIP.ZMS BAD.ZMS GONE");
  EXPECT_EQ(failed.out,
            "SLIP.ZMS:1552: warning: objective 2: DESTORY: did you mean "
            "DESTROY?\n"
            "BAD.ZMS:1551: error: objective 1: slot 99 is outside 0 to 50: "
            "never met\n"
            "GONE.ZMS: error: File not found\n");
  EXPECT_EQ(failed.status, 1);
}

// A shared mission may hold bytes that a terminal obeys (ESC ] 0 ; ... BEL
// retitles it) or drops (NUL): they reach it written out.
TEST(CheckCommand, WritesOutTheBytesATerminalWouldObey) {
  TempDir dir;
  Broken("ESC.ZMS", 36, "\x1b]0;OWNED\x07\x1b[2J");
  Broken("NUL.ZMS", 36, std::string("WARP\0", 5));
  CheckRun run = Zorv(dir, "--check ESC NUL");
  EXPECT_NE(run.out.find(": \\x1b]0;OWNED\\x07\\x1b[2J is no order"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("NUL.ZMS:36: warning: ship 2 line 1: WARP\\0: did "
                         "you mean WARP?\n"),
            std::string::npos)
      << run.out;
  for (char c : run.out)
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~'))
        << "byte " << static_cast<int>(static_cast<unsigned char>(c));
}

}  // namespace
