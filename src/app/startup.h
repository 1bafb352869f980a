// Start-up, the main loop that moves between the screens, and shutdown.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

struct Options;
struct World;

// Start-up in its order, with its messages on `out`. Returns false when the
// program must end (the kit or the mouse failed); the messages are printed
// and the kit is closed. The random source is seeded from the time of day
// unless the options give a seed. A missing or bad ship-shape file throws
// FatalError.
bool StartUp(World& w, const Options& options, std::ostream& out);

// The main loop: menu, mission load, editor or briefing and mission, campaign
// log; returns when the menu answers QUIT.
void MainLoop(World& w);

// Back to the text screen and the kit closed.
void ShutDown();
