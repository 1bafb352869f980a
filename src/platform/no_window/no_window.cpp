// The window backend of a build made without one (ZORV_HEADLESS_ONLY): a run
// that asks for a window is refused at start-up with the reason, as when a
// display cannot be opened, and there is nothing to play sounds on.
#include "platform/kit_internal.h"

namespace {

bool Open(std::string& error) {
  error =
      "This zorv was built without a window (ZORV_HEADLESS_ONLY); run it with "
      "--headless.";
  return false;
}

}  // namespace

const Backend& WindowBackend() {
  static const Backend noWindow = [] {
    Backend b = HeadlessBackend();
    b.name = "no window";
    b.open = Open;
    return b;
  }();
  return noWindow;
}

const AudioBackend* WindowAudio() {
  return nullptr;
}

int EndOfProgram(int status) {
  return status;
}
