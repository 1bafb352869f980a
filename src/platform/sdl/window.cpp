// The SDL2 window backend.
#include "platform/kit_internal.h"

namespace {
bool Open(std::string& error) {
  error = "the window backend is not built yet";
  return false;
}
void Close() {}
void Present() {}
void Pump() {}
double LiveTimeOfDay() { return 0; }
const Backend window{"window", Open, Close, Present, Pump, LiveTimeOfDay};
}  // namespace

const Backend& WindowBackend() { return window; }
