// The game kit: layers, drawing, text, pictures, palette, keyboard, mouse,
// files and the frame timer. Game code talks to the machine only through
// these operations, under the kit's own names and argument orders.
//
// Two backends implement the parts that touch the machine (presenting layer
// 0, input, time): an SDL2 window and a headless one that keeps everything in
// memory. The drawing operations are shared by both and work on the layers
// below. Nothing here includes SDL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int ScreenW = 320;
constexpr int ScreenH = 200;
constexpr int LayerCount = 5;  // 0 is the screen, 1..4 are off-screen

// A bank of 16-bit words holding picture records: word 0 is width x 8,
// word 1 the height, then width x height colour bytes row by row, two bytes
// to a word (low byte first).
using WordBank = std::vector<uint16_t>;

// 256 colours of red, green, blue, 8 bits each.
using Palette = std::array<uint8_t, 768>;

// Thrown by the kit when the program must end: the window was closed, an
// input script said quit, or the frame limit was reached. main() catches it,
// writes its outputs and exits cleanly.
struct ProgramQuit {};

// ---- start-up and shutdown ------------------------------------------------
// 0 ready; 1 no 386; 2 no expanded memory manager; 3 not enough memory.
// -1 when the display could not be opened; GfxInitError() then says why.
// A second GfxInit closes the display the first one opened.
int GfxInit(int layers, int soundSlots);
std::string GfxInitError();
void GfxClose();

// ---- layers ----------------------------------------------------------------
void LayerClear(int layer);
// Copying to layer 0 shows a frame: the backend presents it, paces it and
// counts it as one tick.
void LayerCopy(int source, int destination);

// ---- pictures, palette, font ----------------------------------------------
// 0 when loaded; non-zero (and nothing changed) otherwise.
int LoadImage(int layer, const std::string& file, Palette& palette);
void SetPalette(const Palette& palette);
// 0 when loaded; non-zero (and the old font kept) otherwise.
int LoadFont(const std::string& file);

// ---- sprites ---------------------------------------------------------------
void SpriteGrab(int layer, int x1, int y1, int x2, int y2, WordBank& bank,
                int offset);
// Turns clockwise by angle x 360 / 256 degrees about the centre of a box of
// the picture's size at (x, y), scaled by zoom percent, confined to the box;
// colour 0 is transparent.
void SpriteRotDraw(int layer, int x, int y, const WordBank& bank, int offset,
                   int angle, int zoom);

// ---- drawing, all clipped to the layer ------------------------------------
void DrawPixel(int layer, int x, int y, int colour);
void DrawLine(int layer, int x1, int y1, int x2, int y2, int colour);
void DrawBox(int layer, int x1, int y1, int x2, int y2, int colour);  // filled
void DrawEllipse(int layer, int x, int y, int rx, int ry,
                 int colour);  // outline
void DrawShadedTri(int layer, int x1, int y1, int c1, int x2, int y2, int c2,
                   int x3, int y3, int c3);

// ---- text -------------------------------------------------------------------
constexpr int TextTextured = 32;
constexpr int TextTexturedItalic = 36;
constexpr int TextPlain = 255;
void DrawText(int layer, const std::string& text, int x, int y, int colour,
              int style);
void SetTextTexture(const WordBank& bank, int offset);
// How far DrawText moves on after each glyph: a blank column after the
// rightmost column that any glyph of the loaded font lights, at most 8. The
// game's font is four columns wide, so a character takes 5 pixels.
int GlyphAdvance();
// How far a text reaches to the right of its x.
int TextWidth(const std::string& text);

// ---- keyboard ---------------------------------------------------------------
// Input is read from the devices once a tick (at each present and each pass of
// a waiting loop), so that it stays the same for the whole of a frame and a
// recording replays exactly.
void KeyboardInstall();
int KeyDown(int scanCode);  // non-zero while held
// If a key other than Shift is held: waits for its release and returns its
// character (empty when it has none). Otherwise an empty text at once.
std::string KeyTyped();

