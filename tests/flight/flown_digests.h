// Two flights of a regression mission that must be the same flight: the
// digest of every frame of each, and the check that they agree frame by
// frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "mission/mission_file.h"
#include "runner/state_dump.h"

// The digest of every frame of `mission` (in tests/regression/data) flown
// from its start for `frames` frames or until it is over, `beforeFrame`
// run on the world before each frame with the frame's number.
inline std::vector<uint64_t> FlownDigests(
    const std::string& mission, int frames,
    const std::function<void(World&, int)>& beforeFrame) {
  auto w = MakeFlightWorld();
  LoadMission(
      *w, std::string(ZORV_SOURCE_DIR) + "/tests/regression/data/" + mission);
  std::vector<uint64_t> digests;
  for (int f = 0; f < frames && w->MissionOutcome == 0; ++f) {
    beforeFrame(*w, f);
    MissionFrame(*w);
    digests.push_back(DigestWorld(*w, static_cast<uint64_t>(f)).overall);
  }
  return digests;
}

inline void ExpectSameFlight(const std::vector<uint64_t>& a,
                             const std::vector<uint64_t>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t f = 0; f < a.size(); ++f)
    ASSERT_EQ(a[f], b[f]) << "frame " << f;
}
