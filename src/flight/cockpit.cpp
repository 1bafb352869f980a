#include "core/world.h"
#include "flight/flight.h"

void DrawCockpit(World&) {}
