// Input scripts and recordings: a text file of input events, one a line,
// each stamped with the tick from which it is in force. A recording is the
// same format with leading directives (seed, start clock, the mission flown)
// and digests of the world every so many ticks, so that a replay can tell where
// it drifted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit_internal.h"
#include "runner/state_dump.h"

// Crew and Seat are the other players of a network game, as the host's
// recording holds them: Crew the FlightAction bits player `code` holds from
// the tick on, Seat the crew taken into the mission (`code` players, `down`
// versus, `x` the allegiance asked for).
enum class EventKind : uint8_t { Key, Mouse, Button, Quit, Crew, Seat };

struct ScriptEvent {
  uint64_t tick = 0;
  EventKind kind = EventKind::Quit;
  int code = 0;  // Key: scan code; Button: 0 left, 1 right; Crew, Seat
  bool down = false;
  int x = 0;  // Mouse; Crew's keys; Seat's allegiance
  int y = 0;
};

// A digest line: the world as the recording saw it at that tick.
struct ScriptDigest {
  uint64_t tick = 0;
  WorldDigest digest;
  bool hasSlots = false;
};

struct Script {
  std::optional<uint32_t> seed;
  std::optional<double> clock;        // seconds since midnight
  std::optional<std::string> fly;     // the mission flown on its own
  std::vector<ScriptEvent> events;    // in tick order
  std::vector<ScriptDigest> digests;  // in tick order
  std::optional<ScriptDigest> end;    // the world when the recording ended
};

// Reads a script; a malformed line throws FatalError{"NAME:LINE: reason", 2}.
Script ParseScript(const std::string& text, const std::string& name);
// Reads the file; a file that cannot be read throws FatalError as well.
Script LoadScript(const std::string& file);

// Puts one event into force. Returns false for Quit (nothing to apply).
// Crew and Seat events change the world, not the input: the runner puts
// them into force itself.
bool ApplyEvent(const ScriptEvent& event, KitInput& input);

// The events that turn `before` into `after`, stamped `tick`, in a fixed
// order: keys by scan code, then the mouse, then the buttons.
std::vector<ScriptEvent> InputChanges(const KitInput& before,
                                      const KitInput& after, uint64_t tick);

// One line of the format, without the line end.
std::string FormatEvent(const ScriptEvent& event);
std::string FormatDigest(const ScriptDigest& digest, bool end);
std::string FormatClock(double seconds);  // HH:MM:SS, whole seconds
