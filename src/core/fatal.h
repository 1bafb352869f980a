// A failure that ends the program: thrown where the game stops with a
// message (a missing mission file, a short ship-shape file, a failed save),
// caught in main, which restores the display first, prints the message and
// exits with a non-zero status.
#pragma once

#include <string>

struct FatalError {
  std::string message;
  int exitStatus = 1;
  // The game's own stops are shown on the text screen (standard output);
  // the program's reports on its command line and its runs (scripts,
  // recordings, screenshots) go to standard error.
  bool toStandardError = false;
};
