// The screens around a mission: main menu, mission list, briefing.
#pragma once

#include <cstdint>

struct World;

// Reads the mouse once into MouseXv, MouseYv, MouseLv and MouseRv.
void PollMouse(World& w);
// Draws the cursor picture at the polled mouse position on layer 1.
void DrawCursor(World& w);

// 0 a mission was picked, 6 editor, 7 quit.
int16_t RunMainMenu(World& w);
// 4 BACK, 5 START.
int16_t RunBriefing(World& w);
