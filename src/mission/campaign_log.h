// The campaign progress log "MISSION.LOG": the highest mission the player
// may pick in each of the three campaigns.
#pragma once

#include <array>
#include <cstdint>

struct World;

// The three numbers of the log, read in file order: blanks and line ends
// before a number are skipped; a number ends at a blank, a comma or a line
// end; anything after the third number is ignored. A missing or unreadable
// log, a log of fewer than three numbers and a word that does not begin with
// a number ("abc", or nothing between two commas) count as 1; values beyond
// the 16-bit range are clamped, fractions round to the nearest.
std::array<int16_t, 3> ReadCampaignLog();

// After a completed mission: the next mission (after mission 10 the campaign
// run ends), and the current campaign's entry raised to it. The log is
// written anew, " 2 " CR LF and so on, through a temporary file and a rename;
// a missing log is created. With a CampaignNo outside 1..3 the three values
// are written back unchanged. A log that exists but cannot be read, or a
// failed write, throws FatalError "MISSION.LOG: the system's reason", so
// that progress is never silently lost.
void AdvanceCampaign(World& w);
