/*
 * Checks how campaign progress is kept in MISSION.LOG, one number per campaign, through
 * ReadCampaignLog and AdvanceCampaign. Complete puts a mission into the World and advances it; the
 * tests then compare the next mission, the InMission flag and the exact bytes of the file. A
 * number may rise to the next mission but not fall, and a failed update has to leave the old log
 * in place.
 */
#include "mission/campaign_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/fatal.h"
#include "core/world.h"
#include "mission/in_temp_dir.h"

namespace {

class CampaignLog : public InTempDir {
 protected:
  std::unique_ptr<World> w = std::make_unique<World>();

  void Complete(int16_t campaign, int16_t mission) {
    w->CampaignNo = campaign;
    w->MissionNo = mission;
    // Set to 1 first, so that a 0 afterwards can only come from AdvanceCampaign.
    w->InMission = 1;
    AdvanceCampaign(*w);
  }
};

TEST_F(CampaignLog, CompletedMissionRaisesTheLog) {
  // The campaign selects the line, which becomes the larger of its old value and the next mission:
  // with 4 in the log, mission 2 leaves 4 and mission 4 gives 5. After mission 10 the number stays
  // 10 and InMission drops to 0. A campaign outside 1 to 3 raises no line, but the file is still
  // rewritten.
  struct Case {
    const char* what;
    std::optional<std::string> log;  // none: no log file
    int16_t campaign, mission;
    int16_t nextMission, inMission;
    std::string written;
  } cases[] = {
      {"below the entry", " 4 \r\n 1 \r\n 1 \r\n", 1, 2, 3, 1,
       " 4 \r\n 1 \r\n 1 \r\n"},
      {"at the entry", " 4 \r\n 1 \r\n 1 \r\n", 1, 4, 5, 1,
       " 5 \r\n 1 \r\n 1 \r\n"},
      {"the last mission", " 10 \r\n 3 \r\n 1 \r\n", 1, 10, 10, 0,
       " 10 \r\n 3 \r\n 1 \r\n"},
      {"the last mission, first time", " 9 \r\n 1 \r\n 1 \r\n", 1, 9, 10, 1,
       " 10 \r\n 1 \r\n 1 \r\n"},
      {"lines 2 and 3 pass through", "3\n  7\n-2", 1, 3, 4, 1,
       " 4 \r\n 7 \r\n-2 \r\n"},
      {"campaign 2", " 1 \r\n 1 \r\n 1 \r\n", 2, 5, 6, 1,
       " 1 \r\n 6 \r\n 1 \r\n"},
      {"campaign 3", " 1 \r\n 1 \r\n 1 \r\n", 3, 1, 2, 1,
       " 1 \r\n 1 \r\n 2 \r\n"},
      {"commas on one line", "3,7,9", 1, 3, 4, 1, " 4 \r\n 7 \r\n 9 \r\n"},
      {"blanks on one line", "3 7 9\r\n", 1, 3, 4, 1, " 4 \r\n 7 \r\n 9 \r\n"},
      {"blanks around commas", "  3 , 7 ,9 ", 1, 3, 4, 1,
       " 4 \r\n 7 \r\n 9 \r\n"},
      {"anything after three numbers is dropped", "2\r\n5\r\n6\r\n99\r\nx", 1,
       1, 2, 1, " 2 \r\n 5 \r\n 6 \r\n"},
      {"no log", std::nullopt, 1, 1, 2, 1, " 2 \r\n 1 \r\n 1 \r\n"},
      {"empty log", "", 1, 4, 5, 1, " 5 \r\n 1 \r\n 1 \r\n"},
      {"one number", " 6 \r\n", 2, 1, 2, 1, " 6 \r\n 2 \r\n 1 \r\n"},
      {"beyond 16 bits", "70000 -70000 1", 1, 1, 2, 1,
       " 32767 \r\n-32768 \r\n 1 \r\n"},
      {"words that are not numbers", "abc,,5", 1, 1, 2, 1,
       " 2 \r\n 1 \r\n 5 \r\n"},
      {"campaign outside 1..3", " 4 \r\n 5 \r\n 6 \r\n", 4, 7, 8, 1,
       " 4 \r\n 5 \r\n 6 \r\n"},
      {"campaign 0", "4 5 6", 0, 7, 8, 1, " 4 \r\n 5 \r\n 6 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log of the previous row would otherwise be read by the row that has none.
    std::filesystem::remove("MISSION.LOG");
    if (c.log)
      WriteBytes("MISSION.LOG", *c.log);
    Complete(c.campaign, c.mission);
    EXPECT_EQ(w->MissionNo, c.nextMission);
    EXPECT_EQ(w->InMission, c.inMission);
    EXPECT_EQ(ReadBytes("MISSION.LOG"), c.written);
    EXPECT_TRUE(TemporaryFilesIn(".").empty());
  }
}

TEST_F(CampaignLog, ReadsTheThreeNumbers) {
  // A missing or non-numeric field counts as 1, while 0 and negative numbers are kept. Halves go
  // to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  struct Case {
    std::optional<std::string> log;
    std::array<int16_t, 3> values;
  } cases[] = {
      {std::nullopt, {1, 1, 1}},
      {" 2 \r\n 1 \r\n 1 \r\n", {2, 1, 1}},
      {"\r\n\r\n  5\r\n\t6 7", {5, 6, 7}},
      {"8,9", {8, 9, 1}},
      {"2.5 3.5 1E1", {2, 4, 10}},
      {"0 -3 junk", {0, -3, 1}},
      {"4abc,x", {4, 1, 1}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("MISSION.LOG");
    if (c.log)
      WriteBytes("MISSION.LOG", *c.log);
    EXPECT_EQ(ReadCampaignLog(), c.values) << c.log.value_or("(no log)");
  }
}

TEST_F(CampaignLog, MissionNumbersOutOfRangeStayInRange) {
  WriteBytes("MISSION.LOG", "1 1 1");
  Complete(1, 15);
  EXPECT_EQ(w->MissionNo, 10);
  EXPECT_EQ(w->InMission, 0);
  // The next mission would be -4 + 1 = -3 and is raised to 1; the log keeps the 10 of the call
  // before.
  Complete(1, -4);
  EXPECT_EQ(w->MissionNo, 1);
  EXPECT_EQ(ReadBytes("MISSION.LOG"), " 10 \r\n 1 \r\n 1 \r\n");
}

TEST_F(CampaignLog, UnreadableLogStopsInsteadOfBeingOverwritten) {
  std::filesystem::create_directory("MISSION.LOG");
  // Reading alone falls back to 1, 1, 1, but advancing has to throw, since writing those values
  // would replace progress that could not be read.
  EXPECT_EQ(ReadCampaignLog(), (std::array<int16_t, 3>{1, 1, 1}));
  try {
    Complete(1, 1);
    ADD_FAILURE() << "an unreadable log was passed over";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "MISSION.LOG: Is a directory");
    EXPECT_NE(e.exitStatus, 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory("MISSION.LOG"));
}

TEST_F(CampaignLog, FailedWriteLeavesTheOldLogWhole) {
  WriteBytes("MISSION.LOG", "4,2,3");
  // A folder under an old temporary name is not in the way of a write...
  std::filesystem::create_directory("MISSION.LOG.tmp");
  Complete(1, 4);
  EXPECT_EQ(ReadBytes("MISSION.LOG"), " 5 \r\n 2 \r\n 3 \r\n");
  EXPECT_TRUE(std::filesystem::is_directory("MISSION.LOG.tmp"));

  // ...but a write that fails part way is reported and changes nothing.
  const std::string old = ReadBytes("MISSION.LOG");
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limit = previous;
  // The new log has three lines of 5 bytes, 15 in all, so a limit of 4 stops the write part way.
  // Only the soft limit is lowered, which lets the process raise it again without privileges.
  limit.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  try {
    Complete(1, 5);
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "MISSION.LOG: File too large");
  }
  // The limit applies to the whole process, so it is lifted before anything else is written.
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_EQ(ReadBytes("MISSION.LOG"), old);
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

}  // namespace
