// The autopilot: a pilot that flies a mission by holding the game's keys,
// reading only what a player can see on the screen: the ships in the area
// (where they are, their type and side), the cockpit's target read-outs,
// its own speed, heading and torpedoes, and the mission's objective lines.
// It guards the ships that must get away (COMPLETE) and never fires at
// them, hunts the ships that must be destroyed (DESTROY) in the order of
// their lines, and fights back at hostiles that fly at it or at what it
// guards or shoot at either. It starts no other fight and fires no shot
// whose line crosses a ship it must not hit, so that a mission that looks
// after itself is flown much as if nobody flew it.
#pragma once

#include <array>
#include <cstdint>

#include "core/world.h"

// Frames after which the pilot gives up and abandons the mission (Esc).
constexpr int PilotGivesUpAfter = 27000;  // 15 minutes

using HeldKeys = std::array<uint8_t, 128>;  // by PC scan code

// What the pilot keeps from frame to frame of one flight, by ship slot: where
// each ship was a frame ago (to see which way it goes) and which were seen
// shooting at the player or at a ship it guards. A new flight starts with a
// new one.
struct PilotMemory {
  std::array<bool, MaxShips + 1> seen{};
  std::array<float, MaxShips + 1> lastX{};
  std::array<float, MaxShips + 1> lastY{};
  std::array<bool, MaxShips + 1> shotAtUs{};
};

// The keys the pilot holds for the next frame of the mission, `frame` frames
// after it took the controls.
HeldKeys PilotKeys(const World& w, int frame, PilotMemory& memory);
