#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit.h"

float FoldedClock() { return 0; }
void MissionFrame(World&) {}
void RunMission(World& w) { w.MissionOutcome = 2; }
