// The command line. `zorv` alone starts the game in the current directory;
// the options serve testing, recording and mission authors.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Options {
  bool help = false;
  bool version = false;  // --version
  bool where = false;    // --where: show the folders and end
  bool headless = false;
  bool paced = false;      // --paced: headless, at the game's frame rate
  std::string dataDir;     // --data DIR: every file in DIR
  bool noMouse = false;    // --no-mouse: the kit reports no mouse
  bool noSound = false;    // --no-sound: no audio device, nothing started
  int gfxError = 0;        // --gfx-error N: GfxInit answers N
  std::string fly;         // --fly FILE.ZMS: fly one mission and end
  bool autopilot = false;  // --autopilot: the pilot flies every mission
  // --check FILE...: check mission files and end.
  bool check = false;
  std::vector<std::string> checkFiles;

  // Deterministic runs.
  bool haveSeed = false;
  uint32_t seed = 0;
  bool haveClock = false;
  double clock = 12 * 3600.0;  // --clock HH:MM:SS, seconds since midnight
  std::string input;           // --input FILE
  std::string record;          // --record FILE
  std::string playdemo;        // --playdemo FILE
  std::string timedemo;        // --timedemo FILE
  long frames = -1;            // --frames N
  std::vector<std::pair<long, std::string>> screenshots;  // --screenshot T:FILE
  std::string dumpState;                                  // --dump-state FILE
  long dumpEvery = 0;                                     // --dump-every K
  std::string frameDigests;  // --frame-digests FILE

  // Network play.
  bool host = false;    // --host [PORT]
  int port = 24680;     // the host's port, or the one joined
  std::string join;     // --join HOST[:PORT]: the host's name
  int players = 0;      // --players N: wait for N (headless)
  bool versus = false;  // --side versus
  int allegiance = 0;   // --side 1..3
  int view = 1;         // --view N: whose craft a replay shows
  long desyncAt = -1;   // --test-desync T (tests of the check)
};

// The port network play uses when none is given.
constexpr int DefaultNetPort = 24680;

// Parses argv; on a bad option returns false with a message naming it.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string OptionsHelp();
// "zorv 1.0.0" and a line end.
std::string VersionText();

// A game played live: a window that no input script or recording drives.
// Only such a game reads and writes the player's settings; a headless run,
// a script and a replay play the defaults, so that they give the same
// frames on every machine and leave the player's folder as it was.
bool PlaysLive(const Options& options);

// Before the move into the game's folder: scripts, recordings, screenshots
// and dumps are named from the directory zorv was started in, as a shell user
// expects, and become absolute. A --fly mission is named like any mission the
// game loads, from the data directory, and is left alone.
void AnchorRunFiles(Options& options);

// The files the run writes besides the player's own: the recording, the state
// dump and the screenshots named on the command line.
std::vector<std::string> RunOutputFiles(const Options& options);
