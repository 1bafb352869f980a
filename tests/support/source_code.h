// The code of a source file with its comments blanked out, for the tests
// that look for what the code uses: comments may talk about anything.
#pragma once

#include <filesystem>
#include <regex>
#include <string>

#include "support/file_bytes.h"

inline std::string CodeOf(const std::filesystem::path& path) {
  static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
  return std::regex_replace(FileBytes(path), comments, " ");
}

inline bool IsSource(const std::filesystem::path& path) {
  return path.extension() == ".cpp" || path.extension() == ".h";
}
