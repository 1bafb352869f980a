// The test pilot: each campaign mission is flown from its file by a simple
// autopilot that only presses the game's keys, and must end completed, with
// every ship of a DESTROY objective destroyed and every ship of a COMPLETE
// objective safely gone. This is what shows that a mission can be won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "campaign/test_pilot.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "mission/temp_dir.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"

namespace {

struct FrameBudgetSpent {};

struct Outcome {
  int frames = 0;
  bool spent = false;
  std::string open;  // objectives whose ship is not in the wanted state
};

// Flies the mission from a copy of its file in the current directory, with
// the autopilot at the keys or, when idle, nobody.
Outcome Fly(World& w, const Flight& f, bool idle) {
  const std::string name = "C1M" + std::to_string(f.mission);
  std::filesystem::copy_file(
      std::filesystem::path(ZORV_SOURCE_DIR) / "data" / (name + ".ZMS"),
      name + ".ZMS");
  KitReset();
  InitWorld(w);
  w.Rnd.Seed(12345);
  LoadMission(w, name);
  const auto objectives = w.Objective;

  Outcome out;
  Kit().afterTick = [&](uint64_t) {
    if (++out.frames > f.frameBudget)
      throw FrameBudgetSpent{};
    if (!idle)
      Autopilot(w, f);
  };
  try {
    RunMission(w);
  } catch (const FrameBudgetSpent&) {
    out.spent = true;
  }
  Kit().afterTick = nullptr;
  Kit().input.held.fill(0);

  for (int b = 1; b <= MaxObjectives; ++b) {
    SplitLine(w, objectives[b]);
    int n = ToInt16(WordValue(w.Tok[2]));
    if (w.Tok[1] == "DESTROY" && !(w.ShipType[n] == 0 && w.ShipHealth[n] <= 0))
      out.open += " " + objectives[b];
    if (w.Tok[1] == "COMPLETE" && !(w.ShipType[n] == 0 && w.ShipHealth[n] > 0))
      out.open += " " + objectives[b];
  }
  // PILOT_DUMP=1 shows where every ship ended, for tuning a mission.
  if (getenv("PILOT_DUMP")) {
    for (int s = 1; s <= MaxShips; ++s) {
      if (w.ShipName[s].empty())
        continue;
      int pc =
          w.ShipPc[s] >= 1 && w.ShipPc[s] <= MaxOrderLines ? w.ShipPc[s] : 0;
      std::cout << s << " " << w.ShipName[s] << " type " << w.ShipType[s]
                << " hull " << w.ShipHealth[s] << " at " << w.ShipX[s] << ","
                << w.ShipY[s] << " [" << w.ShipOrders[s][pc] << "]\n";
    }
  }
  return out;
}

class TestPilot : public InTempDir,
                  public ::testing::WithParamInterface<Flight> {};

TEST_P(TestPilot, WinsTheMission) {
  const Flight& f = GetParam();
  auto w = std::make_unique<World>();
  Outcome out = Fly(*w, f, false);
  EXPECT_FALSE(out.spent) << "C1M" << f.mission << ": not won within "
                          << f.frameBudget
                          << " frames; still open:" << out.open;
  EXPECT_EQ(w->MissionOutcome, 1);
  EXPECT_EQ(out.open, "");
  std::cout << "C1M" << f.mission << ": won in " << out.frames << " frames ("
            << out.frames / 30 << " s), hull " << w->PlayerHull
            << ", torpedoes " << w->PlayerTorps << "\n";
}

// The missions with something to lose are lost when nobody flies: the
// convoy, the tanker, the rescue, the couriers, the carrier and the flagship
// do not wait for the player.
class IdlePilot : public InTempDir,
                  public ::testing::WithParamInterface<Flight> {};

TEST_P(IdlePilot, LosesTheMission) {
  const Flight& f = GetParam();
  auto w = std::make_unique<World>();
  Outcome out = Fly(*w, f, true);
  EXPECT_TRUE(out.spent);
  EXPECT_EQ(w->MissionOutcome, 0);
  EXPECT_NE(out.open, "");
}

INSTANTIATE_TEST_SUITE_P(
    Campaign1, IdlePilot,
    ::testing::Values(Flight{3, {}, {}, 6000}, Flight{4, {}, {}, 6000},
                      Flight{6, {}, {}, 6000}, Flight{7, {}, {}, 6000},
                      Flight{9, {}, {}, 6000}, Flight{10, {}, {}, 6000}),
    [](const ::testing::TestParamInfo<Flight>& info) {
      return "C1M" + std::to_string(info.param.mission);
    });

INSTANTIATE_TEST_SUITE_P(
    Campaign1, TestPilot,
    ::testing::Values(Flight{1, {1}, {}, 6000}, Flight{2, {}, {}, 9000},
                      Flight{3, {1, 2, 3}, {}, 9000}, Flight{4, {1}, {3}, 9000},
                      Flight{5, {}, {2, 3, 1}, 12000},
                      Flight{6, {1, 2}, {}, 12000},
                      Flight{7, {}, {1, 2, 3}, 12000},
                      Flight{8, {1}, {}, 15000}, Flight{9, {}, {2, 1}, 15000},
                      Flight{10, {}, {2, 3, 1}, 20000}),
    [](const ::testing::TestParamInfo<Flight>& info) {
      return "C1M" + std::to_string(info.param.mission);
    });

}  // namespace
