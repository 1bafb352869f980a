#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <new>

#include "platform/game_dirs.h"

namespace {

constexpr const char* TempMarker = ".zorv-";
constexpr const char* TempEnd = ".tmp";
constexpr int MaxLinks = 40;
constexpr int MaxTempTries = 1000;
constexpr size_t FlushBytes = 64 * 1024;

FileResult Failure(int error) {
  return {error, std::strerror(error)};
}

// A file type that is never read or replaced, in words.
FileResult NotRegular(mode_t mode) {
  if (S_ISDIR(mode))
    return Failure(EISDIR);
  const char* what = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "a special file";
  return {EINVAL, std::string(what) + ", not a regular file"};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at; a link to a missing file gives
// that file's name, which a write then creates.
bool FollowLinks(const std::string& path, std::string& target,
                 FileResult& result) {
  target = path;
  for (int hop = 0; hop <= MaxLinks; ++hop) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return true;
    std::string link(static_cast<size_t>(st.st_size) + 256, '\0');
    const ssize_t got = ::readlink(target.c_str(), link.data(), link.size());
    if (got < 0) {
      result = Failure(errno);
      return false;
    }
    link.resize(static_cast<size_t>(got));
    target = (!link.empty() && link[0] == '/') ? link
                                               : FolderOf(target) + "/" + link;
  }
  result = Failure(ELOOP);
  return false;
}

// A file size limit (ulimit -f) would otherwise end the game with SIGXFSZ in
// the middle of a save; ignored, the write fails with EFBIG and is reported.
void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// An existing output that cannot be renamed over: opened to be written
// through, or refused.
FileResult OpenThrough(const std::string& target, mode_t mode, int& fd) {
  if (!S_ISFIFO(mode) && !S_ISCHR(mode))
    return NotRegular(mode);
  // Without O_NONBLOCK a FIFO nobody reads would block here for ever.
  fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO)
      return {ENXIO, "a FIFO that nobody reads"};
    return Failure(errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0)
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {};
}

// A new file beside target under a name no other write uses: this process's
// id and a count, skipping any name already taken.
FileResult CreateTemporary(const std::string& target, const struct stat* old,
                           std::string& temporary, int& fd) {
  static unsigned long counter = 0;
  const std::string stem = FolderOf(target) + "/" + BaseOf(target) +
                           TempMarker + std::to_string(::getpid()) + "-";
  for (int tries = 0; tries < MaxTempTries; ++tries) {
    temporary = stem + std::to_string(++counter) + TempEnd;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                old ? 0600 : 0666);
    if (fd >= 0)
      break;
    if (errno != EEXIST) {
      temporary.clear();
      return Failure(errno);
    }
  }
  if (fd < 0) {
    temporary.clear();
    return Failure(EEXIST);
  }
  if (old) {
    // The replaced file's owner (when we may set it) and permissions.
    if (::geteuid() == 0 && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not fatal: the file is ours then, with the old permissions.
    }
    ::fchmod(fd, old->st_mode & 07777);
  }
  return {};
}

// The checks before a write: where it goes and whether it may.
FileResult Prepare(const std::string& path, std::string& target,
                   struct stat& st, bool& exists) {
  FileResult result;
  if (path.empty())
    return Failure(ENOENT);
  if (!FollowLinks(path, target, result))
    return result;
  exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT)
    return Failure(errno);
  if (exists && S_ISREG(st.st_mode) &&
      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Failure(errno);  // a read-only file is not replaced
  return {};
}

