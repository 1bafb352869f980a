// The headless backend: no display, no devices. Input comes from the program
// (tests) or from an input script; time is virtual.
#include <chrono>
#include <thread>

#include "platform/kit_internal.h"

namespace {
bool Open(std::string&) {
  return true;
}
void Close() {}
void Present() {}
void Pump() {}
// Returns the fixed start time, so through this call the clock stands still however long the run
// lasts.
double LiveTimeOfDay() {
  return Kit().clockStart;
}
const Backend headless{"headless", Open,          Close,  Present,
                       Pump,       LiveTimeOfDay, nullptr};

// Kept between presents, and not reset by Close; the zero value means no frame has been paced yet.
std::chrono::steady_clock::time_point nextFrame{};
void PacedPresent() {
  PaceFrame(nextFrame);
}
const Backend paced{"headless", Open,          Close,  PacedPresent,
                    Pump,       LiveTimeOfDay, nullptr};
}  // namespace

const Backend& HeadlessBackend() {
  return headless;
}

const Backend& PacedHeadlessBackend() {
  return paced;
}

void PaceFrame(std::chrono::steady_clock::time_point& next) {
  // The rate is 0 until FrameRateSet is called, and the fallback also keeps the division below
  // from dividing by zero.
  const int fps = Kit().framesPerSecond > 0 ? Kit().framesPerSecond
                                            : DefaultFramesPerSecond;
  const auto period = std::chrono::nanoseconds(1000000000 / fps);
  const auto now = std::chrono::steady_clock::now();
  // At 30 frames a second the period is 33333333 ns, so a deadline missed by over 133 ms restarts
  // from now; a smaller delay keeps the schedule, and the sleep returns at once until it has
  // caught up.
  if (next == std::chrono::steady_clock::time_point{} ||
      now > next + 4 * period)
    next = now;
  std::this_thread::sleep_until(next);
  // Counted from the deadline, not from the moment of waking, so late wake-ups do not add up.
  next += period;
}
