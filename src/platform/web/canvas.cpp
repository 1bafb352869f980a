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
// Fills held[128] and pointer[4] (x, y, left, right); answers 1 once the
// page asked the game to end.
EM_JS(int, zorv_web_read_input, (uint8_t* held, int32_t* pointer), {
  return Module.zorvKit.readInput(HEAPU8.subarray(held, held + 128),
                                  HEAP32.subarray(pointer >> 2, (pointer >> 2) + 4));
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
  const int fps = Kit().framesPerSecond > 0 ? Kit().framesPerSecond : 30;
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
  if (zorv_web_read_input(input.held.data(), pointer.data()))
    throw ProgramQuit{};
  input.mouseX = std::clamp(pointer[0], 0, ScreenW - 1);
  input.mouseY = std::clamp(pointer[1], 0, ScreenH - 1);
  input.left = pointer[2] != 0;
  input.right = pointer[3] != 0;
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
