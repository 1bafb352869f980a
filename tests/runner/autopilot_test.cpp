// The pilot's keys from what is on the screen: it turns towards the ship it
// chose and throttles up, steps the target until the read-out shows that
// ship, fires only when lined up, passes over hidden ships and met
// objectives, and gives up with Esc after its fifteen minutes.
#include "runner/autopilot.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/world.h"
#include "core/world_init.h"
#include "platform/scan_codes.h"

namespace {

class Autopilot : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWorld(w);
    w.PlayerClass = 1;
    w.PlayerAngle = 90;  // facing right, as every mission starts
    w.TargetSlot = 1;
  }
  void Put(int s, float type, float x, float y, int16_t side) {
    w.ShipType[s] = type;
    w.ShipX[s] = x;
    w.ShipY[s] = y;
    w.ShipAlleg[s] = side;
    w.ShipHealth[s] = 50;
  }
  std::unique_ptr<World> owned = std::make_unique<World>();
  World& w = *owned;
};

TEST_F(Autopilot, StepsToItsTargetThenFiresWhenLinedUp) {
  Put(1, 9, 0, 300, 1);  // a freighter of ours
  Put(2, 1, 400, 0, 2);  // a raider straight ahead
  HeldKeys keys = PilotKeys(w, 0);
  EXPECT_TRUE(keys[Scan::Up]) << "far off: full throttle";
  EXPECT_TRUE(keys[Scan::Equals]) << "the read-out shows slot 1";
  EXPECT_FALSE(keys[Scan::Alt]);
  w.TargetSlot = 2;
  keys = PilotKeys(w, 1);
  EXPECT_FALSE(keys[Scan::Equals]);
  EXPECT_TRUE(keys[Scan::Alt]) << "lined up within range";
  EXPECT_FALSE(keys[Scan::Left] || keys[Scan::Right]);
}

TEST_F(Autopilot, TurnsTheShortWayToTheShipToDestroy) {
  Put(2, 1, 0, -500, 2);  // up the screen: a left turn from 90
  Put(3, 1, 0, 500, 2);   // down the screen, just as near
  w.Objective[1] = "DESTROY 3";
  HeldKeys keys = PilotKeys(w, 0);
  EXPECT_TRUE(keys[Scan::Right]) << "DESTROY 3 first, down the screen";
  w.Objective[1] = "DESTROY 3 F";  // met: nothing to hunt first
  w.ShipType[3] = 0;
  keys = PilotKeys(w, 0);
  EXPECT_TRUE(keys[Scan::Left]);
}

TEST_F(Autopilot, PassesOverHiddenShipsAndStopsWithNothingToFight) {
  Put(2, 11, 300, 0, 2);  // hidden: not in the area
  w.PlayerSpeed = 20;
  HeldKeys keys = PilotKeys(w, 0);
  EXPECT_TRUE(keys[Scan::Down]);
  EXPECT_FALSE(keys[Scan::Alt] || keys[Scan::Equals] || keys[Scan::Left] ||
               keys[Scan::Right]);
}

TEST_F(Autopilot, GivesUpWithEscAfterFifteenMinutes) {
  Put(2, 1, 400, 0, 2);
  EXPECT_FALSE(PilotKeys(w, PilotGivesUpAfter - 1)[Scan::Esc]);
  EXPECT_TRUE(PilotKeys(w, PilotGivesUpAfter)[Scan::Esc]);
}

}  // namespace
