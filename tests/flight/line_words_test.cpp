// Each ship's words are kept from frame to frame and cut again only when
// its line's text changes. A flight whose kept words are thrown away before
// every frame, so that every line is cut afresh as the rule reads, must
// come out the same in every frame, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flown_digests.h"

namespace {

constexpr int Frames = 400;

// The digest of every frame of `mission` flown from its start, the player
// idle. Both flights take the same two turns from outside: at frame 60 a
// line is rewritten in place under a running ship, at frame 150 ship 1 is
// taken out of the flight, which wakes the lines that wait for it.
std::vector<uint64_t> Fly(const std::string& mission, bool cutEveryFrame) {
  return FlownDigests(mission, Frames, [cutEveryFrame](World& w, int f) {
    if (cutEveryFrame) {
      for (LineWords& t : w.ShipLineWords)
        t = LineWords{};
    }
    if (f == 60) {
      for (int s = MaxShips; s >= 1; --s) {
        const int pc = w.ShipPc[s];
        if (w.ShipType[s] != 0 && pc >= 1 && pc <= MaxOrderLines &&
            !w.ShipOrders[s][pc].empty()) {
          w.ShipOrders[s][pc] = "move 300 -300 2";
          break;
        }
      }
    }
    if (f == 150) {
      w.ShipType[1] = 0;
      w.ShipHealth[1] = 0;
    }
  });
}

class KeptWords : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptWords, FlyAsWordsCutAfreshInEveryFrame) {
  ExpectSameFlight(Fly(GetParam(), false), Fly(GetParam(), true));
}

// CONVOY runs every kind of order, lines rewritten by CREATE and DOCKSHIP
// among them; BUSY is fifty ships at once.
INSTANTIATE_TEST_SUITE_P(Missions, KeptWords,
                         ::testing::Values("CONVOY.ZMS", "BUSY.ZMS",
                                           "TORPEDO.ZMS", "C1M1.ZMS"));

}  // namespace
