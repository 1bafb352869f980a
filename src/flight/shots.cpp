#include "core/world.h"
#include "flight/flight.h"

void UpdateShots(World&) {}