// ---- flight actions --------------------------------------------------------
// In a mission the keyboard and a gamepad are read as actions: each action
// stands for the scan codes the game reads for it (bolt is Alt, 56; the
// status report is Left Shift with R, 42 and 19; pause is P, 25), and the
// player's bindings say which keys of the device press it. The translation
// happens where the devices are read, before input is recorded, so a
// recording holds the game's own scan codes and replays the same under any
// bindings.
enum class FlightAction {
  Faster,
  Slower,
  TurnLeft,
  TurnRight,
  Bolt,
  Torpedo,
  PreviousTarget,
  NextTarget,
  StatusReport,
  Pause,
  Abandon,
};
constexpr int FlightActionCount = 11;
// The bit of an action in a mask of actions held: a pad's actions, and the
// keys a crew member of a network game holds (World::CrewKeys).
constexpr uint32_t ActionBit(FlightAction a) {
  return 1u << static_cast<int>(a);
}
// Device scan codes: the PC codes above, plus the Pause key, which has no
// one-byte code of its own on a PC.
constexpr int PauseKeyCode = 119;
// Keys held together; a binding is any of several chords.
using KeyChord = std::vector<int>;
using KeyBindings = std::array<std::vector<KeyChord>, FlightActionCount>;
// The keys of the help page, with keypad minus and plus beside minus and
// equals, and P or Pause to pause.
KeyBindings DefaultKeyBindings();
void SetKeyBindings(const KeyBindings& bindings);
// The scan codes the game reads for an action.
const std::vector<int>& ActionScanCodes(FlightAction action);
// On while a mission runs: device keys reach the game through the bindings.
// Off (the menus, the editor, typing) every key is itself.
void FlightKeys(bool on);

// ---- mouse ------------------------------------------------------------------
int MouseDetect();  // -1 when a mouse is present
int MouseX();
int MouseY();
int MouseLeft();
int MouseRight();
void MouseMove(int x, int y);

// ---- files and timer --------------------------------------------------------
// A non-empty mask starts a search of the current directory; an empty one
// returns the next match; an empty result means no more. Names match the mask
// without regard to case.
std::string FindFile(const std::string& mask, int attribute);
void FrameRateSet(int framesPerSecond);

// One pass of a waiting loop (the wait for a click over the help picture):
// reads the input anew, counts a tick and, in a window, waits for the next
// frame. Game code waits only through the kit.
void KitWait();

// The time of day in seconds since midnight, with its fraction: the machine's
// clock in a live game, a virtual one that advances 1/30 s a frame otherwise.
double TimeOfDay();

// ---- sound ------------------------------------------------------------------
// Sounds are 16-bit PCM WAV files of the current directory, known by their
// number in the list given to SoundLoad and by their name. A file that is
// missing or broken, or a machine with no audio device, leaves those sounds
// silent (one line on standard error says why); nothing else changes.
// Volume runs 0..100, pan from -100 (left) through 0 to 100 (right).
void SoundLoad(const std::vector<std::string>& names);  // NAME.WAV each
int SoundNumber(const std::string& name);  // -1 for a name not loaded
std::string SoundName(int sound);
void PlaySound(int sound, int volume, int pan);
void PlaySound(const std::string& name, int volume, int pan);
// The one looping voice: a sound at a volume and a pitch in percent of the
// recorded one, changed smoothly while it runs; volume 0 stops it.
void LoopSound(int sound, int volume, int pitch);
// With sound off nothing starts and the loop falls silent.
void SoundSwitch(bool on);
bool SoundOn();

struct StartedSound {
  int sound;
  int volume;
  int pan;
};
// The sounds started since the tick last advanced: what the last frame was
// heard to do.
const std::vector<StartedSound>& SoundsStarted();

// A short line shown over the picture in a window for a number of frames,
// in the kit's font. It is never drawn into layer 0, so screenshots and the
// game's own screens do not see it; headless it is not shown at all.
void ShowNotice(const std::string& text, int frames);
