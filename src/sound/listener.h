// What the player hears: once a frame, the sound module reads the world (the
// events the frame parts noted, and a few values compared with the frame
// before) and starts the sounds through the kit, placed by where things
// happened relative to the craft the view shows: the player's, or in a
// network game the ship this machine's crew member holds. It never changes a
// value the game's rules read and draws no random numbers, so a run is the same
// with sound on or off. It knows nothing of the machine: the kit plays what it
// decides.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/sounds.h"
#include "core/world.h"

// At most this many of one sound sound at once, and this many sounds start
// in one frame, so that a battle of fifty ships stays clear and never clips.
constexpr int MaxSameSound = 3;
constexpr int MaxStartsPerFrame = 6;
// How far beyond the edge of the view a ship is still heard, in screen
// pixels.
constexpr float HearingMargin = 40;

struct Listener {
  // The player's setting, which F9 turns; the kit's switch follows it.
  bool on = true;
  bool switchHeld = false;
  // False under --no-sound: no device was opened and F9 does nothing.
  bool available = true;

  uint64_t frame = 0;  // frames heard
  // The frame each voice of a sound falls silent, for MaxSameSound.
  std::array<std::array<uint64_t, MaxSameSound>, SoundCount> voiceEnds{};

  // The world as the last frame left it.
  Screen screen = Screen::StartUp;
  int16_t target = 0;  // the target of the craft the view shows
  int16_t msgTime = 0;
  std::string msgText;
  // The view's crew reports (both 0 and empty in player 1's view).
  int16_t crewMsgTime = 0;
  std::string crewMsgText;
  std::string editText;
  bool mouseHeld = false;
  // Ships that warped in out of hearing: each is heard arriving where it
  // first comes within hearing (by the same warp, or flying in, or the
  // player flying to it), unless it leaves the flight before.
  std::array<bool, MaxShips + 1> arriving{};
};

// Where a sound at (x, y) in the ships' coordinates is heard from the craft
// the view shows (core/view.h): its volume (0 when out of hearing) and its
// pan.
struct Placement {
  int volume;
  int pan;
};
Placement PlaceSound(const World& w, Sound sound, float x, float y);

// Hands the game's sound files to the kit, numbered as Sound.
void LoadSounds();
// Turns sound on or off (the setting, and the kit's switch with it).
void SetSoundSetting(Listener& l, bool on);

// One frame: F9, the frame's events and changes, the engine loop. Empties
// w.Heard, and writes nothing else of the world.
void HearFrame(World& w, Listener& l);
