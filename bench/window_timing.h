// Frame intervals and the process's CPU time, for the window programs in
// bench/: the median interval, how far the frames stray from their slot,
// and the CPU used per second of wall time.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class FrameIntervals {
 public:
  FrameIntervals()
      : start_(Clock::now()), last_(start_), cpu0_(ProcessCpuSeconds()) {}

  void Mark() {
    const auto now = Clock::now();
    ms_.push_back(
        std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

  // The first frames wait for the window to appear; they are left out.
  void Print(const char* who) const {
    std::vector<double> ms(ms_.begin() + std::min<size_t>(ms_.size(), 5),
                           ms_.end());
    if (ms.empty())
      return;
    std::sort(ms.begin(), ms.end());
    const double slot = 1000.0 / 30;
    double worst = 0;
    for (double m : ms)
      worst = std::max(worst, std::fabs(m - slot));
    const double wall = std::chrono::duration<double>(last_ - start_).count();
    const double cpu = ProcessCpuSeconds() - cpu0_;
    std::printf(
        "%s: frames %zu  interval ms median %.3f p1 %.3f p99 %.3f min %.3f max "
        "%.3f  worst off slot %.3f ms  cpu %.3f s of %.3f s wall (%.1f %%)\n",
        who, ms.size(), ms[ms.size() / 2], ms[ms.size() / 100],
        ms[ms.size() * 99 / 100], ms.front(), ms.back(), worst, cpu, wall,
        100 * cpu / wall);
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_, last_;
  double cpu0_;
  std::vector<double> ms_;
};
