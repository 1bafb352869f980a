// The cross-build check as CI runs it: tools/cross/check.sh with the built
// game as the reference and as the builds compared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the check over `builds` with one random battle; its exit status and
// what it printed.
int Check(const fs::path& dir, const std::string& builds, std::string& output) {
  const std::string command =
      "ZORV_CROSS_BUILD='" + std::string(ZORV_BUILD_DIR) +
      "' ZORV_CROSS_OUT='" + (dir / "runs").string() +
      "' ZORV_CROSS_BATTLES=1 sh '" + ZORV_SOURCE_DIR +
      "/tools/cross/check.sh' " + builds + " >'" +
      (dir / "output.txt").string() + "' 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  output = FileBytes((dir / "output.txt").string());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three builds at once: the game again, and a build whose clock runs one
// second late in one battle, so that its world parts from the reference's
// at the first dump of that battle, and only there.
TEST(CrossCheck, PassesTheSameWorldAndNamesWhereAnotherParts) {
  TempDir dir;
  const fs::path late = dir.Path() / "late";
  std::ofstream(late) << "#!/bin/sh\ncase \"$*\" in *RND000.zin*) exec '"
                      << ZORV_BINARY << "' \"$@\" --clock 12:00:01 ;; esac\n"
                      << "exec '" << ZORV_BINARY << "' \"$@\"\n";
  fs::permissions(late, fs::perms::owner_all);
  std::string output;
  ASSERT_EQ(Check(dir.Path(),
                  std::string("'reference=") + ZORV_BINARY + "' 'again=" +
                      ZORV_BINARY + "' 'late=" + late.string() + "'",
                  output),
            1)
      << output;
  for (
      const char* line : {
          "reference (the reference): 28 runs (1 random battles), ",
          "again: 28 runs (1 random battles), ",
          "s: the same world as reference\n",
          "late RND000 dump.jsonl: at tick 30: NextSecond ",
          R"(late RND000 run.zrc: at line 3: "clock 12:00:00" / "clock 12:00:01")",
          "s: 2 files differ from reference\n",
      })
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
}

}  // namespace
