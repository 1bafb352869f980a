// The browser backend: shows layer 0 on the page's canvas, reads the keys and
// the mouse that the page gathered, paces the frames and tells the time of
// day. The page's side lives in web/kit.js; each present hands control back
// to the browser until the frame's turn comes, so that the game's own loops
// (menus, mission, editor, waits) run unchanged.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/kit_internal.h"

// clang-format off
EM_JS(int, zorv_web_open, (), {
  return Module.zorvKit && Module.zorvKit.open() ? 1 : 0;
});
EM_JS(void, zorv_web_close, (), {
  if (Module.zorvKit) Module.zorvKit.close();
});
EM_JS(void, zorv_web_show, (const uint8_t* rgba), {
  Module.zorvKit.show(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
// Fills keys[128] (by device scan code), pointer[4] (x, y, left, right) and
// pads[12] (buttons, stick x, stick y of up to four pads); answers 1 once the
// page asked the game to end.
EM_JS(int, zorv_web_read_input, (uint8_t* keys, int32_t* pointer, int32_t* pads), {
  return Module.zorvKit.readInput(HEAPU8.subarray(keys, keys + 128),
                                  HEAP32.subarray(pointer >> 2, (pointer >> 2) + 4),
                                  HEAP32.subarray(pads >> 2, (pads >> 2) + 12));
});
EM_JS(void, zorv_web_move_pointer, (int x, int y), {
  Module.zorvKit.movePointer(x, y);
});
EM_JS(double, zorv_web_time_of_day, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() +
         d.getMilliseconds() / 1000;
});
// clang-format on

namespace {

// The buttons of a pad in the browser's standard layout, and the actions
// they press, as a desktop game controller's do.
constexpr int MaxPads = 4;
struct PadButton {
  int index;
  FlightAction action;
};
constexpr PadButton PadButtons[] = {
    {12, FlightAction::Faster},        {13, FlightAction::Slower},
    {14, FlightAction::TurnLeft},      {15, FlightAction::TurnRight},
    {0, FlightAction::Bolt},           {1, FlightAction::Torpedo},
    {4, FlightAction::PreviousTarget}, {5, FlightAction::NextTarget},
    {3, FlightAction::StatusReport},   {9, FlightAction::Pause},
    {8, FlightAction::Abandon},
};
uint32_t PadActions(const std::array<int32_t, MaxPads * 3>& pads) {
  uint32_t actions = 0;
  for (int p = 0; p < MaxPads; ++p) {
    const uint32_t buttons = static_cast<uint32_t>(pads[p * 3]);
    for (const PadButton& b : PadButtons)
      if (buttons & (1u << b.index))
        actions |= ActionBit(b.action);
    actions |= StickActions(pads[p * 3 + 1], pads[p * 3 + 2]);
  }
  return actions;
}

struct Page {
  bool open = false;
  double nextFrame = 0;  // emscripten_get_now() milliseconds
  std::array<uint32_t, ScreenW * ScreenH> argb{};
  std::array<uint8_t, ScreenW * ScreenH * 4> rgba{};
};
Page page;

bool Open(std::string& error) {
  if (!zorv_web_open()) {
    error = "the page has no canvas for the game";
    return false;
  }
  page.open = true;
  return true;
}

void Close() {
  zorv_web_close();
  page = Page{};
}

// Waits for the frame's turn, giving the browser the time in between; the
// browser gets its turn even when the frame is late, or the page would stop
// drawing and taking input. A stall starts the schedule afresh.
void Pace() {
  const int fps = Kit().framesPerSecond > 0 ? Kit().framesPerSecond
                                            : DefaultFramesPerSecond;
  const double period = 1000.0 / fps;
  const double now = emscripten_get_now();
  if (page.nextFrame == 0 || now > page.nextFrame + 4 * period)
    page.nextFrame = now;
  const double wait = page.nextFrame - now;
  emscripten_sleep(static_cast<unsigned>(std::max(0.0, wait)));
  page.nextFrame += period;
}

void Present() {
  if (!page.open)
    return;
  LayerToPixels(Kit().layers[0], Kit().shown, page.argb.data());
  DrawNotice(page.argb.data());
  for (size_t i = 0; i < page.argb.size(); ++i) {
    const uint32_t p = page.argb[i];
    page.rgba[i * 4] = static_cast<uint8_t>(p >> 16);
    page.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    page.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    page.rgba[i * 4 + 3] = 255;
  }
  zorv_web_show(page.rgba.data());
  Pace();
}

void Pump() {
  if (!page.open)
    return;
  KitInput& input = Kit().input;
  std::array<int32_t, 4> pointer{input.mouseX, input.mouseY, 0, 0};
  std::array<int32_t, MaxPads * 3> pads{};
  if (zorv_web_read_input(Kit().devices.keys.data(), pointer.data(),
                          pads.data()))
    throw ProgramQuit{};
  input.mouseX = std::clamp(pointer[0], 0, ScreenW - 1);
  input.mouseY = std::clamp(pointer[1], 0, ScreenH - 1);
  input.left = pointer[2] != 0;
  input.right = pointer[3] != 0;
  Kit().devices.padActions = PadActions(pads);
  // Keys and pads become the game's keys as on the desktop.
  ApplyKeyBindings();
}

void MovePointer(int x, int y) {
  if (page.open)
    zorv_web_move_pointer(x, y);
}

double LiveTimeOfDay() {
  return zorv_web_time_of_day();
}

const Backend canvas{"canvas", Open,          Close,      Present,
                     Pump,     LiveTimeOfDay, MovePointer};

}  // namespace

const Backend& WindowBackend() {
  return canvas;
}

int EndOfProgram(int status) {
  emscripten_force_exit(status);
}
