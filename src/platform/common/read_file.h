// Reading a data file whole, for the kit's loaders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/game_dirs.h"

// False when the file is missing, is not a plain file or cannot be read.
// The player's folder is looked in first, then the game's own.
inline bool ReadWholeFile(const std::string& name,
                          std::vector<uint8_t>& bytes) {
  const std::string path = GameFilePath(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in),
               std::istreambuf_iterator<char>());
  return !in.bad();
}
