// What the kit keeps between calls, and what a backend must provide. Only
// src/platform and the runner that drives the headless backend include this.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit.h"

using Layer = std::array<uint8_t, ScreenW * ScreenH>;

struct KitInput {
  std::array<uint8_t, 128> held{};  // by PC scan code
  int mouseX = 160;
  int mouseY = 100;
  bool left = false;
  bool right = false;
};

// The rate the game counts its frames in, and the pace of every window
// frame unless FrameRateSet chose another.
constexpr int DefaultFramesPerSecond = 30;

// What the devices report, before the bindings make game input of it.
struct KitDevices {
  std::array<uint8_t, 128> keys{};  // by device scan code
  // Gamepad actions held, one bit for each FlightAction.
  uint32_t padActions = 0;
};

struct KitState {
  std::array<Layer, LayerCount> layers{};
  Palette shown{};  // the palette last passed to SetPalette
  std::array<std::array<uint8_t, 8>, 256> font{};  // row bytes, bit 7 leftmost
  const WordBank* texture = nullptr;
  int textureOffset = 0;

  KitInput input;
  KitDevices devices;
  KeyBindings bindings = DefaultKeyBindings();
  bool flightKeys = false;

  // What GfxInit and MouseDetect report; set from the command line so that
  // the start-up failures can be seen and tested.
  int gfxInitResult = 0;
  bool mousePresent = true;
  bool installed = false;  // KeyboardInstall called
  bool open = false;       // GfxInit succeeded and GfxClose not yet called
  // Why the backend could not open, when GfxInit returned -1 for it.
  std::string openError;

  // Set by FrameRateSet; a window shows frames at DefaultFramesPerSecond
  // until it is called.
  int framesPerSecond = 0;

  // Counts presents (LayerCopy to layer 0) and passes of the kit's waiting
  // loops; input scripts and recordings are stamped with it.
  uint64_t tick = 0;
  // Virtual time of day at tick 0, in seconds since midnight.
  double clockStart = 12 * 3600.0;
  bool virtualClock = true;

  // Folders read after the current one when a file is not there, in order:
  // an installed game's own files (see game_dirs.h).
  std::vector<std::string> readFallback;

  // FindFile's running search.
  std::vector<std::string> findMatches;
  size_t findNext = 0;

  // Sound: the names loaded, what started since the last tick and the
  // loop's settings, kept here whatever plays them (the headless backend
  // plays nothing but records the same).
  struct Sound {
    std::vector<std::string> names;
    bool on = true;
    std::vector<StartedSound> started;
    int loopSound = -1;
    int loopVolume = 0;
    int loopPitch = 100;
  } sound;

  std::string noticeText;  // ShowNotice
  int noticeFrames = 0;

  // Called for every DrawText with the box of the pixels the text lights,
  // before any clipping (tests that keep texts inside their panels).
  std::function<void(const std::string& text, int x, int y, int style, int left,
                     int top, int right, int bottom)>
      textDrawn;

  // Called each time the tick advances, after the frame was shown: the runner
  // applies script events, takes screenshots and dumps, and may throw
  // ProgramQuit.
  std::function<void(uint64_t tick)> afterTick;
};

KitState& Kit();
// Back to the state of a freshly started program (tests).
void KitReset();

// A backend: how frames are shown, input gathered and time told.
struct Backend {
  const char* name;
  // Called by GfxInit after the simulated checks pass; false with a reason
  // when the display cannot be opened.
  bool (*open)(std::string& error);
  void (*close)();
  // Layer 0 has changed: show it through Kit().shown, and pace to
  // Kit().framesPerSecond.
  void (*present)();
  // Read pending input into Kit().input; throws ProgramQuit when the window
  // is closed. Called once a tick, by AdvanceTick.
  void (*pump)();
  // The machine's time of day, for a live game.
  double (*liveTimeOfDay)();
  // MouseMove was called: bring the device's pointer there too (null when
  // there is no device pointer).
  void (*movePointer)(int x, int y);
};

void SelectBackend(const Backend& backend);

