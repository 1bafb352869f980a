#include "app/page_probe.h"

#include "core/world.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
const World* shown = nullptr;
}  // namespace

// The screen as the state dump numbers it (0 start-up, 1 main menu, ...),
// -1 before start-up.
extern "C" EMSCRIPTEN_KEEPALIVE int zorv_current_screen() {
  return shown ? static_cast<int>(shown->CurrentScreen) : -1;
}

// The heading of the player's craft in degrees, -1 before start-up.
extern "C" EMSCRIPTEN_KEEPALIVE int zorv_player_angle() {
  return shown ? shown->PlayerAngle : -1;
}

void ShowWorldToPage(const World& w) {
  shown = &w;
}
#else
void ShowWorldToPage(const World&) {}
#endif
