// The SDL2 window backend: shows layer 0 in a resizable window (F11 for
// full screen), reads the keyboard and mouse once a tick, paces the frames
// and tells the machine's time of day. The only file that includes SDL.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/kit_internal.h"

namespace {

using PaceClock = std::chrono::steady_clock;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Layer 0 at the letterbox's size, shownW x shownH.
  SDL_Texture* screen = nullptr;
  int shownW = 0, shownH = 0;
  ScaleTaps taps;
  // Layer 0 through the palette, with the window's notice over it, and
  // what the texture was made from, when `uploaded`.
  std::array<uint32_t, ScreenW * ScreenH> pixels{}, uploadedPixels{};
  bool uploaded = false;
  ViewRect view{0, 0, ScreenW, ScreenH};
  bool fullScreen = false;
  PaceClock::time_point nextFrame{};      // when the next frame is due
  std::vector<SDL_GameController*> pads;  // every one plugged in
};
Window win;

struct PadButton {
  SDL_GameControllerButton button;
  FlightAction action;
};
constexpr PadButton PadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, FlightAction::Faster},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, FlightAction::Slower},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, FlightAction::TurnLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, FlightAction::TurnRight},
    {SDL_CONTROLLER_BUTTON_A, FlightAction::Bolt},
    {SDL_CONTROLLER_BUTTON_B, FlightAction::Torpedo},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, FlightAction::PreviousTarget},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, FlightAction::NextTarget},
    {SDL_CONTROLLER_BUTTON_Y, FlightAction::StatusReport},
    {SDL_CONTROLLER_BUTTON_START, FlightAction::Pause},
    {SDL_CONTROLLER_BUTTON_BACK, FlightAction::Abandon},
};

// The actions held on every pad plugged in, the left stick doubling the
// d-pad.
uint32_t PadActions() {
  uint32_t actions = 0;
  for (SDL_GameController* pad : win.pads) {
    for (const PadButton& b : PadButtons)
      if (SDL_GameControllerGetButton(pad, b.button))
        actions |= ActionBit(b.action);
    actions |=
        StickActions(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                     SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
  }
  return actions;
}

void PadAdded(int deviceIndex) {
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    const SDL_JoystickID id =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (SDL_GameController* open : win.pads)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
        SDL_GameControllerClose(pad);  // already open (a repeated event)
        return;
      }
    win.pads.push_back(pad);
  }
}

void PadRemoved(SDL_JoystickID id) {
  for (auto it = win.pads.begin(); it != win.pads.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
      SDL_GameControllerClose(*it);
      win.pads.erase(it);
      return;
    }
  }
}

// PC scan codes of the SDL keys the kit knows (both Ctrls and both Alts are
// one key to it; the keypad digits are the cursor keys, as on a PC).
struct KeyMap {
  SDL_Scancode sdl;
  int pc;
};
constexpr KeyMap KeyMaps[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSBACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_PAUSE, PauseKeyCode},
};

int PcScanCode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
    return 59 + (s - SDL_SCANCODE_F1);
  for (const KeyMap& k : KeyMaps)
    if (k.sdl == s)
      return k.pc;
  return 0;
}

void DestroyAll() {
  for (SDL_GameController* pad : win.pads)
    SDL_GameControllerClose(pad);
  if (win.screen)
    SDL_DestroyTexture(win.screen);
  if (win.renderer)
    SDL_DestroyRenderer(win.renderer);
  if (win.window)
    SDL_DestroyWindow(win.window);
  win = Window{};
  SDL_Quit();
}

// SDL's drivers that show nothing on any screen. Left to itself SDL falls
// back to one of them when no display can be reached, and the game would run
// on in a window nobody sees; they serve only when asked for by name
// (SDL_VIDEODRIVER), as the tests do.
bool Invisible(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, name) == 0)
      return true;
  return false;
}

