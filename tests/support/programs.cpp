#include "support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;  // NOLINT: the C library's, for the child

namespace {

// An unlinked file to take a stream: nothing is left behind, and the
// program can write any amount without waiting for a reader.
int CaptureFile(std::string& error) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zorv-program-XXXXXX").string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot make a file for the program's output: " +
            std::string(std::strerror(errno));
    return -1;
  }
  ::unlink(pattern.c_str());
  return fd;
}

std::string Contents(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

// The test's environment with `extra` laid over it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  auto name = [](const std::string& entry) {
    return entry.substr(0, entry.find('='));
  };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || name(x) == name(entry);
    if (!replaced)
      env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  p.reserve(texts.size() + 1);
  for (std::string& t : texts)
    p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Between fork and exec a child of a threaded program may make only the
// calls that are safe in a signal handler: all this child does.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv,
                                char* const* envp, const char* dir, int out,
                                int err, int report) {
  ::setpgid(0, 0);
  // What failed, for the parent's message: 1 the directory, 2 the rest.
  int told[2] = {0, 0};
  const int none = ::open("/dev/null", O_RDONLY);
  if (dir && ::chdir(dir) != 0)
    told[0] = 1;
  else if (none < 0 || ::dup2(none, 0) < 0 || ::dup2(out, 1) < 0 ||
           ::dup2(err, 2) < 0 || ::execve(path, argv, envp) < 0)
    told[0] = 2;
  told[1] = errno;
  (void)!::write(report, told, sizeof told);
  ::_exit(127);
}

// Whether the program has ended, leaving it to be reaped, so that its
// process group cannot yet be taken by another.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info,
                  WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

}  // namespace

Program::~Program() {
  Close();
}

Program::Program(Program&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)),
      error_(std::move(other.error_)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    Close();
    pid_ = std::exchange(other.pid_, -1);
    out_ = std::exchange(other.out_, -1);
    err_ = std::exchange(other.err_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

void Program::Close() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  for (int* fd : {&out_, &err_})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

Program StartProgram(const ProgramLaunch& launch) {
  Program p;
  if (launch.args.empty()) {
    p.error_ = "no program to start";
    return p;
  }
  p.out_ = CaptureFile(p.error_);
  p.err_ = CaptureFile(p.error_);
  int report[2] = {-1, -1};
  if (p.out_ < 0 || p.err_ < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    if (p.error_.empty())
      p.error_ = std::string("pipe: ") + std::strerror(errno);
    return p;
  }
  std::vector<std::string> args = launch.args;
  std::vector<std::string> env = Environment(launch.env);
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  const std::string dir = launch.dir.string();
  const pid_t pid = ::fork();
  if (pid == 0)
    BecomeProgram(args[0].c_str(), argv.data(), envp.data(),
                  dir.empty() ? nullptr : dir.c_str(), p.out_, p.err_,
                  report[1]);
  ::close(report[1]);
  if (pid < 0) {
    p.error_ = std::string("fork: ") + std::strerror(errno);
    ::close(report[0]);
    return p;
  }
  // Set here as well as in the child, so that the group is there before
  // anything may need to kill it.
  ::setpgid(pid, pid);
  int told[2] = {0, 0};
  const ssize_t got = ::read(report[0], told, sizeof told);
  ::close(report[0]);
  if (got > 0) {
    ::waitpid(pid, nullptr, 0);
    p.error_ = "cannot start " + args[0] +
               (told[0] == 1 ? " in " + dir : std::string()) + ": " +
               std::strerror(told[1]);
    return p;
  }
  p.pid_ = pid;
  return p;
}

std::vector<ProgramOutcome> WaitPrograms(std::vector<Program*> programs,
                                         int limitMs) {
  std::vector<ProgramOutcome> outcomes(programs.size());
  std::vector<bool> done(programs.size(), false);
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    bool running = false;
    const bool late = std::chrono::steady_clock::now() >= end;
    for (size_t i = 0; i < programs.size(); ++i) {
      Program& p = *programs[i];
      ProgramOutcome& o = outcomes[i];
      if (done[i])
        continue;
      done[i] = true;
      if (!p.Started()) {
        o.error = p.Error().empty() ? "not started" : p.Error();
        continue;
      }
      const bool ended = HasEnded(p.pid_);
      if (!ended && !late) {
        running = true;
        done[i] = false;
        continue;
      }
      o.timedOut = !ended;
      // Whatever the program left running in its group goes with it.
      ::kill(-p.pid_, SIGKILL);
      int status = 0;
      ::waitpid(p.pid_, &status, 0);
      p.pid_ = -1;
      if (WIFEXITED(status))
        o.status = WEXITSTATUS(status);
      else if (WIFSIGNALED(status))
        o.signal = WTERMSIG(status);
      o.out = Contents(p.out_);
      o.err = Contents(p.err_);
      p.Close();
    }
    if (!running)
      return outcomes;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ProgramOutcome WaitProgram(Program& program, int limitMs) {
  return WaitPrograms({&program}, limitMs).front();
}
