#include "core/world.h"
#include "editor/editor.h"

// Not built yet: returns at once so the main loop runs.
void RunEditor(World&) {}
