#include "core/world.h"
#include "flight/flight.h"

void UpdateExplosions(World&) {}
