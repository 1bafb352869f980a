#include "mission/campaign_log.h"

#include "core/world.h"

std::array<int16_t, 3> ReadCampaignLog() { return {1, 1, 1}; }
void AdvanceCampaign(World&) {}
