// What the browser page (and its tests) may read of the running game: which
// screen is shown and where the craft is heading. It only reads; nothing
// outside the game writes the world.
#pragma once

struct World;

// Makes `w` the world the page reads; does nothing outside the browser.
void ShowWorldToPage(const World& w);
