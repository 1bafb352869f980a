// The crew in the state dump and the digest: there only with someone seated,
// so that single play dumps and digests as it always has.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/world_init.h"
#include "runner/state_dump.h"

namespace {

std::unique_ptr<World> Fresh() {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  return w;
}

// Counts the top-level names of the dump that begin with "Crew". Searching backwards from position
// 0 can match at the very start alone, so a name with "Crew" further on adds nothing.
int CrewKeys(const nlohmann::json& d) {
  int n = 0;
  for (const auto& item : d.items())
    n += item.key().rfind("Crew", 0) == 0 ? 1 : 0;
  return n;
}

TEST(CrewDump, ListedOnlyWithSomeoneSeated) {
  auto plain = Fresh();
  // The text and digest of a world straight from InitWorld are the yardstick for the worlds below.
  const std::string before = StateText(*plain, 3, false);
  const uint64_t digest = DigestWorld(*plain, 3).overall;
  EXPECT_EQ(CrewKeys(nlohmann::json::parse(before)), 0);

  // Crew values with no seat are not listed, and change nothing.
  auto unseated = Fresh();
  unseated->CrewKeys[2] = 5;
  unseated->CrewSpeed[3] = 40;
  unseated->CrewMsgText[4] = "HELLO";
  EXPECT_EQ(StateText(*unseated, 3, false), before);
  EXPECT_EQ(DigestWorld(*unseated, 3).overall, digest);

  auto seated = Fresh();
  // A nonzero CrewSlot entry is what seats someone. Message text alone, set above without a seat,
  // left the dump as it was.
  seated->CrewSlot[3] = 12;
  seated->CrewMsgText[3] = "DOCKING";
  seated->CrewTorps[3] = 6;
  auto d = nlohmann::json::parse(StateText(*seated, 3, false));
  // Nine is the number of crew tables, the same nine that the next test changes one by one.
  // Listing another table means raising it and adding a change there.
  EXPECT_EQ(CrewKeys(d), 9);
  // Tables are listed whole, empty seats included, so seat 3 stands at index 3 of five entries.
  EXPECT_EQ(d["CrewSlot"], nlohmann::json({0, 0, 0, 12, 0}));
  EXPECT_EQ(d["CrewTorps"][3], 6);
  EXPECT_EQ(d["CrewMsgText"][3], "DOCKING");
  EXPECT_EQ(d["CrewKeys"].size(), 5u);
  const uint64_t seatedDigest = DigestWorld(*seated, 3).overall;
  EXPECT_NE(seatedDigest, digest);
}

TEST(CrewDump, EveryCrewTableCountsInTheDigest) {
  auto base = Fresh();
  // Seat 2 is taken here and in each changed world. Without a seat the digest passes over the
  // crew, and a change to the other tables would not show.
  base->CrewSlot[2] = 4;
  const uint64_t digest = DigestWorld(*base, 1).overall;
  const std::function<void(World&)> changes[] = {
      [](World& w) { w.CrewSlot[4] = 9; },
      [](World& w) { w.CrewKeys[2] = 1; },
      [](World& w) { w.CrewSpeed[2] = 2; },
      [](World& w) { w.CrewTarget[2] = 3; },
      [](World& w) { w.CrewTorps[2] = 4; },
      [](World& w) { w.CrewKeyDelay[2] = 5; },
      [](World& w) { w.CrewStatusKey[2] = 1; },
      [](World& w) { w.CrewMsgText[2] = "X"; },
      [](World& w) { w.CrewMsgTime[2] = 7; },
  };
  int i = 0;
  for (const auto& change : changes) {
    auto w = Fresh();
    w->CrewSlot[2] = 4;
    change(*w);
    EXPECT_NE(DigestWorld(*w, 1).overall, digest) << "change " << i++;
  }
}

}  // namespace
