// Deterministic runs: input scripts, recording and playback, the frame
// limit, screenshots and state dumps. The runner drives the kit through its
// afterTick hook; the game itself does not know it is there.
#pragma once

struct Options;
struct World;

// Before start-up: picks the backend, the clock (virtual or live), loads an
// input script or a recording and installs the hooks. Throws FatalError for a
// malformed script.
void RunnerSetUp(World& w, const Options& options);

// When the program ends (normally, by quit or by the frame limit): writes the
// outputs that are still due (the final state dump, a recording's end).
void RunnerFinish(World& w, const Options& options);
