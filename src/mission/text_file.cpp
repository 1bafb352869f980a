/*
 * Cuts text into lines without their line ends, and turns a failed whole-file write into a
 * FatalError.
 */
#include "mission/text_file.h"

#include "core/fatal.h"

std::vector<std::string> SplitLines(const std::string& text, size_t maxLines) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size() && lines.size() < maxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // An unended tail keeps even a final CR; "a\n" gives one line, not two.
      lines.push_back(text.substr(start));
      break;
    }
    size_t length = end - start;
    // Length is tested first: with an LF at position 0, end - 1 would wrap around.
    if (length > 0 && text[end - 1] == '\r')
      --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

void ReplaceFile(const std::string& path, const std::string& content) {
  const FileResult result = WriteWholeFile(path, content);
  if (!result)
    throw FatalError{path + ": " + result.reason};
}
