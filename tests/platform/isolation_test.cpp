// Game code must not touch the machine: SDL, ENet and the system clock belong
// to src/platform alone, so that a run depends only on its recorded input. And
// the folders of src depend one way, each on the folders below it only.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/source_code.h"

namespace {

// The floors of src, from the bottom. A folder may include its own headers
// and those of lower floors; folders on one floor do not know each other.
const std::map<std::string, int>& Floors() {
  static const std::map<std::string, int> floors = {
      {"platform", 0}, {"core", 1},   {"settings", 1}, {"mission", 2},
      {"sound", 2},    {"flight", 3}, {"frontend", 3}, {"editor", 4},
      {"runner", 5},   {"app", 6}};
  return floors;
}

// Every include of `code` that reaches a folder it must not: empty when the
// file keeps to the floors below its own.
std::vector<std::string> UpwardIncludes(const std::string& folder,
                                        const std::string& code) {
  std::vector<std::string> wrong;
  const int floor = Floors().at(folder);
  static const std::regex include(R"re(#\s*include\s*"(\w+)/[^"]*")re");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), include);
       it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1];
    auto found = Floors().find(target);
    if (target == folder)
      continue;
    if (found == Floors().end() || found->second >= floor)
      wrong.push_back((*it)[0]);
  }
  return wrong;
}

struct Forbidden {
  const char* what;
  std::regex pattern;
};

TEST(Isolation, OnlyThePlatformUsesSdlEnetOrTheClock) {
  const std::filesystem::path src =
      std::filesystem::path(ZORV_SOURCE_DIR) / "src";
  const std::filesystem::path platform = src / "platform";
  const Forbidden rules[] = {
      {"SDL", std::regex(R"(#\s*include\s*[<"]SDL|\bSDL_\w+)")},
      {"ENet", std::regex(R"(#\s*include\s*[<"]enet/|\benet_\w+)")},
      {"std::chrono", std::regex(R"(<chrono>|\bchrono::)")},
      {"the C clock",
       std::regex(
           R"(<ctime>|<time\.h>|<sys/time\.h>|(^|[^\w.>:])time\s*\(|std::time\s*\(|\b(clock|gettimeofday|clock_gettime|localtime|localtime_r|gmtime)\s*\()")},
  };
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::filesystem::path& path = entry.path();
    if (!entry.is_regular_file() || !IsSource(path))
      continue;
    const auto rel = std::filesystem::relative(path, platform);
    if (!rel.empty() && *rel.begin() != "..")
      continue;  // inside platform
    const std::string s = CodeOf(path);
    ++scanned;
    for (const Forbidden& rule : rules)
      EXPECT_FALSE(std::regex_search(s, rule.pattern))
          << path.string() << " uses " << rule.what;
  }
  EXPECT_GT(scanned, 10);  // the tree was found
}

TEST(Isolation, EachFolderIncludesOnlyTheFoldersBelowIt) {
  const std::filesystem::path src =
      std::filesystem::path(ZORV_SOURCE_DIR) / "src";
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::filesystem::path& path = entry.path();
    if (!entry.is_regular_file() || !IsSource(path))
      continue;
    const std::string folder =
        std::filesystem::relative(path, src).begin()->string();
    ASSERT_TRUE(Floors().count(folder))
        << "src/" << folder << " has no floor in this test: give it one";
    for (const std::string& include : UpwardIncludes(folder, CodeOf(path)))
      ADD_FAILURE() << path.string() << ": " << include
                    << " reaches a folder that is not below src/" << folder;
    ++scanned;
  }
  EXPECT_GT(scanned, 10);
}

TEST(Isolation, UpwardIncludesAreSeen) {
  struct Case {
    const char* folder;
    const char* code;
    size_t wrong;
  };
  const Case cases[] = {
      {"core", "#include \"core/world.h\"\n#include \"platform/kit.h\"", 0},
      {"core", "#include \"runner/options.h\"", 1},
      {"flight", "#include \"frontend/frontend.h\"", 1},  // same floor
      {"editor", "#include \"flight/flight.h\"\n# include \"app/startup.h\"",
       1},
      {"platform", "#include \"core/fatal.h\"", 1},
      {"mission", "#include \"nowhere/x.h\"", 1},
      {"app", "#include \"runner/runner.h\"\n#include <SDL.h>", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpwardIncludes(c.folder, c.code).size(), c.wrong)
        << c.folder << ": " << c.code;
}

}  // namespace
