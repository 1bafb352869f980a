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

#include "core/geometry.h"
#include "core/numbers.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/in_temp_dir.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"

namespace {

struct Flight {
  int mission;
  // Allies whose attackers come first (a convoy, a rescue ship).
  std::vector<int> guard;
  // Slots hunted before anything else, in this order, while present.
  std::vector<int> first;
  int frameBudget;
};

struct FrameBudgetSpent {};

bool Hostile(const World& w, int s) {
  return w.ShipType[s] >= 1 && w.ShipType[s] <= 10 && w.ShipAlleg[s] != 1 &&
         w.ShipHealth[s] > 0;
}

float DistanceBetween(const World& w, int a, int b) {
  return Distance(w.ShipX[a], w.ShipY[a], w.ShipX[b], w.ShipY[b]);
}

// The ship to go for: the first present slot of the plan's list, else the
// hostile nearest to a guarded ally (or to the player when none is left).
int ChooseTarget(const World& w, const Flight& f) {
  for (int s : f.first) {
    if (Hostile(w, s))
      return s;
  }
  int best = 0;
  float bestDistance = 1e9f;
  for (int s = 1; s <= MaxShips; ++s) {
    if (!Hostile(w, s))
      continue;
    float d = Distance(w.CamX, w.CamY, w.ShipX[s], w.ShipY[s]);
    for (int g : f.guard) {
      if (w.ShipType[g] != 0 && w.ShipType[g] != 11)
        d = std::min(d, DistanceBetween(w, g, s) * 0.5f);
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

// One frame's keys: turn towards the target, keep a fighting distance, fire
// the gun when lined up and torpedoes at capital ships.
void Autopilot(World& w, const Flight& f) {
  auto& held = Kit().input.held;
  held.fill(0);
  int t = ChooseTarget(w, f);
  if (t == 0)
    return;
  int bearing = AngleTo(ToInt16(w.CamX), ToInt16(w.CamY), ToInt16(w.ShipX[t]),
                        ToInt16(w.ShipY[t])) +
                90;
  int off = (bearing - w.PlayerAngle) % 360;
  if (off > 180)
    off -= 360;
  if (off < -180)
    off += 360;
  if (off > 2)
    held[Scan::Right] = 1;
  if (off < -2)
    held[Scan::Left] = 1;
  int d = Distance(w.CamX, w.CamY, w.ShipX[t], w.ShipY[t]);
  const int top = w.PlayerClass == 2 ? 80 : w.PlayerClass == 1 ? 60 : 40;
  int wanted = d > 250 ? top : d > 120 ? top / 2 : 10;
  if (std::abs(off) > 60)
    wanted = std::min(wanted, top / 2);
  if (w.PlayerSpeed < wanted)
    held[Scan::Up] = 1;
  if (w.PlayerSpeed > wanted)
    held[Scan::Down] = 1;
  if (w.KeyDelay != 0)
    return;
  if (w.TargetSlot != t) {
    held[Scan::Equals] = 1;
    return;
  }
  bool capital = w.ShipType[t] >= 5;
  if (capital && w.PlayerTorps > 0 && d < 600 && std::abs(off) < 40)
    held[Scan::Ctrl] = 1;
  else if (std::abs(off) < 6 && d < 650)
    held[Scan::Alt] = 1;
}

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
    SplitWords(w, objectives[b]);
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
