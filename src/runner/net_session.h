// Network play as the runner drives it: the handshake, the lobby, the start
// of a mission and the lockstep of its frames. A tick of a mission runs only
// once every player's keys for it are known; the host gathers them and hands
// every player the same row, so every machine steps the same world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit_internal.h"

struct MissionPause;
struct Options;
struct World;

// The FlightAction bits held in `input`, and `input` with the action keys
// made to hold `keys` (every other key is left as it is).
uint16_t ActionKeys(const KitInput& input);
void HoldActionKeys(KitInput& input, uint16_t keys);

// True from a successful NetSetUp to NetFinish.
bool NetActive();

// What a Hello says of the game's data files: two games whose hashes differ
// are refused at the handshake.
uint64_t GameDataHash();

// --host: listens (a headless host checks first that its --fly mission has
// a craft for every player). --join: connects and is taken by the host.
// Throws FatalError with the reason (status 2 for what the command line
// asked, 1 for what the network answered); nothing is left open then.
void NetSetUp(World& w, const Options& options);

// What a tick of a network game does, called by the runner once the local
// input for the frames to come is made (devices, a script, the pilot).
struct NetTickIo {
  KitInput* input = nullptr;  // in: the local input; out: player 1's
  // The frame just shown used this input (its pause key is the mission
  // loop's).
  const KitInput* shown = nullptr;
  std::vector<std::string>* record = nullptr;  // lines for a recording
  // Called about every 30 ms while the tick waits for a player: a window
  // shows the picture again (with the notice) and stays responsive.
  std::function<void()> waiting;
};
// Outside a mission: the lobby. Inside: the lockstep. The world's crew
// keys are set for the frames to come. Throws FatalError when the game
// ends for this player (the host gone, the worlds out of step).
void NetTick(World& w, uint64_t tick, NetTickIo& io);

// A joiner between missions: waits for the host to start one and sets the
// world, the tick and the clock to the host's, ready for ResumeMission.
// False when the host has ended the game.
bool AwaitHostsMission(World& w, MissionPause& pause);

// Tells the others this player is going and closes the link; returns the
// line of figures a run prints at its end (empty when there was no game).
std::string NetFinish();
