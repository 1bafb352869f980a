#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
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

// A FIFO whose reader has gone raises SIGPIPE on the next write, which would
// end the game without a word. Held back for the write, the signal leaves
// EPIPE ("Broken pipe"), reported with the output's name; one raised by the
// write is taken back, one that was waiting before is left to its handler.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    waiting_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
  }
  ~PipeSignalHeld() {
    if (!held_)
      return;
    const int error = errno;  // the write's, for its message
    if (broken && !waiting_) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = error;
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  bool broken = false;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool waiting_ = false;
  bool held_ = false;
};

bool WriteAll(int fd, const char* data, size_t size) {
  PipeSignalHeld pipeSignal;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      pipeSignal.broken = errno == EPIPE;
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

// A temporary file is locked (flock) for as long as it is being written:
// that, not the process id in its name, tells a live write from one that was
// killed, also to a run in another PID namespace or of another user. A
// cleaner may have locked and removed the name between its making and the
// lock; then it is given up for the next name.
bool LockedWhileLinked(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR)
      return true;  // no locks on this file system: written unguarded
  }
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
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
    if (fd >= 0 && LockedWhileLinked(fd))
      break;
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
      continue;
    }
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

// Whether the file at path is a temporary left by a write that is over: a
// plain file that nobody holds locked. One that may not be opened is
// somebody else's and is left alone.
bool Abandoned(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat held, named;
  // The lock is kept until the file is gone, so that no writer takes it in
  // the meantime; the name must still be the file that was locked.
  bool over = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              ::lstat(path.c_str(), &named) == 0 &&
              named.st_ino == held.st_ino && named.st_dev == held.st_dev;
  over = over && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return over;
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
  // crash could leave an empty file under the old name. The temporary is
  // renamed while it is still open, and so locked: a cleaner never takes it.
  if (result && !temporary_.empty()) {
    if (::fsync(fd_) != 0 ||
        ::rename(temporary_.c_str(), target_.c_str()) != 0) {
      result = Failure(errno);
    } else {
      temporary_.clear();
      SyncFolder(target_);
    }
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (result && closed != 0)
    result = Failure(errno);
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
    if (IsTemporaryName(name) && Abandoned(prefix + name))
      ++removed;
  }
  ::closedir(d);
  return removed;
}

int RemoveStaleTemporariesBeside(const std::string& path) {
  std::string target;
  FileResult result;
  if (path.empty() || !FollowLinks(path, target, result))
    return 0;
  return RemoveStaleTemporaries(FolderOf(target));
}
