#include "runner/runner.h"

#include "core/options.h"
#include "core/world.h"
#include "platform/kit_internal.h"

void RunnerSetUp(World&, const Options& options) {
  SelectBackend(options.headless ? HeadlessBackend() : WindowBackend());
}

void RunnerFinish(World&, const Options&) {}