void SyncFolder(const std::string& target) {
  const int dir =
      ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// "NAME.zorv-PID-N.tmp": the process id, or 0 for a name of another kind.
long TemporaryOwner(const std::string& name) {
  const size_t end = name.size() >= 4 ? name.size() - 4 : 0;
  if (end == 0 || name.compare(end, 4, TempEnd) != 0)
    return 0;
  const size_t marker = name.rfind(TempMarker, end);
  if (marker == std::string::npos || marker == 0)
    return 0;
  const std::string numbers = name.substr(
      marker + std::strlen(TempMarker), end - marker - std::strlen(TempMarker));
  const size_t dash = numbers.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == numbers.size() ||
      dash > 10 || numbers.size() - dash > 20)
    return 0;
  for (size_t i = 0; i < numbers.size(); ++i)
    if (i != dash && (numbers[i] < '0' || numbers[i] > '9'))
      return 0;
  const long long pid = std::stoll(numbers.substr(0, dash));
  return pid <= INT_MAX ? static_cast<long>(pid) : 0;
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::string& content) {
  // The player's folder (the current one) first, then an installed game's
  // own files. Non-blocking, so that opening a FIFO returns at once; what it
  // is decides whether it is read.
  const int fd = ::open(GameFilePath(path).c_str(),
                        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return Failure(errno);
  FileResult result;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    result = Failure(errno);
  } else if (!S_ISREG(st.st_mode)) {
    result = NotRegular(st.st_mode);
  } else if (st.st_size > MaxReadBytes) {
    result = {EFBIG, "too large for a file of the game"};
  } else {
    try {
      std::string text;
      text.reserve(static_cast<size_t>(st.st_size));
      char buffer[65536];
      for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
          continue;
        if (got < 0) {
          result = Failure(errno);
          break;
        }
        if (got == 0)
          break;
        if (text.size() + static_cast<size_t>(got) >
            static_cast<size_t>(MaxReadBytes)) {
          result = {EFBIG, "too large for a file of the game"};
          break;
        }
        text.append(buffer, static_cast<size_t>(got));
      }
      if (result)
        content = std::move(text);
    } catch (const std::bad_alloc&) {
      result = Failure(ENOMEM);
    }
  }
  ::close(fd);
  return result;
}

FileResult CheckOutput(const std::string& path) {
  std::string target;
  struct stat st;
  bool exists = false;
  FileResult result = Prepare(path, target, st, exists);
  if (!result)
    return result;
  if (exists && !S_ISREG(st.st_mode)) {
    // Opening a FIFO to try it would hand its reader an end of file.
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
      return NotRegular(st.st_mode);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return Failure(errno);
    return {};
  }
  const std::string folder = FolderOf(target);
  struct stat dir;
  if (::stat(folder.c_str(), &dir) != 0)
    return Failure(errno);
  if (!S_ISDIR(dir.st_mode))
    return Failure(ENOTDIR);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return Failure(errno);
  return {};
}

FileResult OutputFile::Open(const std::string& path) {
  Abandon();
  IgnoreFileSizeSignal();
  path_ = path;
  failure_ = {};
  pending_.clear();
  struct stat st;
  bool exists = false;
  FileResult result = Prepare(path, target_, st, exists);
  if (result && exists && !S_ISREG(st.st_mode))
    result = OpenThrough(target_, st.st_mode, fd_);
  else if (result)
    result = CreateTemporary(target_, exists ? &st : nullptr, temporary_, fd_);
  if (!result) {
    Abandon();
    failure_ = result;
  }
  return result;
}

bool OutputFile::Flush() {
  if (fd_ < 0 || !failure_) {
    pending_.clear();
    return false;
  }
  if (!WriteAll(fd_, pending_.data(), pending_.size())) {
    failure_ = Failure(errno);
    pending_.clear();
    return false;
  }
  pending_.clear();
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !failure_)
    return;
  try {
    pending_.append(bytes);
  } catch (const std::bad_alloc&) {
    failure_ = Failure(ENOMEM);
    return;
  }
  if (pending_.size() >= FlushBytes)
    Flush();
}

FileResult OutputFile::Commit() {
  if (fd_ < 0)
    return failure_ ? Failure(EBADF) : failure_;
  Flush();
  FileResult result = failure_;
  // The data must be on the disk before the rename makes it the file, or a
  // crash could leave an empty file under the old name.
  if (result && !temporary_.empty() && ::fsync(fd_) != 0)
    result = Failure(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (result && closed != 0)
    result = Failure(errno);
  if (result && !temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      result = Failure(errno);
    } else {
      temporary_.clear();
      SyncFolder(target_);
    }
  }
  Abandon();
  return result;
}

void OutputFile::Abandon() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
  temporary_.clear();
  pending_.clear();
}

FileResult WriteWholeFile(const std::string& path, std::string_view content) {
  OutputFile out;
  FileResult result = out.Open(path);
  if (!result)
    return result;
  out.Write(content);
  return out.Commit();
}

bool IsTemporaryName(const std::string& name) {
  return TemporaryOwner(name) > 0;
}

int RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d)
    return 0;
  int removed = 0;
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    const long owner = TemporaryOwner(name);
    if (owner <= 0 || owner == ::getpid())
      continue;
    // A live process (or one we may not signal) may still be writing it.
    if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)
      continue;
    struct stat st;
    const std::string path = prefix + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::unlink(path.c_str()) == 0)
      ++removed;
  }
  ::closedir(d);
  return removed;
}
