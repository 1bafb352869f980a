#include <string>

#include "core/codes.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "flight/cockpit.h"
#include "flight_fixture.h"

namespace {

struct ConditionCase {
  int hull;
  const char* text;
  int x;
  int texture;
  bool critical;
};

class FighterCondition : public FlightTest,
                         public ::testing::WithParamInterface<ConditionCase> {};

// A fighter (type 1, full hull 50): "OK" above 10, "HULL DMG" from 10 down to
// 3, "DISABLED" at 2 and below; the gauge is critical at 5 and below.
TEST_P(FighterCondition, TextPlaceTextureAndGaugeColours) {
  ConditionCase c = GetParam();
  int full = w.ClassStats[1][StatsFullHull];
  TargetCondition got = ConditionOf(c.hull, full);
  EXPECT_STREQ(got.text, c.text);
  EXPECT_EQ(got.x, c.x);
  EXPECT_EQ(got.texture, c.texture);
  EXPECT_EQ(got.colour, c.texture == 4 ? 71 : 51);
  EXPECT_EQ(HullGaugeCritical(c.hull, full), c.critical);
}

TEST_P(FighterCondition, DrawnOnTheTargetPanel) {
  ConditionCase c = GetParam();
  BlockFontAndTextures();
  PlaceShip(w, 3, {.type = 1, .y = -300, .health = c.hull});
  w.ShipName[3].clear();  // its blocks would reach the condition's row
  w.TargetSlot = 3;
  DrawCockpit(w);
  if (c.hull > 0) {
    EXPECT_EQ(Pixel(Layers::Compose, c.x, 130), 200 + c.texture);
    EXPECT_EQ(Pixel(Layers::Compose, c.x - 1, 130), 0);
    // The gauge: base corner and tip in the normal or the critical colours.
    EXPECT_EQ(Pixel(Layers::Compose, 5, 186), c.critical ? 51 : 91);
    EXPECT_EQ(Pixel(Layers::Compose, c.hull + 5, 188), c.critical ? 46 : 86);
    EXPECT_EQ(Pixel(Layers::Compose, c.hull + 6, 188), 0);
  } else {
    EXPECT_EQ(Pixel(Layers::Compose, c.x, 130), 0);  // no hull: no target panel
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hull, FighterCondition,
    ::testing::Values(ConditionCase{50, "OK", 25, 4, false},
                      ConditionCase{11, "OK", 25, 4, false},
                      ConditionCase{10, "HULL DMG", 3, 1, false},
                      ConditionCase{6, "HULL DMG", 3, 1, false},
                      ConditionCase{5, "HULL DMG", 3, 1, true},
                      ConditionCase{3, "HULL DMG", 3, 1, true},
                      ConditionCase{2, "DISABLED", 4, 1, true},
                      ConditionCase{-7, "DISABLED", 4, 1, true}));

TEST(TargetThresholds, RoundHalvesToEven) {
  // Full hull 70: a twentieth is 3.5 -> 4, a fifth 14, a tenth 7.
  EXPECT_STREQ(ConditionOf(4, 70).text, "DISABLED");
  EXPECT_STREQ(ConditionOf(5, 70).text, "HULL DMG");
  EXPECT_STREQ(ConditionOf(14, 70).text, "HULL DMG");
  EXPECT_STREQ(ConditionOf(15, 70).text, "OK");
  EXPECT_TRUE(HullGaugeCritical(7, 70));
  EXPECT_FALSE(HullGaugeCritical(8, 70));
  // Full hull 50 / 20 = 2.5 -> 2, 90 / 20 = 4.5 -> 4.
  EXPECT_STREQ(ConditionOf(3, 50).text, "HULL DMG");
  EXPECT_STREQ(ConditionOf(5, 90).text, "HULL DMG");
  // No full hull: anything alive is "OK".
  EXPECT_STREQ(ConditionOf(1, 0).text, "OK");
}

struct TargetCase {
  int slot;        // TargetSlot before the frame
  int targetType;  // type of slot 5
  int targetHull;  // hull of slot 5
  bool validAt3, validAt8;
  int slotAfter;
};

class TargetChoice : public FlightTest,
                     public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetChoice, GoneTargetIsReplaced) {
  TargetCase c = GetParam();
  PlaceShip(w, 5,
            {.type = static_cast<float>(c.targetType), .health = c.targetHull});
  if (c.validAt3)
    PlaceShip(w, 3, {.type = 1});
  if (c.validAt8)
    PlaceShip(w, 8, {.type = 1});
  PlaceShip(w, 6, {.type = 11});              // inert: never chosen
  PlaceShip(w, 7, {.type = 1, .health = 0});  // no hull left: never chosen
  w.TargetSlot = static_cast<int16_t>(c.slot);
  DrawCockpit(w);
  EXPECT_EQ(w.TargetSlot, c.slotAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetChoice,
    ::testing::Values(
        TargetCase{5, 0, -3, true, true, 8},    // at or after its slot first
        TargetCase{5, 0, -3, true, false, 3},   // else from slot 1
        TargetCase{5, 0, -3, false, false, 5},  // none: unchanged
        TargetCase{5, 11, 50, true, true, 8},   // inert counts as gone
        TargetCase{5, -2, 50, true, true, 8},   // so does a type below 0
        TargetCase{5, 1, 0, true, true, 5},     // a type but no hull: kept
        TargetCase{5, 1, 50, true, true, 5},    // valid: kept
        TargetCase{0, 0, 0, true, true, 3},     // slot 0 is never a ship
        TargetCase{60, 0, 0, false, true, 8},   // beyond the slots: from 1
        TargetCase{-4, 0, 0, true, true, 3}));

TEST_F(FlightTest, PreviewTurnsOneDegreeAFrameAndWraps) {
  PlaceShip(w, 2, {.type = 1, .alleg = 1});
  w.TargetSlot = 2;
  w.PreviewAngle = 359;
  DrawCockpit(w);
  EXPECT_EQ(w.PreviewAngle, 360);
  DrawCockpit(w);
  EXPECT_EQ(w.PreviewAngle, 1);
  // Without a valid target the picture does not turn.
  w.ShipHealth[2] = 0;
  DrawCockpit(w);
  EXPECT_EQ(w.PreviewAngle, 1);
}

struct ZoomCase {
  float dx, dy;  // target relative to the player, world units
  float zoomBefore;
  float zoomAfter;
};

class AutoZoom : public FlightTest,
                 public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(AutoZoom, FollowsTheTargetsDirectionAndDistance) {
  ZoomCase c = GetParam();
  w.CamX = 1000;
  w.CamY = -400;
  w.Zoom = c.zoomBefore;
  PlaceShip(w, 2, {.type = 5, .x = w.CamX + c.dx, .y = w.CamY + c.dy});
  w.TargetSlot = 2;
  DrawCockpit(w);
  EXPECT_FLOAT_EQ(w.Zoom, c.zoomAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoZoom,
    ::testing::Values(ZoomCase{0, -120, 1, 1 - 0.01f},  // above, beyond 100
                      ZoomCase{0, 120, 1, 1 - 0.01f},   // below
                      ZoomCase{120, 0, 1, 1},           // right, within 160
                      ZoomCase{-120, 0, 1, 1},          // left
                      ZoomCase{170, 0, 1, 1 - 0.01f},   // right, beyond 160
                      ZoomCase{-170, 0, 1, 1 - 0.01f},
                      ZoomCase{150, -150, 1, 1},      // 45 degrees: no rule
                      ZoomCase{0, -400, 0.3f, 0.3f},  // not below 0.3
                      ZoomCase{0, -400, 0.5f, 0.5f - 0.01f},
                      // at 0.5 the 240 units above are 120 pixels away
                      ZoomCase{0, -240, 0.5f, 0.5f - 0.01f},
                      ZoomCase{20, 20, 0.5f, 0.5f + 0.01f},  // near: in
                      ZoomCase{20, 20, 1, 1}, ZoomCase{120, 0, 0.5f, 0.5f}));

TEST_F(FlightTest, NoTargetNoZoom) {
  w.Zoom = 0.5f;
  DrawCockpit(w);
  EXPECT_FLOAT_EQ(w.Zoom, 0.5f);
}

TEST_F(FlightTest, ShieldRegeneratesToOneHundred) {
  w.PlayerShield = 98;
  DrawCockpit(w);
  EXPECT_EQ(w.PlayerShield, 99);
  DrawCockpit(w);
  DrawCockpit(w);
  EXPECT_EQ(w.PlayerShield, 100);
}

TEST_F(FlightTest, MessageLineCountsDownAndCompletionBannerHolds) {
  w.MsgText = "HELLO";
  w.MsgTime = 2;
  DrawCockpit(w);
  EXPECT_EQ(w.MsgTime, 1);
  DrawCockpit(w);
  DrawCockpit(w);
  EXPECT_EQ(w.MsgTime, 0);
  w.DoneCountdown = 1;
  w.MsgText = "X HAS WARPED OUT OF THE AREA";
  DrawCockpit(w);
  EXPECT_EQ(w.MsgText, "MISSION COMPLETE");
  EXPECT_EQ(w.MsgTime, 9);
}

TEST_F(FlightTest, ZeroesOpenObjectivesAndShowsTheFrame) {
  w.OpenObjectives = 4;
  Kit().layers[Layers::Compose][5] = 33;
  uint64_t tick = Kit().tick;
  DrawCockpit(w);
  EXPECT_EQ(w.OpenObjectives, 0);
  EXPECT_EQ(Kit().layers[Layers::Screen][5], 33);
  EXPECT_EQ(Kit().tick, tick + 1);
}

TEST_F(FlightTest, TargetOfUnknownTypeShowsWithoutCrashing) {
  PlaceShip(w, 2, {.type = 40, .alleg = 9});
  w.TargetSlot = 2;
  w.PlayerClass = 99;
  DrawCockpit(w);
  EXPECT_EQ(w.TargetSlot, 2);
  EXPECT_EQ(w.PreviewAngle, 1);
}

}  // namespace

namespace {

struct ClockCase {
  double clockStart;  // time of day at tick 0
  int frames;
  int secs;
  int nextSecond;
};

class MissionClock : public FlightTest,
                     public ::testing::WithParamInterface<ClockCase> {};

// The virtual clock advances 1/30 s a frame. Near a multiple of 30000 s the
// folded clock falls back to 0, stays below NextSecond, and the mission clock
// stands still for the rest of the mission.
TEST_P(MissionClock, CountsWholeSecondsUntilTheFold) {
  ClockCase c = GetParam();
  Kit().clockStart = c.clockStart;
  w.NextSecond = ToInt16(FoldedClock() + 1);
  for (int frame = 0; frame < c.frames; ++frame)
    DrawCockpit(w);
  EXPECT_EQ(w.MissionSecs, c.secs);
  EXPECT_EQ(w.NextSecond, c.nextSecond);
}

INSTANTIATE_TEST_SUITE_P(Times, MissionClock,
                         ::testing::Values(ClockCase{1000, 300, 9, 1010},
                                           ClockCase{1000, 31, 0, 1001},
                                           ClockCase{1000, 32, 1, 1002},
                                           ClockCase{29995, 300, 4, 30000},
                                           ClockCase{29995, 3000, 4, 30000},
                                           ClockCase{59990, 3000, 9, 30000}));

}  // namespace

namespace {

struct CargoCase {
  const char* cargo;
  int x;
};

class Cargo : public FlightTest,
              public ::testing::WithParamInterface<CargoCase> {};

// The cargo ends near x = 19 whatever its length; no cargo reads "NONE".
TEST_P(Cargo, StartsAtNineteenLessItsLength) {
  BlockFontAndTextures();
  PlaceShip(w, 3, {.type = 6, .y = -300, .alleg = 1, .health = 150});
  w.ShipCargo[3] = GetParam().cargo;
  w.TargetSlot = 3;
  DrawCockpit(w);
  EXPECT_EQ(Pixel(Layers::Compose, GetParam().x, 180), 202);
  EXPECT_EQ(Pixel(Layers::Compose, GetParam().x - 1, 180), 0);
}

INSTANTIATE_TEST_SUITE_P(Words, Cargo,
                         ::testing::Values(CargoCase{"ORES", 15},
                                           CargoCase{"", 15},
                                           CargoCase{"MEDICINE", 11},
                                           CargoCase{"A", 18}));

TEST_F(FlightTest, TextsTakeTheirTextures) {
  BlockFontAndTextures();
  for (int alleg : {1, 2, 3}) {
    LayerClear(Layers::Compose);
    PlaceShip(w, 3, {.type = 8, .y = -300, .alleg = alleg, .health = 840});
    w.ShipName[3] = "N";
    w.TargetSlot = 3;
    w.PlayerSpeed = 12;
    w.MsgText = "M";
    w.MsgTime = 5;
    DrawCockpit(w);
    int texture = alleg == 1 ? 4 : alleg == 2 ? 2 : 1;
    // "ROYAL", then the name.
    EXPECT_EQ(Pixel(Layers::Compose, 15, 115), 200 + texture) << alleg;
    EXPECT_EQ(Pixel(Layers::Compose, 3, 123), 200 + texture) << alleg;
    EXPECT_EQ(Pixel(Layers::Compose, 288, 19), 203);  // " 12", texture 3
    EXPECT_EQ(Pixel(Layers::Compose, 287, 19), 0);
    // The message, leaning right.
    EXPECT_EQ(Pixel(Layers::Compose, 83, 190), 202);
    EXPECT_EQ(Pixel(Layers::Compose, 80, 197), 202);
  }
}

}  // namespace
