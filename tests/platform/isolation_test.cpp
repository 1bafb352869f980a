// Game code must not touch the machine: SDL and the system clock belong to
// src/platform alone, so that a run depends only on its recorded input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

struct Forbidden {
  const char* what;
  std::regex pattern;
};

TEST(Isolation, OnlyThePlatformUsesSdlOrTheClock) {
  const std::filesystem::path src =
      std::filesystem::path(ZORV_SOURCE_DIR) / "src";
  const std::filesystem::path platform = src / "platform";
  const Forbidden rules[] = {
      {"SDL", std::regex(R"(#\s*include\s*[<"]SDL|\bSDL_\w+)")},
      {"std::chrono", std::regex(R"(<chrono>|\bchrono::)")},
      {"the C clock",
       std::regex(
           R"(<ctime>|<time\.h>|<sys/time\.h>|(^|[^\w.>:])time\s*\(|std::time\s*\(|\b(clock|gettimeofday|clock_gettime|localtime|localtime_r|gmtime)\s*\()")},
  };
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file())
      continue;
    const std::filesystem::path& path = entry.path();
    const auto ext = path.extension();
    if (ext != ".cpp" && ext != ".h")
      continue;
    const auto rel = std::filesystem::relative(path, platform);
    if (!rel.empty() && *rel.begin() != "..")
      continue;  // inside platform
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Comments may talk about clocks; only code counts.
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    const std::string s = std::regex_replace(text.str(), comments, " ");
    ++scanned;
    for (const Forbidden& rule : rules)
      EXPECT_FALSE(std::regex_search(s, rule.pattern))
          << path.string() << " uses " << rule.what;
  }
  EXPECT_GT(scanned, 10);  // the tree was found
}

}  // namespace
