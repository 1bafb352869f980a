// Whole-file reading and writing for the game's own text files (missions and
// the campaign log). Files are read whole before anything is taken from them,
// and replaced through a temporary file, so that neither a short file nor a
// failed write leaves the tables or the disk half-changed.
#pragma once

#include <string>
#include <vector>

// Reads the whole file into content. Returns 0, or the system's error number
// of the failure (ENOENT when the file does not exist).
int ReadWholeFile(const std::string& path, std::string& content);

// The lines of a text. A line ends at CR LF or at LF alone; a CR anywhere
// else stays part of the line. A last line without a line end still counts.
std::vector<std::string> SplitLines(const std::string& text);

// Writes content to path + ".tmp" in the same directory, flushes it to the
// disk and renames it over path: path holds either its old content or the
// new one, never a part. A failure removes the temporary file and throws
// FatalError "path: the system's reason".
void ReplaceFile(const std::string& path, const std::string& content);
