// Names for the numbers that the world's variables and the kit's calls hold.
// The world keeps the numbers themselves, as the state dump shows them.
#pragma once

#include <cstdint>

// The kit's five layers and what the game keeps on each.
namespace Layers {
constexpr int Screen = 0;      // what is shown; copying to it presents a frame
constexpr int Compose = 1;     // each frame is drawn here, then copied to the
                               // screen; pictures cut into banks pass here
constexpr int Cockpit = 2;     // DISPLAY.PCX, the cockpit panels' picture
constexpr int Background = 3;  // MAINMENU.PCX, behind the menu and briefing
constexpr int Spare = 4;       // cleared at start-up, otherwise unused
}  // namespace Layers

// World::MissionOutcome: how the mission being flown stands.
namespace Outcome {
constexpr int16_t Running = 0;
constexpr int16_t Completed = 1;  // the countdown after the last objective ran
constexpr int16_t Abandoned = 2;  // Esc
}  // namespace Outcome

// World::ShotSide: who fired a projectile, which decides whom it may hurt. A
// side never hurts ships of its firer's allegiance; sides 2 and 3 also hurt
// the player.
namespace Side {
constexpr float Free = 0;    // the projectile slot is free
constexpr float Alleg1 = 1;  // the player or an allegiance-1 ship
constexpr float Alleg3 = 2;  // an allegiance-3 ship
constexpr float Alleg2 = 3;  // an allegiance-2 ship
}  // namespace Side

// World::MenuResult: how the main menu or the briefing was left. The numbers
// are the codes of the buttons that leave them.
namespace MenuChoice {
constexpr int16_t MissionPicked = 0;  // main menu: a mission label clicked
constexpr int16_t Back = 4;           // briefing: BACK
constexpr int16_t Start = 5;          // briefing: START
constexpr int16_t Editor = 6;         // main menu: EDITOR
constexpr int16_t Quit = 7;           // main menu: QUIT
}  // namespace MenuChoice

// Frames World::KeyDelay holds the flight and editor keys off after one of
// them acted: short after stepping the target, the panel mark, a ship's type
// or its heading, long after every other key.
constexpr int16_t ShortKeyDelay = 5;
constexpr int16_t LongKeyDelay = 15;
