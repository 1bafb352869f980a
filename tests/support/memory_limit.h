// Runs a piece of a test in a child process that may use only a little more
// memory than it has, so that a reader that runs out of memory shows it
// (std::bad_alloc ends the child with SIGABRT) without troubling the suite.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

// AddressSanitizer reserves far more address space than a limit allows.
#if defined(__SANITIZE_ADDRESS__)
#define ZORV_ADDRESS_LIMIT_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_ADDRESS_LIMIT_WORKS 0
#endif
#endif
#ifndef ZORV_ADDRESS_LIMIT_WORKS
#define ZORV_ADDRESS_LIMIT_WORKS 1
#endif

// What the child ended with: "exit N", or "signal 6" when an exception
// escaped the body.
inline std::string WithLittleMemory(size_t extraBytes,
                                    const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max =
        pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + extraBytes;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
      ::_exit(120);
    // An exception that escapes ends the child as it would end the game.
    int code = 0;
    try {
      code = body();
    } catch (...) {
      std::abort();
    }
    ::_exit(code);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child)
    return "no child";
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

// A file of that many bytes, each the same.
inline void WriteRepeated(const std::string& path, size_t bytes, char c) {
  std::ofstream out(path, std::ios::binary);
  const std::string block(1 << 20, c);
  for (size_t left = bytes; left > 0;) {
    const size_t n = left < block.size() ? left : block.size();
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}
