// Where zorv's files live. Three ways to run:
//   - `--data DIR`: one folder for everything, read and written;
//   - started in a folder that holds the game's files (its ship shapes):
//     that folder, for everything, as a game unpacked in one folder runs;
//     unless it is the installed game's own folder, or one this user may not
//     write: that is read as an install, and the player's files go to the
//     player's folder;
//   - otherwise the installed game: its own files are read from share/zorv
//     beside the program (found from where the program lies, so a moved or
//     unpacked install works too), and the player's files (the campaign log,
//     saved missions, screenshots) live in $XDG_DATA_HOME/zorv, by default
//     ~/.local/share/zorv.
// The folder the player's files are written to becomes the current one, so
// that every file is still written by its plain name; reading looks there
// first and then in the game's own folder, which is never written.
#pragma once

#include <string>

struct GameDirs {
  enum class Kind { DataOption, CurrentFolder, Installed };
  Kind kind = Kind::CurrentFolder;
  std::string gameDir;     // the game's own files (absolute)
  std::string playerDir;   // the player's files, read first and written
  std::string dataOption;  // --data as given, for messages
};

// What the machine tells about where to look, gathered so that the choice
// itself can be tested without touching the environment.
struct DirsInput {
  std::string dataOption;  // --data DIR, empty when not given
  std::string current;     // the folder zorv was started in (absolute)
  std::string program;     // the running program's file (absolute)
  std::string xdgDataHome;
  std::string home;
  bool currentWritable = true;  // whether this user may write there
};

// Gathers DirsInput from the process and its environment.
DirsInput MachineDirsInput(const std::string& dataOption);

// Chooses the folders. False with the reason when no player's folder can be
// named (no home folder at all).
bool ChooseGameDirs(const DirsInput& in, GameDirs& dirs, std::string& error);

// Makes the player's folder when missing, copies the starting campaign log
// into it when it has none, and enters it; from then on files are read
// through GameFilePath. False with the reason (the folder and the system's
// words) when the folder cannot be made or entered.
bool EnterGameDirs(const GameDirs& dirs, std::string& error);

// The file to open for reading a game file named `name`: the name itself
// when the current folder holds it (or when there is nowhere else to look,
// so that the failure names it), else the game's own folder's copy.
std::string GameFilePath(const std::string& name);

// What `zorv --where` prints: one line for each folder.
std::string WhereText(const GameDirs& dirs);
