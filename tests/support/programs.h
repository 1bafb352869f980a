// Programs started side by side by a test (a host and its joiners): each in
// its own directory with its own arguments, waited for together under one
// time limit, past which whatever still runs is killed. What a program
// writes goes to files of its own, unlinked at once, so that a chatty
// program never blocks on a full pipe while the test waits for another.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ProgramLaunch {
  std::vector<std::string> args;  // args[0]: the program's path
  std::filesystem::path dir;      // where it runs; empty: the test's own
  std::vector<std::string> env;   // "NAME=value", laid over the test's
};

struct ProgramOutcome {
  int status = -1;        // its exit status; -1 when a signal ended it
  int signal = 0;         // the signal that ended it, if one did
  bool timedOut = false;  // killed at the time limit
  std::string out;
  std::string err;
  std::string error;  // why it could not be started (then nothing ran)
};

// A started program. One still running when this goes (a test that failed
// halfway) is killed with everything it started.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  const std::string& Error() const { return error_; }

 private:
  friend Program StartProgram(const ProgramLaunch& launch);
  friend std::vector<ProgramOutcome> WaitPrograms(
      std::vector<Program*> programs, int limitMs);
  void Close();

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string error_;
};

Program StartProgram(const ProgramLaunch& launch);
// Waits for every program until all have ended or `limitMs` is over; the
// ones still running then are killed. A program once waited for is done
// with: waiting for it again tells only that it was not started.
std::vector<ProgramOutcome> WaitPrograms(std::vector<Program*> programs,
                                         int limitMs);
ProgramOutcome WaitProgram(Program& program, int limitMs);
