// The autopilot: a pilot that flies a mission by holding the game's keys,
// reading only what a player can see on the screen: the ships in the area
// (where they are, their type and side), the cockpit's target read-outs,
// its own speed, heading and torpedoes, and the mission's objective lines.
// It guards the ships that must get away (COMPLETE), hunts the ships that
// must be destroyed (DESTROY) in the order of their lines, and fights
// whatever else is hostile, nearest first.
#pragma once

#include <array>
#include <cstdint>

struct World;

// Frames after which the pilot gives up and abandons the mission (Esc).
constexpr int PilotGivesUpAfter = 27000;  // 15 minutes

using HeldKeys = std::array<uint8_t, 128>;  // by PC scan code

// The keys the pilot holds for the next frame of the mission, `frame` frames
// after it took the controls.
HeldKeys PilotKeys(const World& w, int frame);
