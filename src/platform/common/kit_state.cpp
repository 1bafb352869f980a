#include <algorithm>

#include "platform/kit_internal.h"

namespace {
KitState state;
const Backend* backend = nullptr;
// How to close the display that is open: by the backend that opened it,
// even if another has been selected since (a backend may be a runner's
// wrapper that no longer exists).
void (*closeOpened)() = nullptr;

void CloseOpened() {
  if (state.open && closeOpened)
    closeOpened();
  state.open = false;
  closeOpened = nullptr;
}
}  // namespace

KitState& Kit() {
  return state;
}

void KitReset() {
  SelectAudio(nullptr);  // closes the audio device first
  CloseOpened();
  state = KitState{};
  backend = nullptr;
}

void SelectBackend(const Backend& b) {
  backend = &b;
}

static const Backend& Current() {
  return backend ? *backend : HeadlessBackend();
}

void AdvanceTick() {
  ++state.tick;
  state.sound.started.clear();
  Current().pump();
  if (state.afterTick)
    state.afterTick(state.tick);
}

int GfxInit(int, int) {
  // A second start closes the first display: opening over it would leave a
  // window nobody can close.
  CloseOpened();
  if (state.gfxInitResult != 0)
    return state.gfxInitResult;
  if (!Current().open(state.openError))
    return -1;
  state.open = true;
  closeOpened = Current().close;
  return 0;
}

std::string GfxInitError() {
  return state.openError;
}

void GfxClose() {
  SoundClose();
  CloseOpened();
  state.installed = false;
}

void LayerClear(int layer) {
  if (layer < 0 || layer >= LayerCount)
    return;
  state.layers[layer].fill(0);
}

void LayerCopy(int source, int destination) {
  if (source < 0 || source >= LayerCount || destination < 0 ||
      destination >= LayerCount)
    return;
  if (source != destination)
    state.layers[destination] = state.layers[source];
  if (destination == 0) {
    Current().present();
    AdvanceTick();
  }
}

void SetPalette(const Palette& palette) {
  state.shown = palette;
}

void DrawPixel(int layer, int x, int y, int colour) {
  if (layer < 0 || layer >= LayerCount || x < 0 || y < 0 || x >= ScreenW ||
      y >= ScreenH)
    return;
  state.layers[layer][y * ScreenW + x] = static_cast<uint8_t>(colour);
}

void KeyboardInstall() {
  state.installed = true;
}

int KeyDown(int scanCode) {
  if (scanCode < 0 || scanCode >= 128)
    return 0;
  return state.input.held[scanCode] ? 1 : 0;
}

int MouseDetect() {
  return state.mousePresent ? -1 : 0;
}
int MouseX() {
  return state.input.mouseX;
}
int MouseY() {
  return state.input.mouseY;
}
int MouseLeft() {
  return state.input.left ? 1 : 0;
}
int MouseRight() {
  return state.input.right ? 1 : 0;
}
void MouseMove(int x, int y) {
  state.input.mouseX = std::clamp(x, 0, ScreenW - 1);
  state.input.mouseY = std::clamp(y, 0, ScreenH - 1);
  if (Current().movePointer)
    Current().movePointer(state.input.mouseX, state.input.mouseY);
}

// Showing layer 0 again paces the wait like a frame in a window (and keeps a
// window that was uncovered drawn); the headless backend does nothing here.
void KitWait() {
  Current().present();
  AdvanceTick();
}

void FrameRateSet(int framesPerSecond) {
  state.framesPerSecond = framesPerSecond;
}

double TimeOfDay() {
  if (!state.virtualClock)
    return Current().liveTimeOfDay();
  double t = state.clockStart + static_cast<double>(state.tick) / 30.0;
  while (t >= 86400.0)
    t -= 86400.0;
  return t;
}
