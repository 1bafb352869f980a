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
// The turns of a mission until it is completed or abandoned.
void FlyUntilOver(World& w, MissionPause& pause);
// Carries on a mission whose world was taken as a frame's picture was shown
// (the world a network game's host sends): the rest of that frame, then the
// turns until it is over.
void ResumeMission(World& w, MissionPause& pause);
// What a frame does after its picture is shown: the objectives, the
// completion countdown and Esc.
void EndMissionFrame(World& w);
constexpr int PausedBandTop = 16, PausedBandBottom = 27;
// The time of day folded to 0..30000 seconds.
float FoldedClock();
// The clock the mission's seconds are counted on: the folded clock of the
// time of day ClockLag seconds ago, which is the folded clock itself until a
// pause leaves a fraction of a second over.
float MissionClock(const World& w);

void PlayerControls(World& w);
// The crew's flight controls: each player 2..4 who holds a ship flies it by
// the rules PlayerControls applies to the player's craft, from CrewKeys.
// Runs right after PlayerControls; nothing happens without a crew.
void CrewControls(World& w);
void UpdateStars(World& w);
void UpdateShips(World& w);
void UpdateShots(World& w);
void UpdateExplosions(World& w);
void DrawCockpit(World& w);
void CheckObjectives(World& w);

// Which ships the crew of a network game take.
struct CrewChoice {
  int players = 1;  // 1..MaxPlayers, the host included
  bool versus = false;
  // 0: by the mode (co-op the player's allegiance 1; versus the first
  // hostile allegiance that has a craft left); 1..3: that allegiance.
  int allegiance = 0;
};
// Seats players 2..players, each in the next small craft of their side in
// slot order, and sets their flight values from the craft's class. False,
// with why (naming the player and the side) and the crew left empty, when a
// player has no craft.
bool SeatCrew(World& w, const CrewChoice& choice, std::string& why);

// Splits a line at blanks into the upper-case words Tok(1..10); true when the
// line is empty.
bool SplitWords(World& w, const std::string& line);