// Starts SDL's video on the first driver that reaches a real display; false
// with every driver's reason when none does.
bool StartVideo(std::string& error) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != '\0') {
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
      return true;
    error = std::string("cannot start the display: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    const char* driver = name.c_str();
    if (Invisible(driver))
      continue;
    std::string reason;
    // Without a runtime folder there is no Wayland socket to find, and the
    // Wayland library would print its own complaint into the start-up line.
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (SDL_strcasecmp(driver, "wayland") == 0 &&
        (runtime == nullptr || runtime[0] == '\0')) {
      reason = "wayland not available (XDG_RUNTIME_DIR is not set)";
    } else {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
      reason = SDL_GetError();
      const char* display = SDL_getenv("DISPLAY");
      if (SDL_strcasecmp(driver, "x11") == 0 &&
          (display == nullptr || display[0] == '\0'))
        reason += " (DISPLAY is not set)";
    }
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  error = "cannot open a window: " +
          (reasons.empty() ? std::string("no video driver") : reasons);
  SDL_Quit();
  return false;
}

bool Open(std::string& error) {
  if (!StartVideo(error))
    return false;
  win.window = SDL_CreateWindow(
      "zorv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (win.window)
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
  if (win.window && !win.renderer)
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!win.renderer) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    DestroyAll();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  // Without gamepad support the game still plays from the keyboard; pads
  // plugged in already arrive as device-added events.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return true;
}

void Close() {
  if (win.window)
    DestroyAll();
}

// The picture is scaled to the letterbox here, in one pass over its pixels,
// and the renderer's one copy only repeats pixels: a renderer that works in
// software does no more than it must to fill the window.
void Draw() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(win.renderer, &outW, &outH);
  win.view = LetterboxRect(outW, outH);
  if (win.view.w != win.shownW || win.view.h != win.shownH || !win.screen) {
    if (win.screen)
      SDL_DestroyTexture(win.screen);
    // Along an axis the letterbox holds a whole number of times, the
    // renderer's copy blows the picture up by itself, with hard edges.
    const int w = win.view.w % ScreenW == 0 ? ScreenW : win.view.w;
    const int h = win.view.h % ScreenH == 0 ? ScreenH : win.view.h;
    win.screen = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!win.screen)
      return;  // nothing to show this frame; the next one tries again
    SDL_SetTextureScaleMode(win.screen, SDL_ScaleModeNearest);
    win.taps = MakeScaleTaps(win.view.w, win.view.h, w, h);
    win.uploaded = false;
    win.shownW = win.view.w;
    win.shownH = win.view.h;
  }
  // A screen that waits for input shows the same picture frame after frame;
  // only a changed one is scaled and sent again.
  if (!win.uploaded || win.pixels != win.uploadedPixels) {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(win.screen, nullptr, &texels, &pitch) != 0)
      return;
    ScalePixels(win.pixels.data(), win.taps, texels, pitch);
    SDL_UnlockTexture(win.screen);
    win.uploadedPixels = win.pixels;
    win.uploaded = true;
  }
  const SDL_Rect to{win.view.x, win.view.y, win.view.w, win.view.h};
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_RenderCopy(win.renderer, win.screen, nullptr, &to);
  SDL_RenderPresent(win.renderer);
}

void Present() {
  if (!win.window)
    return;
  LayerToPixels(Kit().layers[0], Kit().shown, win.pixels.data());
  DrawNotice(win.pixels.data());
  Draw();
  PaceFrame(win.nextFrame);
}

// Mouse positions come in window units; the letterbox is in output pixels,
// which differ on a high-density display.
void PointerTo(int windowX, int windowY) {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(win.window, &winW, &winH);
  SDL_GetRendererOutputSize(win.renderer, &outW, &outH);
  const double sx = static_cast<double>(outW) / std::max(winW, 1);
  const double sy = static_cast<double>(outH) / std::max(winH, 1);
  PointerFromOutput(win.view, (windowX + 0.5) * sx, (windowY + 0.5) * sy,
                    Kit().input.mouseX, Kit().input.mouseY);
}

void ToggleFullScreen() {
  win.fullScreen = !win.fullScreen;
  SDL_SetWindowFullscreen(win.window,
                          win.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Pump() {
  if (!win.window)
    return;
  KitInput& input = Kit().input;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        throw ProgramQuit{};
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
          ToggleFullScreen();
        if (const int code = PcScanCode(e.key.keysym.scancode))
          Kit().devices.keys[code] = down ? 1 : 0;
        break;
      }
      case SDL_MOUSEMOTION:
        PointerTo(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        PointerTo(e.button.x, e.button.y);
        if (e.button.button == SDL_BUTTON_LEFT)
          input.left = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT)
          input.right = e.type == SDL_MOUSEBUTTONDOWN;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Releases would be lost with the focus; nothing stays held.
          Kit().devices.keys.fill(0);
          input.left = input.right = false;
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          // A quick move out of the window stops short of its edge; the
          // pointer's real place, clamped, puts the kit's at the edge.
          int gx = 0, gy = 0, wx = 0, wy = 0;
          SDL_GetGlobalMouseState(&gx, &gy);
          SDL_GetWindowPosition(win.window, &wx, &wy);
          PointerTo(gx - wx, gy - wy);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        PadAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        PadRemoved(e.cdevice.which);
        break;
      default:
        break;
    }
  }
  Kit().devices.padActions = PadActions();
  ApplyKeyBindings();
}

void MovePointer(int x, int y) {
  if (!win.window || SDL_GetMouseFocus() != win.window)
    return;
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(win.window, &winW, &winH);
  SDL_GetRendererOutputSize(win.renderer, &outW, &outH);
  const double ox = win.view.x + (x + 0.5) * win.view.w / ScreenW;
  const double oy = win.view.y + (y + 0.5) * win.view.h / ScreenH;
  SDL_WarpMouseInWindow(win.window,
                        static_cast<int>(ox * winW / std::max(outW, 1)),
                        static_cast<int>(oy * winH / std::max(outH, 1)));
}

double LiveTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now.time_since_epoch()).count() -
      static_cast<double>(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::clamp(fraction, 0.0, 0.999999);
}

const Backend window{"window", Open,          Close,      Present,
                     Pump,     LiveTimeOfDay, MovePointer};

}  // namespace

const Backend& WindowBackend() {
  return window;
}

int EndOfProgram(int status) {
  return status;
}
