#include "core/world.h"
#include "frontend/frontend.h"

// Not built yet: answers QUIT at once so the main loop runs.
int16_t RunMainMenu(World&) { return 7; }
