#include <cmath>

#include "core/codes.h"
#include "core/random.h"
#include "flight_fixture.h"

namespace {

struct SideCase {
  float side;
  int alleg;
  bool hits;
};

class ShotSides : public FlightTest,
                  public ::testing::WithParamInterface<SideCase> {};

// Each side spares the allegiance that fires it and hurts every other.
TEST_P(ShotSides, HurtOnlyOtherAllegiances) {
  SideCase c = GetParam();
  PlaceShip(w, 4, {.type = 1, .x = 300, .alleg = c.alleg});
  int p = Launch(c.side, 300, 0, 90, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[4] < 50, c.hits);
  EXPECT_EQ(w.ShotSide[p] == 0, c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    AllSides, ShotSides,
    ::testing::Values(SideCase{1, 1, false}, SideCase{1, 2, true},
                      SideCase{1, 3, true}, SideCase{1, 0, true},
                      SideCase{3, 2, false}, SideCase{3, 1, true},
                      SideCase{3, 3, true}, SideCase{2, 3, false},
                      SideCase{2, 1, true}, SideCase{2, 2, true},
                      SideCase{5, 1, false}));

struct PlayerCase {
  float side;
  bool hits;
};

class PlayerHits : public FlightTest,
                   public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(PlayerHits, OnlyTheEnemySidesHurtThePlayer) {
  w.PlayerHull = 50;
  w.PlayerShield = 0;
  int p = Launch(GetParam().side, 0, 30, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.PlayerHull, GetParam().hits ? 45 : 50);
  EXPECT_EQ(w.ShotSide[p] == 0, GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(AllSides, PlayerHits,
                         ::testing::Values(PlayerCase{1, false},
                                           PlayerCase{2, true},
                                           PlayerCase{3, true}));

TEST_F(FlightTest, AllegianceTwoBoltPassesItsOwnShipsAndHitsTheFirstOther) {
  // A bolt of an allegiance-2 ship flies right through three of its own
  // and takes the allegiance-1 ship behind them.
  for (int s = 1; s <= 3; ++s)
    PlaceShip(w, s, {.type = 1, .x = 100.0f * s, .y = -500});
  PlaceShip(w, 4, {.type = 1, .x = 500, .y = -500, .alleg = 1});
  PlaceShip(w, 5, {.type = 1, .x = 600, .y = -500, .alleg = 3});
  int p = Launch(3, 0, -500, 90, 10);
  for (int frame = 0; frame < 60 && w.ShotSide[p] != 0; ++frame)
    UpdateShots(w);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(w.ShipHealth[s], 50) << s;
  EXPECT_EQ(w.ShipHealth[4], 35);
  EXPECT_EQ(w.ShipHealth[5], 50);
  EXPECT_EQ(w.ShotSide[p], 0);
}

TEST_F(FlightTest, LowestSlotInReachTakesTheHit) {
  PlaceShip(w, 7, {.type = 1, .x = 300});
  PlaceShip(w, 3, {.type = 1, .x = 310});
  Launch(1, 300, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[3], 40);
  EXPECT_EQ(w.ShipHealth[7], 50);
}

TEST_F(FlightTest, HitRadiusIsStrictAndFollowsTheType) {
  // A fighter (radius 40) at 40 is out of reach; a cruiser (radius 80) at 79
  // is in.
  PlaceShip(w, 1, {.type = 1, .x = 340});
  PlaceShip(w, 2, {.type = 6, .x = 300, .y = 279, .health = 200});
  Launch(1, 300, 0, 0, 0);
  Launch(1, 300, 200, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[1], 50);
  EXPECT_EQ(w.ShipHealth[2], 190);
}

TEST_F(FlightTest, EmptyAndInertSlotsAreNeverHit) {
  PlaceShip(w, 1, {.type = 0, .x = 300});
  PlaceShip(w, 2, {.type = 11, .x = 300});
  PlaceShip(w, 3, {.type = 12, .x = 300});  // a type the tables do not know
  int p = Launch(1, 300, 0, 0, 0);
  UpdateShots(w);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(w.ShipHealth[s], 50);
  EXPECT_NE(w.ShotSide[p], 0);
}

struct DamageCase {
  float side;
  int target;  // 0 bolt, > 0 torpedo
  int alleg;
  int hull;
  float shield;
  int hullAfter;
  float shieldAfter;
};

class Damage : public FlightTest,
               public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damage, HullAndShieldAfterOneHit) {
  DamageCase c = GetParam();
  PlaceShip(w, 9,
            {.type = 1,
             .x = 300,
             .alleg = c.alleg,
             .health = c.hull,
             .shield = c.shield});
  PlaceShip(w, 20,
            {.type = 1,
             .x = 5000,
             .y = 5000,
             .alleg = c.alleg});  // the torpedo's far target
  Launch(c.side, 300, 0, 0, 0, c.target);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[9], c.hullAfter);
  EXPECT_FLOAT_EQ(w.ShipShield[9], c.shieldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Damage,
    ::testing::Values(
        // 42 - 15 + 7.5 = 34.5, the half goes to the even 34
        DamageCase{2, 0, 1, 42, 50, 34, 0}, DamageCase{3, 0, 1, 42, 50, 34, 0},
        // 42 - 15 + 1.5 = 28.5 -> 28; 43 - 15 + 1.5 = 29.5 -> 30
        DamageCase{2, 0, 1, 42, 10, 28, 0}, DamageCase{2, 0, 1, 43, 10, 30, 0},
        // 0.15 x 50 in single precision is a hair above 7.5, which survives a
        // small hull sum: 10 - 15 + 7.5000005 -> 3, 8 - 15 + 7.5000005 -> 1
        DamageCase{2, 0, 1, 10, 50, 3, 0}, DamageCase{2, 0, 1, 8, 50, 1, 0},
        // the player's side: a tenth of the shield
        DamageCase{1, 0, 2, 42, 50, 37, 0}, DamageCase{1, 0, 2, 41, 5, 32, 0},
        DamageCase{1, 0, 2, 40, 5, 30, 0},
        // a full shield swallows a whole bolt
        DamageCase{2, 0, 1, 50, 100, 50, 0},
        DamageCase{1, 0, 2, 50, 100, 50, 0},
        // a torpedo costs 35 whatever the shield or the side
        DamageCase{1, 20, 2, 42, 50, 7, 50}, DamageCase{3, 20, 1, 42, 0, 7, 0},
        // hull far below the 16-bit range stays at its bottom
        DamageCase{1, 20, 2, -32760, 0, -32768, 0}));

TEST_F(FlightTest, FullShieldFighterHitTwice) {
  PlaceShip(w, 2, {.type = 1, .x = 300, .alleg = 1, .shield = 100});
  Launch(2, 300, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[2], 50);
  EXPECT_FLOAT_EQ(w.ShipShield[2], 0);
  w.ShipShield[2] += 1;  // a small craft's shield regains 1 point a frame
  Launch(2, 300, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[2], 35);
}

TEST_F(FlightTest, ShotMovesAlongItsHeadingAndIsDrawnFirst) {
  int p = Launch(1, 100, 50, 90, 8);
  UpdateShots(w);
  EXPECT_FLOAT_EQ(w.ShotX[p], 260 + 8 * w.SinTab[90]);
  EXPECT_FLOAT_EQ(w.ShotY[p], 150 - 8 * w.CosTab[90]);
  EXPECT_FLOAT_EQ(w.ShotTtl[p], 99);
}

TEST_F(FlightTest, PlayerIsHitWithinFortyAndNotBeyond) {
  w.PlayerHull = 50;
  w.PlayerShield = 50;  // 50 - 5 + 2.5 = 47.5 -> 48
  Launch(3, 0, 40, 0, 0);
  Launch(3, 0, 41, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.PlayerHull, 48);
  EXPECT_EQ(w.PlayerShield, 0);
  EXPECT_EQ(w.ShotSide[1], 0);
  EXPECT_NE(w.ShotSide[2], 0);
}

TEST_F(FlightTest, PlayerHitSpendsTheShotBeforeAnyShip) {
  PlaceShip(w, 1, {.type = 8, .alleg = 1, .health = 840});
  w.PlayerHull = 50;
  w.PlayerShield = 0;
  Launch(2, 0, 10, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.PlayerHull, 45);
  EXPECT_EQ(w.ShipHealth[1], 840);
}

TEST_F(FlightTest, PlayerHullMayGoBelowZero) {
  w.PlayerHull = 2;
  w.PlayerShield = 0;
  Launch(2, 0, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.PlayerHull, -3);
}

struct LastFrameCase {
  float ttl;
  bool hits;
};

class LastFrame : public FlightTest,
                  public ::testing::WithParamInterface<LastFrameCase> {};

// A projectile whose flight ends in this frame is gone before the hit tests.
TEST_P(LastFrame, EndsBeforeItCanHit) {
  w.PlayerHull = 50;
  w.PlayerShield = 0;
  PlaceShip(w, 1, {.type = 1, .y = -20, .alleg = 3});
  Launch(2, 0, -10, 0, 0, 0, GetParam().ttl);
  Launch(1, 0, -20, 0, 0, 0, GetParam().ttl);
  UpdateShots(w);
  EXPECT_EQ(w.PlayerHull < 50, GetParam().hits);
  EXPECT_EQ(w.ShipHealth[1] < 50, GetParam().hits);
  EXPECT_EQ(w.ShotSide[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Ttl, LastFrame,
                         ::testing::Values(LastFrameCase{1, false},
                                           LastFrameCase{0.5f, false},
                                           LastFrameCase{2, true}));

TEST_F(FlightTest, HundredFramesOfFlight) {
  int p = Launch(1, 0, 0, 0, 1);
  for (int frame = 1; frame <= 99; ++frame)
    UpdateShots(w);
  EXPECT_NE(w.ShotSide[p], 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShotSide[p], 0);
}

TEST_F(FlightTest, TorpedoSteersFromTheNextFrameOn) {
  // The target lies straight above; the torpedo leaves heading right.
  PlaceShip(w, 6, {.type = 5, .y = -600});
  int p = Launch(1, 0, 0, 90, 8, 6);
  UpdateShots(w);
  EXPECT_FLOAT_EQ(w.ShotX[p], 160 + 8 * w.SinTab[90]);  // flew the old heading
  // From (8, 0) the target lies up and slightly left.
  EXPECT_FLOAT_EQ(w.ShotAngle[p], 359);
  float x = w.ShotX[p];
  UpdateShots(w);
  EXPECT_FLOAT_EQ(w.ShotX[p], x + 8 * w.SinTab[359]);
}

TEST_F(FlightTest, TorpedoTakesAnotherEnemyInItsPath) {
  PlaceShip(w, 5, {.type = 1, .y = -900});              // the target, far above
  PlaceShip(w, 9, {.type = 1, .y = -200, .alleg = 3});  // an enemy in the way
  PlaceShip(
      w, 2,
      {.type = 1, .y = -100, .alleg = 1});  // a friend in the way is passed
  int p = Launch(1, 0, 0, 0, 8, 5);
  for (int frame = 0; frame < 99 && w.ShotSide[p] != 0; ++frame)
    UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[9], 15);
  EXPECT_EQ(w.ShipHealth[5], 50);
  EXPECT_EQ(w.ShipHealth[2], 50);
  EXPECT_EQ(w.ShotSide[p], 0);
}

TEST_F(FlightTest, TorpedoKeepsFlyingAtAGoneTargetsLastPlace) {
  PlaceShip(w, 5, {.type = 0, .y = -300, .health = -4});  // destroyed, type 0
  int p = Launch(1, 0, 0, 90, 8, 5);
  UpdateShots(w);
  EXPECT_FLOAT_EQ(w.ShotAngle[p], 358);
}

TEST_F(FlightTest, TorpedoAimedAtNoSlotKeepsItsHeading) {
  PlaceShip(w, 1, {.type = 1, .x = 40, .y = -300});
  for (int target : {51, 100, 32767}) {
    int p = Launch(1, 0, 0, 90, 8, target);
    UpdateShots(w);
    EXPECT_FLOAT_EQ(w.ShotAngle[p], 90) << target;
    w.ShotSide[p] = 0;
  }
  // It is still a torpedo when it hits.
  Launch(1, 40, -300, 90, 0, 77);
  UpdateShots(w);
  EXPECT_EQ(w.ShipHealth[1], 15);
}

TEST_F(FlightTest, HeadingOutsideTheTablesIsFoldedIn) {
  int p = Launch(1, 0, 0, 450, 10);
  int q = Launch(1, 0, 0, -90, 10);
  UpdateShots(w);
  EXPECT_FLOAT_EQ(w.ShotX[p], 160 + 10 * w.SinTab[90]);
  EXPECT_FLOAT_EQ(w.ShotX[q], 160 + 10 * w.SinTab[270]);
}

TEST_F(FlightTest, DestroyedFighterLeavesThreeExplosions) {
  PlaceShip(w, 4, {.type = 1, .x = 500, .y = 200, .health = 5});
  w.TargetSlot = 4;
  Launch(1, 500, 200, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipType[4], 0);
  EXPECT_EQ(w.ShipHealth[4], -5);  // the hull stays: destroyed, not departed
  EXPECT_EQ(w.TargetSlot, 4);
  EXPECT_EQ(CountBooms(), 3);
}

TEST_F(FlightTest, ExplosionsDrawAngleDistanceAndPictureInOrder) {
  PlaceShip(w, 4, {.type = 8, .x = 500, .y = 200, .health = 10});
  w.Rnd.Seed(12345);
  Random expected = w.Rnd;
  Launch(1, 500, 200, 0, 0, 4);  // a torpedo: 10 - 35 destroys it
  UpdateShots(w);
  ASSERT_EQ(CountBooms(), 50);
  for (int e = 1; e <= MaxBooms; ++e) {
    int a = static_cast<int>(std::floor(expected.Next() * 360.0f));
    int r = static_cast<int>(std::floor(expected.Next() * 200.0f));
    int f = static_cast<int>(std::floor(expected.Next() * 4.0f)) + 1;
    EXPECT_FLOAT_EQ(w.BoomX[e], 500 + r * w.CosTab[a]) << e;
    EXPECT_FLOAT_EQ(w.BoomY[e], 200 - r * w.SinTab[a]) << e;
    EXPECT_EQ(w.BoomFrame[e], f) << e;
    EXPECT_EQ(w.BoomShrink[e], 0);
  }
  EXPECT_EQ(w.Rnd.State, expected.State);
}

TEST_F(FlightTest, RoyalGetsOnlyTheFreeExplosionSlots) {
  for (int e = 1; e <= MaxBooms; e += 5) {
    w.BoomFrame[e] = 7;
    w.BoomX[e] = -1;
  }
  PlaceShip(w, 4, {.type = 8, .x = 500, .y = 200, .health = 10});
  Launch(1, 500, 200, 0, 0, 4);
  UpdateShots(w);
  EXPECT_EQ(CountBooms(), 50);
  for (int e = 1; e <= MaxBooms; e += 5) {
    EXPECT_EQ(w.BoomFrame[e], 7);
    EXPECT_EQ(w.BoomX[e], -1);
  }
  // With every slot taken, a second destruction places none and draws no
  // random numbers.
  PlaceShip(w, 5, {.type = 8, .y = 900, .health = 10});
  Launch(1, 0, 900, 0, 0, 5);
  uint32_t before = w.Rnd.State;
  UpdateShots(w);
  EXPECT_EQ(w.ShipType[5], 0);
  EXPECT_EQ(w.Rnd.State, before);
}

}  // namespace

namespace {

struct LineCase {
  float x, y;  // world point of the projectile
  float zoom;
  int target;
  int fromX, toX, row, colour;
};

class ShotLine : public FlightTest,
                 public ::testing::WithParamInterface<LineCase> {};

// Four units along the heading from where the projectile stood before this
// frame's move, put on the screen like the ships.
TEST_P(ShotLine, DrawnBeforeTheMove) {
  LineCase c = GetParam();
  PlaceShip(w, 9, {.type = 5, .x = 9000, .y = 9000});
  w.CamX = 300;
  w.CamY = -200;
  w.Zoom = c.zoom;
  Launch(1, w.CamX + c.x, w.CamY + c.y, 90, 50, c.target);
  UpdateShots(w);
  for (int x = c.fromX - 2; x <= c.toX + 2; ++x) {
    bool on = x >= c.fromX && x <= c.toX;
    EXPECT_EQ(Pixel(Layers::Compose, x, c.row), on ? c.colour : 0) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShotLine,
    ::testing::Values(LineCase{10, 0, 1, 0, 170, 174, 100, 51},
                      LineCase{10, 0, 1, 9, 170, 174, 100, 91},
                      // at half size: (40, 20) is 20 right and 10 down
                      LineCase{40, 20, 0.5f, 0, 180, 182, 110, 51}));

}  // namespace
