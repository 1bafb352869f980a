// The headless backend: no display, no devices. Input comes from the program
// (tests) or from an input script; time is virtual.
#include "platform/kit_internal.h"

namespace {
bool Open(std::string&) {
  return true;
}
void Close() {}
void Present() {}
void Pump() {}
double LiveTimeOfDay() {
  return Kit().clockStart;
}
const Backend headless{"headless", Open,          Close,  Present,
                       Pump,       LiveTimeOfDay, nullptr};
}  // namespace

const Backend& HeadlessBackend() {
  return headless;
}
