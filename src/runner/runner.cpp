#include "runner/runner.h"

#include "core/options.h"
#include "core/world.h"
#include "platform/kit_internal.h"

void RunnerSetUp(World&, const Options& options) {
  SelectBackend(options.headless ? HeadlessBackend() : WindowBackend());
  // The frame limit alone, until scripts and recordings come: the menu now
  // runs until it is clicked, so a headless run must be stopped from here.
  if (options.frames >= 0) {
    const auto limit = static_cast<uint64_t>(options.frames);
    Kit().afterTick = [limit](uint64_t tick) {
      if (tick >= limit)
        throw ProgramQuit{};
    };
  }
}

void RunnerFinish(World&, const Options&) {}