// What plays the sounds: SDL2_mixer beside the window, or nothing. The kit
// keeps the list of sounds and their record; the audio only makes them heard.
struct AudioBackend {
  bool (*open)(std::string& error);
  void (*close)();
  // The file's bytes, and the same as mono samples at `rate` (for the loop,
  // which is resampled as its pitch changes).
  bool (*load)(int sound, const std::vector<uint8_t>& file,
               const std::vector<int16_t>& samples, int rate,
               std::string& error);
  void (*play)(int sound, int volume, int pan);
  void (*loop)(int sound, int volume, int pitch);
};
// Null for none. Chosen before SoundLoad, which opens it.
void SelectAudio(const AudioBackend* audio);
// What plays the sounds beside the window backend of this build (SDL2_mixer
// on the desktop); null where there is none yet.
const AudioBackend* WindowAudio();
// Closes the audio device (GfxClose does this before the window goes).
void SoundClose();

// A 16-bit PCM WAV file as mono samples; false with the reason otherwise.
bool DecodeWav(const std::vector<uint8_t>& file, std::vector<int16_t>& samples,
               int& rate, std::string& error);
const Backend& HeadlessBackend();
// The headless backend kept to the frame rate, as a window is (--paced).
const Backend& PacedHeadlessBackend();
const Backend& WindowBackend();
// Sleeps until the frame's deadline `next` (none yet: now) and sets the
// next one; the thread wakes once, on time. A stall of more than a few
// frames starts the schedule afresh rather than rushing the frames missed.
void PaceFrame(std::chrono::steady_clock::time_point& next);

// The program is over with `status`, which main returns. In a page main
// returns into whichever browser event woke it last, which need not end
// the run, so there the run ends here with its status; elsewhere the status
// is only handed back.
int EndOfProgram(int status);

// Advances the tick by one (a present or a pass of a waiting loop), reads the
// devices (backend pump) and calls the afterTick hook.
void AdvanceTick();

// Layer 0 as a window shows it: 0xAARRGGBB pixels through the palette,
// ScreenW x ScreenH of them row by row.
void LayerToPixels(const Layer& layer, const Palette& palette,
                   uint32_t* pixels);
// The screen as shown in a letterbox of shownW x shownH pixels: blown up by
// whole numbers with hard edges, then smoothed the rest of the way, so that
// every line is as high as the next and the pixels stay sharp. The pixels
// written are w x h, the letterbox's size or, along an axis that holds the
// screen a whole number of times, the screen's (the rest is left to the
// window's copy). The taps say which pixels meet at each place and are
// worked out once for a size.
struct ScaleTap {
  int a = 0, b = 0;  // source pixels
  int weight = 0;    // of b, in 256ths; 0 copies a
};
struct ScaleTaps {
  std::vector<ScaleTap> columns, rows;
  std::vector<uint32_t> lines;  // the source lines scaled across
};
ScaleTaps MakeScaleTaps(int shownW, int shownH, int w, int h);
// Writes the letterbox's pixels, made from the screen's 320 x 200 pixels
// (as LayerToPixels gives them), into rows of `pitch` bytes.
void ScalePixels(const uint32_t* pixels, ScaleTaps& taps, void* out, int pitch);

// Where the 320 x 200 picture is shown in an output of the given size: the
// largest centred rectangle of 4:3 (200 lines stretched to fill 240).
struct ViewRect {
  int x, y, w, h;
};
ViewRect LetterboxRect(int outputW, int outputH);
// The kit's pointer position for a point of the output; points in the
// borders around the picture give the nearest edge.
void PointerFromOutput(const ViewRect& view, double x, double y, int& px,
                       int& py);

// Draws the notice of ShowNotice, if one is due, over pixels made by
// LayerToPixels, and counts down its frames.
void DrawNotice(uint32_t* pixels);

// Makes the game's key state (input.held) from the devices: every key as
// itself, except in a mission, where the action keys come from the bindings.
// A backend that reads devices calls it once it has read them.
void ApplyKeyBindings();

// What a pad's left stick presses, from -32767 to 32767 each way: pushed
// past about a quarter of its travel it turns or changes speed, as the d-pad
// does. Every backend's pads read their sticks through this.
uint32_t StickActions(int x, int y);

// The character a key gives, as KeyTyped returns it (empty when it has none).
std::string KeyCharacter(int scanCode, bool shifted);

// Seconds on a steady clock, for measuring how long a run took (timedemo);
// never part of the game's time.
inline double MonotonicSeconds() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
