// The rules of arithmetic (README "Rules of arithmetic"): every file of the
// build compiled with contraction off and without fast-math, no source that
// turns either back on, and no library function whose last bit may differ
// from one C library to the next on the way to the world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/file_bytes.h"
#include "support/source_code.h"

namespace {

std::vector<std::string> WordsOf(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

bool StartsWith(const std::string& s, const std::string& start) {
  return s.compare(0, start.size(), start) == 0;
}

// What in one compiler command may make two builds round differently:
// empty when it keeps to the rules. The last -ffp-contract wins, so it must
// be there and be off; the fast-math flags may not appear at all.
std::vector<std::string> RuleBreaks(const std::vector<std::string>& words) {
  static const char* const fast[] = {"-ffast-math",
                                     "-Ofast",
                                     "-funsafe-math-optimizations",
                                     "-fassociative-math",
                                     "-freciprocal-math",
                                     "-ffinite-math-only",
                                     "-fno-signed-zeros",
                                     "-fapprox-func",
                                     "-menable-unsafe-fp-math"};
  std::vector<std::string> breaks;
  std::string contract;
  for (const std::string& w : words) {
    if (StartsWith(w, "-ffp-contract="))
      contract = w.substr(14);
    for (const char* f : fast)
      if (w == f)
        breaks.push_back(w);
    // Clang's fast model contracts; x87 arithmetic keeps excess precision.
    if (StartsWith(w, "-ffp-model=") && w != "-ffp-model=precise" &&
        w != "-ffp-model=strict")
      breaks.push_back(w);
    if (StartsWith(w, "-mfpmath=") && w != "-mfpmath=sse")
      breaks.push_back(w);
  }
  if (contract != "off")
    breaks.push_back(contract.empty() ? "no -ffp-contract=off"
                                      : "-ffp-contract=" + contract + " last");
  return breaks;
}

TEST(ArithmeticRules, EveryWayBackToContractionIsSeen) {
  const struct {
    const char* command;
    std::vector<std::string> breaks;
  } cases[] = {
      {"g++ -O2 -ffp-contract=off -c a.cpp", {}},
      {"em++ -Oz -fexceptions -ffp-contract=off -fno-fast-math a.cpp", {}},
      {"clang++ -ffp-model=precise -mfpmath=sse -ffp-contract=off", {}},
      {"g++ -O2 -c a.cpp", {"no -ffp-contract=off"}},
      {"g++ -ffp-contract=off -ffp-contract=fast", {"-ffp-contract=fast last"}},
      {"clang++ -ffp-contract=on", {"-ffp-contract=on last"}},
      {"g++ -ffp-contract=fast -ffp-contract=off", {}},
      {"g++ -ffp-contract=off -ffast-math", {"-ffast-math"}},
      {"g++ -Ofast -ffp-contract=off", {"-Ofast"}},
      {"g++ -ffp-contract=off -funsafe-math-optimizations -ffinite-math-only",
       {"-funsafe-math-optimizations", "-ffinite-math-only"}},
      {"g++ -ffp-contract=off -fassociative-math -freciprocal-math",
       {"-fassociative-math", "-freciprocal-math"}},
      {"clang++ -ffp-contract=off -ffp-model=fast", {"-ffp-model=fast"}},
      {"g++ -m32 -mfpmath=387 -ffp-contract=off", {"-mfpmath=387"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RuleBreaks(WordsOf(c.command)), c.breaks) << c.command;
}

// Every command of a compile_commands.json keeps the rules; the number of
// commands read.
int ExpectCommandsKeepTheRules(const std::filesystem::path& file) {
  const std::string text = FileBytes(file);
  EXPECT_FALSE(text.empty()) << file << " cannot be read";
  if (text.empty())
    return 0;
  const auto commands = nlohmann::json::parse(text);
  int read = 0;
  for (const auto& c : commands) {
    std::vector<std::string> words;
    if (c.contains("arguments"))
      words = c["arguments"].get<std::vector<std::string>>();
    else
      words = WordsOf(c["command"].get<std::string>());
    for (const std::string& b : RuleBreaks(words))
      ADD_FAILURE() << c["file"].get<std::string>() << ": " << b << " (in "
                    << file << ")";
    ++read;
  }
  return read;
}

TEST(ArithmeticRules, EveryFileOfThisBuildIsCompiledByThem) {
  const int read = ExpectCommandsKeepTheRules(
      std::filesystem::path(ZORV_BUILD_DIR) / "compile_commands.json");
  EXPECT_GT(read, 50);  // the game, its tests and its tools
}

// The builds without tests of their own (the browser's) are named in
// ZORV_COMPILE_COMMANDS, paths of their compile_commands.json apart by ':'.
TEST(ArithmeticRules, EveryFileOfTheNamedBuildsIsCompiledByThem) {
  const char* named = std::getenv("ZORV_COMPILE_COMMANDS");
  if (named == nullptr || *named == 0)
    GTEST_SKIP() << "no other build named in ZORV_COMPILE_COMMANDS";
  std::istringstream paths(named);
  for (std::string path; std::getline(paths, path, ':');)
    EXPECT_GT(ExpectCommandsKeepTheRules(path), 0) << path;
}

// Pragmas and attributes turn contraction or fast-math on for one function
// or file, behind the flags' back.
TEST(ArithmeticRules, NoSourceTurnsThemOffInPlace) {
  static const std::regex inPlace(
      R"(#\s*pragma\s+(STDC\s+FP_CONTRACT|clang\s+fp|GCC\s+optimize|float_control|fp_contract)|optimize\s*\()");
  int scanned = 0;
  for (const char* folder : {"src", "tests", "tools", "bench", "fuzz"}) {
    const auto root = std::filesystem::path(ZORV_SOURCE_DIR) / folder;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file() || !IsSource(e.path()))
        continue;
      EXPECT_FALSE(std::regex_search(CodeOf(e.path()), inPlace)) << e.path();
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 100);
}

// The transcendental functions of the C library are rounded as each library
// sees fit, so the game has its own written-out tables instead
// (core/trig_tables.h). Two files may still call them: the header the tables
// were made from, which no game file includes, and the kit's table of sines
// for turned pictures, each of whose 65 values is a whole number at least a
// twentieth away from a half (the next test), however the library rounds.
TEST(ArithmeticRules, NoTranscendentalFunctionOfTheLibraryReachesTheWorld) {
  static const std::regex call(
      R"((^|[^\w.>])(std::)?(a?sinh?|a?cosh?|a?tanh?|atan2|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt|erfc?|tgamma|lgamma)[fl]?\s*\()");
  static const std::regex reference(
      R"(#\s*include\s*"core/trig_reference\.h")");
  const auto src = std::filesystem::path(ZORV_SOURCE_DIR) / "src";
  int scanned = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || !IsSource(e.path()))
      continue;
    const std::string file =
        std::filesystem::relative(e.path(), src).generic_string();
    const std::string code = CodeOf(e.path());
    EXPECT_FALSE(std::regex_search(code, reference)) << file;
    if (file != "core/trig_reference.h" &&
        file != "platform/common/sprites.cpp") {
      std::smatch m;
      EXPECT_FALSE(std::regex_search(code, m, call)) << file << ": " << m[0];
    }
    ++scanned;
  }
  EXPECT_GT(scanned, 50);
}

// The kit's sine table in 16.16 (platform/common/sprites.cpp): a library
// would have to be off by more than 0.04 / 65536 to move one of them.
TEST(ArithmeticRules, TheKitsSinesAreFarFromEveryHalf) {
  for (int a = 0; a <= 64; ++a) {
    const double v = std::sin(a * 3.14159265358979323846 / 128) * 65536;
    EXPECT_GT(std::fabs(v - std::floor(v) - 0.5), 0.04) << a;
  }
}

}  // namespace
