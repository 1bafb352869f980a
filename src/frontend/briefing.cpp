#include "core/world.h"
#include "frontend/frontend.h"

// Not built yet: answers BACK at once so the main loop runs.
int16_t RunBriefing(World&) { return 4; }
