// Mission files (*.ZMS): the starting state of ship slots 1..50, the twenty
// objective lines and the player's class, 1571 lines of CR LF.
#pragma once

#include <string>

struct World;

// The file that LoadMission opens for a name: ".ZMS" is added unless the
// name already ends in a point and three characters.
std::string MissionFileName(const std::string& name);

// Reads a mission into the tables. A missing file throws FatalError "File
// not found", a short one "Input past end of file".
void LoadMission(World& w, const std::string& name);

// Writes the tables to baseName + ".ZMS" through a temporary file and a
// rename, so a failed save leaves the old file whole; a failure throws
// FatalError with the system's reason.
void SaveMission(const World& w, const std::string& baseName);
