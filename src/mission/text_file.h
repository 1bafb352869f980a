// The game's own text files (missions and the campaign log): files are read
// whole before anything is taken from them, and replaced whole, so that
// neither a short file nor a failed write leaves the tables or the disk
// half-changed. Reading and writing are the platform's (platform/file_io.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_io.h"

// The first maxLines lines of a text: the rest is never looked at, so that
// a file of a million empty lines costs no more than the lines its format
// holds. A line ends at CR LF or at LF alone; a CR anywhere else stays part
// of the line. A last line without a line end still counts.
std::vector<std::string> SplitLines(const std::string& text, size_t maxLines);

// WriteWholeFile, ending the program on a failure: throws FatalError
// "path: the system's reason"; the old file is left as it was.
void ReplaceFile(const std::string& path, const std::string& content);
