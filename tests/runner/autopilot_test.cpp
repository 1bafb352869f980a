// The pilot's keys from what is on the screen: it turns the short way towards
// the ship it chose and throttles up, steps the target until the read-out
// shows that ship, fires only when lined up and the line is clear, guards the
// ships that must get away and our freighters and rescue ships, starts no
// fight the objectives do not ask for, passes over hidden ships and met
// objectives, and gives up with Esc after its fifteen minutes.
#include "runner/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/codes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/scan_codes.h"

namespace {

constexpr int Raider = 1;     // DEF
constexpr int Pod = 2;        // LIF
constexpr int Gunship = 3;    // GUN
constexpr int Cruiser = 6;    // LGT-CRS
constexpr int Freighter = 9;  // CON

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
  // Ship s, a frame ago, `back` units behind where it is now along its
  // heading: it flies that heading.
  void Flying(int s, float heading, float back) {
    w.ShipAngle[s] = heading;
    const double r = heading * 3.14159265 / 180;
    memory.seen[s] = true;
    memory.lastX[s] = w.ShipX[s] - back * static_cast<float>(std::sin(r));
    memory.lastY[s] = w.ShipY[s] + back * static_cast<float>(std::cos(r));
  }
  // A bolt of ship s, fired `age` frames ago along `heading`.
  void BoltFrom(int p, int s, float heading, int age) {
    const double r = heading * 3.14159265 / 180;
    const float flown = 8.0f * static_cast<float>(age);
    w.ShotSide[p] = w.ShipAlleg[s] == 2 ? Side::Alleg2 : Side::Alleg3;
    w.ShotAngle[p] = heading;
    w.ShotSpeed[p] = 8;
    w.ShotTtl[p] = static_cast<float>(100 - age);
    w.ShotX[p] = w.ShipX[s] + 160 + flown * static_cast<float>(std::sin(r));
    w.ShotY[p] = w.ShipY[s] + 100 - flown * static_cast<float>(std::cos(r));
  }
  HeldKeys Keys(int frame = 0) { return PilotKeys(w, frame, memory); }
  // The pilot sets off after something: it turns or throttles up.
  static bool SetsOff(const HeldKeys& keys) {
    return keys[Scan::Up] || keys[Scan::Left] || keys[Scan::Right];
  }
  std::unique_ptr<World> owned = std::make_unique<World>();
  World& w = *owned;
  PilotMemory memory;
};

TEST_F(Autopilot, StepsToItsTargetThenFiresWhenLinedUp) {
  Put(1, Freighter, 0, 300, 1);  // a freighter of ours
  Put(2, Raider, 400, 0, 2);     // a raider straight ahead
  w.Objective[1] = "DESTROY 2";
  HeldKeys keys = Keys();
  EXPECT_TRUE(keys[Scan::Up]) << "far off: full throttle";
  EXPECT_TRUE(keys[Scan::Equals]) << "the read-out shows slot 1";
  EXPECT_FALSE(keys[Scan::Alt]);
  w.TargetSlot = 2;
  keys = Keys(1);
  EXPECT_FALSE(keys[Scan::Equals]);
  EXPECT_TRUE(keys[Scan::Alt]) << "lined up within range";
  EXPECT_FALSE(keys[Scan::Left] || keys[Scan::Right]);
}

// The turn towards the ship to destroy is the short one, on both sides of a
// half turn and across north both ways.
TEST_F(Autopilot, TurnsTheShortWayToTheShipToDestroy) {
  struct Case {
    int heading;  // the player's
    int bearing;  // of the target from the player
    int key;
  };
  const Case cases[] = {
      {90, 180, Scan::Right}, {90, 0, Scan::Left},   {0, 170, Scan::Right},
      {0, 190, Scan::Left},   {30, 330, Scan::Left},  // 60 left, not 300 right
      {330, 30, Scan::Right},                         // 60 right, not 300 left
      {350, 10, Scan::Right}, {10, 350, Scan::Left},
  };
  w.Objective[1] = "DESTROY 2";
  for (const Case& c : cases) {
    const double r = c.bearing * 3.14159265 / 180;
    Put(2, Raider, static_cast<float>(500 * std::sin(r)),
        static_cast<float>(-500 * std::cos(r)), 2);
    w.PlayerAngle = static_cast<int16_t>(c.heading);
    const HeldKeys keys = Keys();
    const int other = c.key == Scan::Left ? Scan::Right : Scan::Left;
    EXPECT_TRUE(keys[c.key] && !keys[other])
        << "from " << c.heading << " to " << c.bearing;
  }
}

