// Mission files (*.ZMS): the starting state of ship slots 1..50, the twenty
// objective lines and the player's class, 1571 lines of CR LF.
#pragma once

#include <string>

struct World;

// Lines in a mission file: 31 for each of the 50 slots, the 20 objective
// lines and the player's class.
constexpr int MissionLines = 50 * 31 + 20 + 1;

// The file that LoadMission opens for a name: ".ZMS" is added unless the
// name already ends in a point and three characters.
std::string MissionFileName(const std::string& name);

// Reads a mission into the tables. The whole file is read and checked before
// any table changes, so a failure leaves the tables as they were. A missing
// file throws FatalError "NAME.ZMS: File not found", one of fewer than 1571
// lines "NAME.ZMS: Input past end of file", one that exists but cannot be
// read the system's reason. Lines may end in CR LF or LF; lines after 1571
// are ignored. A number line is read with WordValue (no number reads as 0);
// integer fields round to the nearest and clamp to the 16-bit range.
void LoadMission(World& w, const std::string& name);

// The bytes SaveMission writes for the tables.
std::string MissionText(const World& w);

// Writes the tables to baseName + ".ZMS" through a temporary file and a
// rename, so a failed save leaves the old file whole; a failure throws
// FatalError "NAME.ZMS: the system's reason". A line end inside a text field
// is written as a blank, so that the file keeps its 1571 lines.
void SaveMission(const World& w, const std::string& baseName);
