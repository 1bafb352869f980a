// The screens around a mission: main menu, mission list, briefing.
#pragma once

#include <cstdint>

struct World;

// Reads the mouse once into MouseXv, MouseYv, MouseLv and MouseRv.
void PollMouse(World& w);
// Draws the cursor picture at the polled mouse position on layer 1.
void DrawCursor(World& w);

// The menu page (World::MenuPage) that lists the campaign's missions; pages
// 1..5 belong to the buttons of the same numbers.
constexpr int16_t MissionListPage = 11;

// MenuChoice::MissionPicked, Editor or Quit.
int16_t RunMainMenu(World& w);
// The information area below the open page: a button's status line (page
// 0) or the text of the entry in row item of the page.
void DrawMenuInfo(World& w, int16_t item, int16_t page);
// Draws the open page (0 none, 1..5, 11 the mission list) on layer 1 and
// returns the entry row under the pointer (1..3, 0 none) or, when a mission
// label was clicked, its number; a pick also sets CampaignNo, MissionNo and
// MissionPicked.
int16_t DrawSubPage(World& w, int16_t page);

// MenuChoice::Back or Start.
int16_t RunBriefing(World& w);
// The briefing window: the scroll arrows (which move ListTop by at most one
// line a call) and eight lines of the section from ListTop on.
void DrawBriefingText(World& w, int16_t section);
