// The built game as one of several programs of a test (a host and its
// joiners): headless, in a folder of its own, reading the build's game
// files and keeping its player's files in that folder's xdg/, so that
// programs run side by side never share a file they write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/programs.h"

inline ProgramLaunch ZorvProgram(const std::filesystem::path& dir,
                                 const std::vector<std::string>& args) {
  std::filesystem::create_directories(dir);
  ProgramLaunch launch;
  launch.args = {ZORV_BINARY, "--headless"};
  launch.args.insert(launch.args.end(), args.begin(), args.end());
  launch.dir = dir;
  launch.env = {"XDG_DATA_HOME=" + (dir / "xdg").string()};
  return launch;
}
