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
// The information area below the open page: a button's status line (page
// 0) or the text of the entry in row item of the page.
void DrawMenuInfo(World& w, int16_t item, int16_t page);
// Draws the open page (0 none, 1..5, 11 the mission list) on layer 1 and
// returns the entry row under the pointer (1..3, 0 none) or, when a mission
// label was clicked, its number; a pick also sets CampaignNo, MissionNo and
// MissionPicked.
int16_t DrawSubPage(World& w, int16_t page);

// 4 BACK, 5 START.
int16_t RunBriefing(World& w);
// The briefing window: the scroll arrows (which move ListTop by at most one
// line a call) and eight lines of the section from ListTop on.
void DrawBriefingText(World& w, int16_t section);
