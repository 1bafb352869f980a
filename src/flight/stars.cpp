#include "core/world.h"
#include "flight/flight.h"

void UpdateStars(World&) {}
