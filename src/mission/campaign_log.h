// The campaign progress log "MISSION.LOG": the highest mission the player
// may pick in each of the three campaigns.
#pragma once

#include <array>
#include <cstdint>

struct World;

// The three numbers of the log; values the log does not hold count as 1.
std::array<int16_t, 3> ReadCampaignLog();

// After a completed mission: the next mission, and the log raised to it.
void AdvanceCampaign(World& w);
