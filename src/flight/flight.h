// One mission being flown, frame by frame. Each frame calls, in this order:
// PlayerControls, UpdateStars, UpdateShips, UpdateShots, UpdateExplosions,
// DrawCockpit, CheckObjectives.
#pragma once

#include <string>

struct World;

// Plays the loaded mission until it is completed or abandoned.
void RunMission(World& w);
// One frame of the mission loop: the seven frame parts, the completion
// countdown and Esc.
void MissionFrame(World& w);
// Pause: P (or whatever the player's keys make P) stops the mission where
// it stands until pressed again. What the loop keeps of it between frames.
struct MissionPause {
  bool paused = false;
  bool keyHeld = false;  // P was held in the last frame: a press is an edge
  double since = 0;      // the time of day the pause began
};
// One turn of the mission loop: a frame of play, or, paused, the last
// picture with "PAUSED" on a band across its top, clear of the craft at the
// centre. Esc abandons either way.
void MissionTurn(World& w, MissionPause& pause);
constexpr int PausedBandTop = 16, PausedBandBottom = 27;
// The time of day folded to 0..30000 seconds.
float FoldedClock();
// The clock the mission's seconds are counted on: the folded clock of the
// time of day ClockLag seconds ago, which is the folded clock itself until a
// pause leaves a fraction of a second over.
float MissionClock(const World& w);

void PlayerControls(World& w);
void UpdateStars(World& w);
void UpdateShips(World& w);
void UpdateShots(World& w);
void UpdateExplosions(World& w);
void DrawCockpit(World& w);
void CheckObjectives(World& w);

// Splits a line at blanks into the upper-case words Tok(1..10); true when the
// line is empty.
bool SplitWords(World& w, const std::string& line);
