#include "mission/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "platform/game_dirs.h"

int ReadWholeFile(const std::string& name, std::string& content) {
  // The player's folder first, then the game's own.
  int fd = ::open(GameFilePath(name).c_str(), O_RDONLY);
  if (fd < 0)
    return errno;
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  content = std::move(text);
  return 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r')
      --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FatalError{path + ": " + std::strerror(error)};
}

// Writes all of content, going on after a partial write; false with errno
// set on a failure.
bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

void ReplaceFile(const std::string& path, const std::string& content) {
  std::string temporary = path + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0)
    Fail(path, errno);
  // The data must be on the disk before the rename makes it the file, or a
  // crash could leave an empty file under the old name.
  if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
  if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}