TEST_F(Autopilot, HuntsTheShipsToDestroyInTheOrderOfTheirLines) {
  Put(2, Raider, 0, -500, 2);  // up the screen: a left turn from 90
  Put(3, Raider, 0, 500, 2);   // down the screen, just as near
  w.Objective[1] = "DESTROY 3";
  w.Objective[2] = "DESTROY 2";
  EXPECT_TRUE(Keys()[Scan::Right]) << "DESTROY 3 first, down the screen";
  w.Objective[1] = "DESTROY 3 F";  // met: on to the next line
  w.ShipType[3] = 0;
  EXPECT_TRUE(Keys()[Scan::Left]);
}

// Which ships the pilot guards: a hostile closing in on a guarded ship, far
// from the player and not flying at it, is fought; the same hostile closing
// in on any other ship is left alone.
TEST_F(Autopilot, GuardsTheShipsThatMustGetAwayAndOurFreightersAndPods) {
  struct Case {
    const char* what;
    float type;
    int16_t side;
    const char* objective;
    bool guarded;
  };
  const Case cases[] = {
      {"a ship of a COMPLETE line", Raider, 1, "COMPLETE 1", true},
      {"a hostile ship of a COMPLETE line", Freighter, 3, "COMPLETE 1", true},
      {"a freighter of ours", Freighter, 1, "", true},
      {"a life pod of ours", Pod, 1, "", true},
      {"a fighter of ours", Raider, 1, "", false},
      {"a Vesh life pod", Pod, 3, "", false},
      {"a fighter of ours, its line met", Raider, 1, "COMPLETE 1 F", false},
  };
  for (const Case& c : cases) {
    SetUp();
    memory = {};
    Put(1, c.type, 1200, 0, c.side);
    w.Objective[1] = c.objective;
    Put(2, Raider, 1200, 400, 2);  // below it, flying up at it
    Flying(2, 0, 4);
    const HeldKeys keys = Keys();
    EXPECT_EQ(SetsOff(keys), c.guarded) << c.what;
    EXPECT_FALSE(keys[Scan::Alt] || keys[Scan::Ctrl]) << c.what;
  }
}

// The pilot fights the ships that the objectives name and those that come
// at it or at what it guards; it starts no fight with a bystander.
TEST_F(Autopilot, StartsNoFightOfItsOwn) {
  struct Case {
    const char* what;
    float heading;    // of the hostile
    float back;       // how far it flew since the last frame
    int boltHeading;  // -1: none of its bolts in flight
    bool fought;
  };
  const Case cases[] = {
      {"at rest, facing the player", 270, 0, -1, false},
      {"flying at the player", 270, 3, -1, true},
      {"flying past the player", 0, 3, -1, false},
      {"flying at the player, 30 degrees off", 240, 3, -1, false},
      {"backing away, facing the player", 270, -3, -1, false},
      {"its bolt flying at the player", 0, 0, 270, true},
      {"its bolt flying elsewhere", 0, 0, 20, false},
  };
  for (const Case& c : cases) {
    SetUp();
    memory = {};
    Put(2, Raider, 500, 0, 2);
    w.TargetSlot = 2;
    w.ShipAngle[2] = c.heading;
    if (c.back != 0)
      Flying(2, c.heading, c.back);
    if (c.boltHeading >= 0)
      BoltFrom(1, 2, static_cast<float>(c.boltHeading), 5);
    const HeldKeys keys = Keys();
    EXPECT_EQ(keys[Scan::Alt] != 0, c.fought) << c.what;
    EXPECT_EQ(SetsOff(keys), c.fought) << c.what;
  }
}

