// The campaign log: any bytes read as three numbers, and raising one entry
// after a completed mission writes a log that reads back as the same three
// numbers with only that entry raised.
#include "core/fatal.h"
#include "fuzz_support.h"
#include "mission/campaign_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  static World w;
  fuzz::WriteFile("MISSION.LOG", data, size);
  const std::array<int16_t, 3> before = ReadCampaignLog();
  // The campaign (0 and 4 lie outside the three) and the mission just
  // completed come from the size, so that every byte stays the log's.
  w.CampaignNo = static_cast<int16_t>(size % 5);
  w.MissionNo = static_cast<int16_t>(size / 5 % 13) - 1;
  try {
    AdvanceCampaign(w);
  } catch (const FatalError& e) {
    FUZZ_CHECK(e.message.rfind("MISSION.LOG: ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(w.MissionNo >= 1 && w.MissionNo <= 10);
  const std::array<int16_t, 3> after = ReadCampaignLog();
  for (int c = 1; c <= 3; ++c) {
    int16_t expected = before[c - 1];
    if (c == w.CampaignNo)
      expected = std::max(expected, w.MissionNo);
    FUZZ_CHECK(after[c - 1] == expected);
  }
  return 0;
}
