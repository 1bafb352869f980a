// Deterministic runs: input scripts, recording and playback, the frame
// limit, screenshots and state dumps. The runner drives the kit through its
// afterTick hook; the game itself does not know it is there.
#pragma once

#include <functional>

struct Options;
struct World;

// Before start-up: picks the backend and the clock (virtual or live), loads
// an input script or a recording and installs the hooks. Fixes the seed in
// `options` when a recording or a script decides it, so that start-up seeds
// with it. Throws FatalError (status 2) for a malformed script or options
// that exclude each other; nothing has run then.
void RunnerSetUp(World& w, Options& options);

// When the program ends (normally, by quit or by the frame limit): writes the
// outputs that are still due (the final state dump, a recording's end,
// the timedemo figures). Writes all it can, then throws FatalError (status 1)
// naming every output that could not be written and a playback that did not
// end as recorded. A playback that played no frame (refused at start-up) is
// not held to its recording, and a timedemo then gives no figures.
void RunnerFinish(World& w, const Options& options);

// The player's sound setting as the run holds it: set from the settings at
// start-up (ignored under --no-sound, which keeps sound off) and turned by F9
// during the run. `switched` is told at the end of each tick in which F9
// turned it, so that the choice is kept even if the run never ends cleanly
// (a browser tab is closed, not quit).
void SetRunnerSound(bool on);
bool RunnerSound();
void WhenRunnerSoundSwitched(std::function<void(bool on)> switched);
// The player's news setting: whether what happened in a frame (a ship
// destroyed and by whom, a torpedo lock, the shield down) is told in a line
// over the picture. On unless the settings turn it off.
void SetRunnerNews(bool on);