// A ship seen shooting at the player stays an enemy when its bolts are gone,
// until it leaves the area.
TEST_F(Autopilot, RemembersWhoShotAtIt) {
  Put(2, Raider, 500, 0, 2);
  w.TargetSlot = 2;
  BoltFrom(1, 2, 270, 5);
  EXPECT_TRUE(Keys(0)[Scan::Alt]);
  w.ShotSide[1] = Side::Free;
  EXPECT_TRUE(Keys(1)[Scan::Alt]) << "remembered";
  w.ShipType[2] = 0;
  Keys(2);
  w.ShipType[2] = Raider;  // the slot brought in again by a CREATE
  EXPECT_FALSE(Keys(3)[Scan::Alt]) << "a new ship in the slot";
}

// A ship that must get away is never fired at, whatever its side, however
// near and however well lined up.
TEST_F(Autopilot, NeverFiresAtAShipThatMustGetAway) {
  for (int16_t side : {2, 3}) {
    for (float type :
         {static_cast<float>(Raider), static_cast<float>(Cruiser)}) {
      SetUp();
      memory = {};
      Put(1, type, 300, 0, side);
      w.Objective[1] = "COMPLETE 1";
      BoltFrom(1, 1, 270, 5);  // even one shooting at the player
      const HeldKeys keys = Keys();
      EXPECT_FALSE(keys[Scan::Alt] || keys[Scan::Ctrl])
          << "side " << side << ", type " << type;
    }
  }
}

// A shot at the target is held while a ship that it must not hit lies across
// its line, no farther than the target: a ship that must get away or a
// bystander. Ships of our side, enemies, and ships beside the line or
// behind the target do not hold it.
TEST_F(Autopilot, HoldsFireWhileTheLineCrossesAShipItMustNotHit) {
  struct Case {
    const char* what;
    float x, y;
    int16_t side;
    const char* objective;
    bool holds;
  };
  const Case cases[] = {
      {"a bystander halfway", 250, 0, 3, "", true},
      {"a bystander just short of the target", 480, 10, 3, "", true},
      {"a ship that must get away halfway", 250, 30, 2, "COMPLETE 3", true},
      {"a ship of ours halfway", 250, 0, 1, "", false},
      {"an enemy halfway", 250, 0, 2, "DESTROY 3", false},
      {"a bystander beside the line", 250, 120, 3, "", false},
      {"a bystander behind the target", 800, 0, 3, "", false},
      {"a bystander behind the player", -200, 0, 3, "", false},
  };
  for (float target :
       {static_cast<float>(Raider), static_cast<float>(Cruiser)}) {
    for (const Case& c : cases) {
      SetUp();
      memory = {};
      Put(2, target, 500, 0, 2);
      w.PlayerTorps = 6;
      w.TargetSlot = 2;
      w.Objective[1] = "DESTROY 2";
      w.Objective[2] = c.objective;
      Put(3, Gunship, c.x, c.y, c.side);
      const HeldKeys keys = Keys();
      const bool fires = keys[Scan::Alt] || keys[Scan::Ctrl];
      EXPECT_EQ(fires, !c.holds) << c.what << ", target type " << target;
    }
  }
}

TEST_F(Autopilot, PassesOverHiddenShipsAndStopsWithNothingToFight) {
  Put(2, 11, 300, 0, 2);  // hidden: not in the area
  w.Objective[1] = "DESTROY 2";
  w.PlayerSpeed = 20;
  HeldKeys keys = Keys();
  EXPECT_TRUE(keys[Scan::Down]);
  EXPECT_FALSE(keys[Scan::Alt] || keys[Scan::Equals] || keys[Scan::Left] ||
               keys[Scan::Right]);
}

TEST_F(Autopilot, GivesUpWithEscAfterFifteenMinutes) {
  Put(2, Raider, 400, 0, 2);
  EXPECT_FALSE(Keys(PilotGivesUpAfter - 1)[Scan::Esc]);
  EXPECT_TRUE(Keys(PilotGivesUpAfter)[Scan::Esc]);
}

}  // namespace
