#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/random.h"

#include "core/codes.h"
#include "flight_fixture.h"

namespace {

// ---- SplitWords
// ----------------------------------------------------------------

struct SplitCase {
  std::string line;
  bool empty;
  std::vector<std::string> words;  // Tok(1), Tok(2), ...; the rest empty
};

class SplitWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, FillsTheTenWords) {
  auto w = MakeFlightWorld();
  for (int n = 1; n <= MaxWords; ++n)
    w->Tok[n] = "OLD";
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitWords(*w, c.line), c.empty);
  for (int n = 1; n <= MaxWords; ++n) {
    std::string want =
        n <= static_cast<int>(c.words.size()) ? c.words[n - 1] : "";
    EXPECT_EQ(w->Tok[n], want) << "word " << n << " of '" << c.line << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWordsTest,
    ::testing::Values(
        SplitCase{"", true, {}}, SplitCase{" ", false, {}},
        SplitCase{"MOVE 100 200", false, {"MOVE", "100", "200"}},
        SplitCase{"move 100 200 2", false, {"MOVE", "100", "200", "2"}},
        // Two blanks leave an empty word between them.
        SplitCase{"MOVE 100  200", false, {"MOVE", "100", "", "200"}},
        // A leading blank leaves the first word empty.
        SplitCase{" MOVE 5", false, {"", "MOVE", "5"}},
        SplitCase{"cargo Gold-1 4", false, {"CARGO", "GOLD-1", "4"}},
        // Only the blank separates; only a..z change case.
        SplitCase{"a\tb,c \xe9z", false, {"A\tB,C", "\xe9Z"}},
        SplitCase{"MULTI 1 2 3 4 5 6 7 8 9 10 11",
                  false,
                  {"MULTI", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        SplitCase{"A B C D E F G H I J",
                  false,
                  {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}}));

// The word rule as it reads, a character at a time: the reference for the
// SplitWords that every ship runs in every frame.
std::array<std::string, MaxWords + 1> SplitOneByOne(const std::string& line) {
  std::array<std::string, MaxWords + 1> tok;
  std::string word;
  int n = 1;
  for (char c : line) {
    if (c != ' ') {
      word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      continue;
    }
    if (!word.empty() && n <= MaxWords)
      tok[n] = word;
    word.clear();
    ++n;
  }
  if (n <= MaxWords)
    tok[n] = word;
  return tok;
}

TEST(SplitWordsRule, CutsEveryLineAsTheRuleReadsCharacterByCharacter) {
  auto w = MakeFlightWorld();
  // Blanks weigh most, so that runs of them, leading and trailing blanks
  // and lines of more than ten words all come up; the words hold both
  // cases, the neighbours of a..z and bytes above 127.
  const std::string alphabet = "     aAzZ`{@[19.-\t\xe9\xff";
  Random rnd;
  rnd.Seed(5);
  for (int trial = 0; trial < 4000; ++trial) {
    std::string line(static_cast<size_t>(rnd.Next() * 40), ' ');
    for (char& c : line)
      c = alphabet[static_cast<size_t>(rnd.Next() * alphabet.size())];
    for (int n = 1; n <= MaxWords; ++n)
      w->Tok[n] = "LEFT OVER";
    ASSERT_EQ(SplitWords(*w, line), line.empty());
    const auto want = SplitOneByOne(line);
    for (int n = 1; n <= MaxWords; ++n)
      ASSERT_EQ(w->Tok[n], want[n]) << "word " << n << " of '" << line << "'";
  }
}

// ---- drawing and shields
// ---------------------------------------------------------

TEST(UpdateShips, SkipsEmptyAndPlaceholderSlots) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 3, {.type = 11, .x = 0}, {"MOVE 1000 0 2"});
  PlaceShip(*w, 4, {.type = 0, .x = 0}, {"MOVE 1000 0 2"});
  w->ShipShield[3] = 10;
  RunShipFrames(*w, 5);
  EXPECT_EQ(w->ShipX[3], 0);
  EXPECT_EQ(w->ShipX[4], 0);
  EXPECT_EQ(w->ShipShield[3], 10);
}

// A 68 x 68 craft picture at the offset of picture k: one 2 x 2 block of
// the colour at the middle, which stays put under any turn.
void PutCraftPicture(World& w, int k, int colour) {
  size_t at = static_cast<size_t>(w.ShipSpriteOfs[k]);
  w.ShipSprites[at] = 68 * 8;
  w.ShipSprites[at + 1] = 68;
  auto* pixels = reinterpret_cast<uint8_t*>(w.ShipSprites.data() + at + 2);
  for (int y = 33; y <= 34; ++y)
    for (int x = 33; x <= 34; ++x)
      pixels[y * 68 + x] = static_cast<uint8_t>(colour);
}

int Pixel(int x, int y) {
  return Kit().layers[Layers::Compose][y * ScreenW + x];
}

TEST(UpdateShips, DrawsCraftBeforeTheMoveWithTheirAllegiancesPicture) {
  struct Case {
    float x;
    int16_t alleg;
    int left;  // first lit column
    int colour;
  };
  const Case cases[] = {
      {10.5f, 1, 136 + 33, 5},  // 136.5 rounds to 136
      {11.5f, 2, 138 + 33, 5},  // 137.5 rounds to 138
      {10, 3, 136 + 33, 9},     // allegiance 3: picture 1 + 4
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PutCraftPicture(*w, 1, 5);
    PutCraftPicture(*w, 5, 9);
    PlaceShip(*w, 1,
              {.type = 1, .x = c.x, .y = 20, .angle = 90, .alleg = c.alleg},
              {"MOVE 1000 20 2"});
    w->CamY = 10;
    UpdateShips(*w);
    int top = 10 - 34 + 100 + 33;
    EXPECT_EQ(Pixel(c.left, top), c.colour) << c.x;
    EXPECT_EQ(Pixel(c.left + 1, top + 1), c.colour) << c.x;
    EXPECT_EQ(Pixel(c.left - 1, top), 0) << c.x;
    EXPECT_EQ(Pixel(c.left + 2, top), 0) << c.x;
  }
}

TEST(UpdateShips, DrawsCapitalShipsFromTheirShapeAtTheScreenPoint) {
  auto w = MakeFlightWorld();
  // Shape 2 (type 6): one triangle around the centre, radius 6.
  auto& tri = w->ShapeTable[2][1];
  tri = {0, 0, 6, 40, 120, 6, 40, 240, 6, 40};
  PlaceShip(*w, 1, {.type = 6, .x = 30, .y = -20, .angle = 0},
            {"MOVE 30 -1000 2"});
  PlaceShip(*w, 2, {.type = 12, .x = 0, .y = 0}, {"WAIT"});  // no such shape
  UpdateShips(*w);
  EXPECT_EQ(Pixel(190, 80), 40);
  EXPECT_EQ(Pixel(190, 72), 0);
  EXPECT_EQ(Pixel(160, 100), 0);
  EXPECT_FLOAT_EQ(w->ShipY[1], -20 - 2 * w->CosTab[0]);
}

struct ShieldCase {
  float type;
  int16_t health;
  float before;
  float after;
};

class ShieldTest : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(ShieldTest, RegeneratesOnePerFrameOrFiveUpToTheCaps) {
  auto w = MakeFlightWorld();
  const ShieldCase& c = GetParam();
  PlaceShip(*w, 1, {.type = c.type, .health = c.health});
  w->ShipShield[1] = c.before;
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipShield[1], c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShieldTest,
    ::testing::Values(ShieldCase{1, 50, 0, 1}, ShieldCase{4, 50, 99.5f, 100.5f},
                      ShieldCase{2, 50, 100, 100},
                      ShieldCase{5, 50, 70, 75},  // reaches 1.5 x hull exactly
                      // Past 1.5 x hull it falls to the hull itself.
                      ShieldCase{5, 50, 72, 50}, ShieldCase{8, 840, 88, 90},
                      ShieldCase{6, 100, 80, 85}, ShieldCase{7, 0, 0, 0},
                      ShieldCase{9, -10, 3, -10}));

// ---- MOVE and steering
// -----------------------------------------------------------

struct SteerCase {
  float angle;
  int tx, ty;  // target point; the ship stands at (0, 0)
  float after;
};

class SteeringTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteeringTest, TurnsTwoDegreesTheShortWayAcrossNorth) {
  auto w = MakeFlightWorld();
  const SteerCase& c = GetParam();
  PlaceShip(*w, 1, {.angle = c.angle},
            {"MOVE " + std::to_string(c.tx) + " " + std::to_string(c.ty)});
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Bearings, SteeringTest,
    ::testing::Values(SteerCase{10, 0, -1000, 8},       // up: bearing 0
                      SteerCase{350, 0, -1000, 352},    // across north
                      SteerCase{359, 1000, -1000, 1},   // 361 wraps to 1
                      SteerCase{1, -1000, -1000, 359},  // bearing 315, -1 wraps
                      SteerCase{10, -1000, -1000, 8},   // bearing 315
                      // Bearing 270 is not beyond 270: the long way round.
                      SteerCase{10, -1000, 0, 12},
                      SteerCase{100, 0, 1000, 102},  // bearing 180
                      SteerCase{84, 1000, 0, 90},    // 86: aligned, snaps
                      SteerCase{80, 1000, 0, 82},    // 82 is not within 5
                      SteerCase{93, 1000, 0, 90},
                      SteerCase{360, 0, -1000, 0}));  // 362 wraps to 2

TEST(Move, StepsOneWhileTurningAndTwoWhenAlignedWithTheFlag) {
  struct Case {
    std::string line;
    float angle;
    float step;
  };
  const Case cases[] = {
      {"MOVE 1000 0", 90, 1},    {"MOVE 1000 0 2", 90, 2},
      {"move 1000 0 2", 90, 2},  {"MOVE 1000 0 2.5", 90, 1},
      {"MOVE 1000 0 2X", 90, 2}, {"MOVE 1000 0 1", 90, 1},
      {"MOVE 1000 0 2", 60, 1},  // still turning: 62 degrees, one unit
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 1, {.angle = c.angle}, {c.line});
    UpdateShips(*w);
    int a = static_cast<int>(w->ShipAngle[1]);
    EXPECT_FLOAT_EQ(w->ShipX[1], c.step * w->SinTab[a]) << c.line;
    EXPECT_FLOAT_EQ(w->ShipY[1], -c.step * w->CosTab[a]) << c.line;
    EXPECT_EQ(w->ShipPc[1], 1) << c.line;
  }
}

TEST(Move, EndsBelowTenAfterTakingItsLastTurnAndStep) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 0}, {"MOVE 9 0", "WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 2);
  // The line end cleared the register, then the turn chose its step again.
  EXPECT_EQ(w->ShipOrderState[1], 2);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], 2);
  EXPECT_FLOAT_EQ(w->ShipX[1], w->SinTab[2]);
  EXPECT_FLOAT_EQ(w->ShipY[1], -w->CosTab[2]);

  // Exactly 10 away is not there yet.
  auto far = MakeFlightWorld();
  PlaceShip(*far, 1, {.angle = 90}, {"MOVE 10 0", "WAIT"});
  UpdateShips(*far);
  EXPECT_EQ(far->ShipPc[1], 1);
}

TEST(Move, TwoBlanksAimAtYZero) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 90}, {"MOVE 100  200", "WAIT"});
  UpdateShips(*w);
  EXPECT_NEAR(w->ShipX[1], 1, 1e-5);  // speed 1: the 200 is no speed flag
  int frames = 1;
  while (w->ShipPc[1] == 1 && frames < 500) {
    UpdateShips(*w);
    ++frames;
  }
  EXPECT_EQ(w->ShipPc[1], 2);
  EXPECT_EQ(frames, 92);
  EXPECT_NEAR(w->ShipY[1], 0, 0.1);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], 90);
}

TEST(Move, RestartsTheScriptAtAnEmptyLine) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 90}, {"MOVE 5 0", "MOVE 5 0"});
  UpdateShips(*w);
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 3);
  w->ShipOrderState[1] = 2;
  float x = w->ShipX[1];
  UpdateShips(*w);  // line 3 is empty
  EXPECT_EQ(w->ShipPc[1], 1);
  EXPECT_EQ(w->ShipOrderState[1], 0);
  EXPECT_EQ(w->ShipX[1], x);
}

TEST(Move, LeadingBlankHoldsSteady) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 0}, {" MOVE 1000 0 2"});
  RunShipFrames(*w, 3);
  EXPECT_EQ(w->ShipX[1], 0);
  EXPECT_EQ(w->ShipY[1], 0);
  EXPECT_EQ(w->ShipAngle[1], 0);
  EXPECT_EQ(w->ShipPc[1], 1);
}

// ---- status report
// -------------------------------------------------------------

TEST(StatusReport, NamesTheTargetsOrder) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"MOVE 1000 0", "PATROLLING AREA"},
      {"DOCKSHIP 3", "FINDING CRAFT TO BOARD"},
      {"DOCK 100", "DOCKING"},
      {" MOVE 1000 0", "HOLDING STEADY"},
      {"", "HOLDING STEADY"},
      {"ATTACK Y 3", "EARLIER NEWS"},
      {"WAIT HERE", "EARLIER NEWS"},
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 3, {.x = 500}, {"WAIT"});
    PlaceShip(*w, 4, {}, {c.line});
    w->MsgText = "EARLIER NEWS";
    w->TargetSlot = 4;
    w->StatusKey = 1;
    UpdateShips(*w);
    EXPECT_EQ(w->MsgText, c.message) << c.line;
    EXPECT_EQ(w->MsgTime, 100) << c.line;
  }
}

TEST(StatusReport, OnlyForTheTargetWhileTheKeysAreHeld) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 4, {}, {"MOVE 1000 0"});
  w->TargetSlot = 4;
  w->StatusKey = 0;
  UpdateShips(*w);
  EXPECT_EQ(w->MsgTime, 0);
  w->TargetSlot = 5;
  w->StatusKey = 1;
  UpdateShips(*w);
  EXPECT_EQ(w->MsgTime, 0);
  EXPECT_EQ(w->MsgText, "");
}

// ---- ATTACK
// ------------------------------------------------------------------------

TEST(Attack, WithoutASpeedWordBacksWhileTurningThenStops) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 0}, {"ATTACK 7"});
  PlaceShip(*w, 7, {.x = 1000}, {"WAIT"});
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], 2);
  EXPECT_FLOAT_EQ(w->ShipX[1], -w->SinTab[2]);
  EXPECT_FLOAT_EQ(w->ShipY[1], w->CosTab[2]);
  RunShipFrames(*w, 45);
  // Backing off while it turned moved it down a little, so it settles a
  // little short of 90; aligned, it stands still.
  float angle = w->ShipAngle[1], x = w->ShipX[1], y = w->ShipY[1];
  EXPECT_GT(angle, 80);
  EXPECT_LE(angle, 90);
  EXPECT_LT(x, -20);
  RunShipFrames(*w, 5);
  EXPECT_EQ(w->ShipAngle[1], angle);
  EXPECT_EQ(w->ShipX[1], x);
  EXPECT_EQ(w->ShipY[1], y);
  EXPECT_EQ(ShotsInFlight(*w), 0);  // 1000 away: out of range
}

TEST(Attack, EndsWhenTheTargetSlotIsEmptyButStillRunsThisFrame) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 90}, {"ATTACK 7 3", "WAIT"});
  w->ShipX[7] = 1000;  // slot 7 holds no ship
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 2);
  // Aligned with (1000, 0), it took the full step.
  EXPECT_FLOAT_EQ(w->ShipX[1], 3 * w->SinTab[90]);

  // No target word reads as slot 0, which never holds a ship.
  auto none = MakeFlightWorld();
  PlaceShip(*none, 1, {.angle = 90}, {"ATTACK", "WAIT"});
  UpdateShips(*none);
  EXPECT_EQ(none->ShipPc[1], 2);
}

struct GunCase {
  std::string line;
  float type;
  float angle;
  bool fires;
  float shotAngle;
  float shotSpeed;
  int16_t delay;
};

class GunTest : public ::testing::TestWithParam<GunCase> {};

// Ship 1 at (0, 0) attacks ship 7 at (120, 0): bearing 90, break-away 270.
TEST_P(GunTest, FiresForwardAlongTheBearingItSteersForTurretsAtTheTarget) {
  auto w = MakeFlightWorld();
  const GunCase& c = GetParam();
  PlaceShip(*w, 1, {.type = c.type, .angle = c.angle, .alleg = 2}, {c.line});
  PlaceShip(*w, 7, {.type = 5, .x = 120}, {"WAIT"});
  w->ShotSide[1] = 1;  // slot 1 busy: the bolt takes slot 2
  UpdateShips(*w);
  EXPECT_EQ(w->ShotSide[2] != 0, c.fires) << c.line;
  if (!c.fires) {
    EXPECT_EQ(w->ShipFireDelay[1], 0);
    return;
  }
  EXPECT_EQ(w->ShotSide[2], 3);  // allegiance 2
  EXPECT_EQ(w->ShotX[2], 160);
  EXPECT_EQ(w->ShotY[2], 100);
  EXPECT_EQ(w->ShotTtl[2], 100);
  EXPECT_EQ(w->ShotTarget[2], 0);
  EXPECT_EQ(w->ShotAngle[2], c.shotAngle);
  EXPECT_EQ(w->ShotSpeed[2], c.shotSpeed);
  EXPECT_EQ(w->ShipFireDelay[1], c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, GunTest,
    ::testing::Values(
        // A fighter lined up with its break-away bearing fires away from the
        // target, at the speed of the turning step (v - 1) + 8.
        GunCase{"ATTACK 7 3", 1, 270, true, 270, 10, 15},
        GunCase{"ATTACK 7 3", 1, 267, true, 267, 10, 15},
        GunCase{"ATTACK 7 3", 1, 90, false, 0, 0, 0},
        // Holding, it does not break away: it fires at the target at 8.
        GunCase{"ATTACK 7 3 H", 1, 90, true, 90, 8, 15},
        GunCase{"ATTACK 7 3 H", 1, 270, false, 0, 0, 0},
        // Capital ships fire their turret at the target, any heading.
        GunCase{"ATTACK 7 4", 5, 0, true, 90, 11, 20},
        GunCase{"ATTACK 7 4", 8, 180, true, 90, 11, 20},
        GunCase{"ATTACK 7 4", 10, 270, true, 90, 11, 20},
        GunCase{"ATTACK 7 4 H", 6, 45, true, 90, 8, 20},
        // Between the kinds: neither gun nor turret.
        GunCase{"ATTACK 7 4", 4.5f, 270, false, 0, 0, 0}));

TEST(Attack, TurretFiresEveryTwentyFramesWithinRange) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 7, .angle = 0, .alleg = 3}, {"ATTACK 7 1 H"});
  PlaceShip(*w, 7, {.x = 300}, {"WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(ShotsInFlight(*w), 1);
  EXPECT_EQ(w->ShotSide[1], 2);  // allegiance 3
  RunShipFrames(*w, 19);
  EXPECT_EQ(ShotsInFlight(*w), 1);
  UpdateShips(*w);
  EXPECT_EQ(ShotsInFlight(*w), 2);

  // Beyond 800 nothing fires.
  w->ShipX[7] = 900;
  RunShipFrames(*w, 40);
  EXPECT_EQ(ShotsInFlight(*w), 2);
}

TEST(Attack, BreaksAwayBelow150AndVeersOffBelow50) {
  // Ship 7 lies at bearing 90.
  struct Case {
    float x7;
    std::string line;
    float before;
    float after;  // heading after one frame
  };
  const Case cases[] = {
      {300, "ATTACK 7 3", 90, 90},    // aligned
      {120, "ATTACK 7 3", 90, 92},    // steering for 270
      {120, "ATTACK 7 3 H", 90, 90},  // holding: no break-away
      // Under 50 both turns add up: 90 + 180 + 90 = 360, which stays 360, so
      // from 100 the ship turns up towards it (towards 0 it would turn down).
      {40, "ATTACK 7 3", 100, 102},
      {40, "ATTACK 7 3 H", 90, 92},  // veering off to 180
      {40, "ATTACK 7 3 H", 178, 180},
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 1, {.type = 5, .angle = c.before}, {c.line});
    PlaceShip(*w, 7, {.x = c.x7}, {"WAIT"});
    UpdateShips(*w);
    EXPECT_FLOAT_EQ(w->ShipAngle[1], c.after) << c.x7 << " " << c.line;
  }
}

TEST(Attack, BreakAwayBearingOfExactly360StaysAt360) {
  // Ship 7 straight below at 100: bearing 180, break-away 360, not 0.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 1, .angle = 358}, {"ATTACK 7 3"});
  PlaceShip(*w, 7, {.y = 100}, {"WAIT"});
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], 360);
  // 358 was already within 5 of 360 (not of 0): the gun fired along 358.
  EXPECT_EQ(ShotsInFlight(*w), 1);
  EXPECT_EQ(w->ShotAngle[1], 358);
}

TEST(Attack, OnThePlayerClosesInAndFires) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 1, .x = 0, .y = 300, .angle = 0}, {"ATTACK Y 5"});
  w->CamX = 0.4f;
  w->CamY = -0.5f;
  UpdateShips(*w);
  EXPECT_EQ(ShotsInFlight(*w), 1);
  EXPECT_EQ(w->ShotAngle[1], 0);
  EXPECT_EQ(w->ShotSpeed[1], 12);
  EXPECT_FLOAT_EQ(w->ShipY[1], 300 - 5 * w->CosTab[0]);
}

// ---- MULTI
// -------------------------------------------------------------------------

TEST(Multi, FiresAtTheFirstLiveTargetInRange) {
  struct Case {
    std::string line;
    int16_t health5;
    float cam;    // the player at (cam, 0)
    float angle;  // of the bolt; -1 for none
  };
  // The MULTI ship stands at (0, 0); ship 5 at (0, 300), ship 6 at (-300, 0).
  const Case cases[] = {
      {"MULTI Y 5 6", 50, 300, 90},   // "Y" first, in range
      {"MULTI Y 5 6", 50, 900, 180},  // the player out of range: ship 5
      {"MULTI 5 6 Y", 0, 300, 270},   // ship 5 dead: ship 6
      {"MULTI 5 Y", 50, 300, 180},
      {"MULTI 0", 50, 300, -1},  // slot 0 never holds a ship
      {"MULTI", 50, 300, -1},
      {"MULTI 99 Y", 50, 300, 90},  // no such slot: reads as dead
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 1, {.type = 6, .angle = 33, .alleg = 1}, {c.line});
    PlaceShip(*w, 5, {.y = 300, .health = c.health5}, {"WAIT"});
    PlaceShip(*w, 6, {.x = -300}, {"WAIT"});
    w->CamX = c.cam;
    UpdateShips(*w);
    if (c.angle < 0) {
      EXPECT_EQ(ShotsInFlight(*w), 0) << c.line;
      continue;
    }
    EXPECT_EQ(ShotsInFlight(*w), 1) << c.line;
    EXPECT_EQ(w->ShotAngle[1], c.angle) << c.line;
    EXPECT_EQ(w->ShotSide[1], 1);
    EXPECT_EQ(w->ShotSpeed[1], 8);
    EXPECT_EQ(w->ShipFireDelay[1], 20);
    // It never moves nor turns.
    EXPECT_EQ(w->ShipX[1], 0);
    EXPECT_EQ(w->ShipAngle[1], 33);
  }
}

TEST(Multi, NeverEndsAndCountsItsDelayDown) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 6}, {"MULTI Y", "WAIT"});
  w->CamX = 100;
  RunShipFrames(*w, 41);
  EXPECT_EQ(ShotsInFlight(*w), 3);  // frames 1, 21 and 41
  EXPECT_EQ(w->ShipPc[1], 1);
}

TEST(FireBolt, NeedsAFreeSlotAndASide) {
  // Every slot in flight: nothing fired, no delay.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 6}, {"MULTI Y"});
  for (int j = 1; j <= MaxShots; ++j)
    w->ShotSide[j] = 2;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipFireDelay[1], 0);

  // An allegiance outside 1..3 sends no bolt; the slot stays free.
  auto odd = MakeFlightWorld();
  PlaceShip(*odd, 1, {.type = 6, .alleg = 7}, {"MULTI Y"});
  UpdateShips(*odd);
  EXPECT_EQ(ShotsInFlight(*odd), 0);
  EXPECT_EQ(odd->ShipFireDelay[1], 20);
}

// ---- waiting and script flow
// ------------------------------------------------------

TEST(Dock, WaitsArgumentLessTwoFrames) {
  struct Case {
    std::string line;
    int frames;
  };
  const Case cases[] = {{"DOCK 100", 98}, {"DOCK 5", 3}, {"DOCK 3", 1},
                        {"DOCK 1", 1},    {"DOCK", 1},   {"DOCK -40", 1}};
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 2, {}, {c.line, "WAIT"});
    w->ShipName[2] = "FREIGHTER";
    RunShipFrames(*w, c.frames - 1);
    EXPECT_EQ(w->ShipPc[2], 1) << c.line;
    EXPECT_EQ(w->MsgTime, 0) << c.line;
    UpdateShips(*w);
    EXPECT_EQ(w->ShipPc[2], 2) << c.line;
    EXPECT_EQ(w->ShipOrderState[2], 0) << c.line;
    EXPECT_EQ(w->MsgText, "FREIGHTER REPORTS DOCKING COMPLETE");
    EXPECT_EQ(w->MsgTime, 100);
  }
}

TEST(Activate, InTheMiddleOfATurnFeedsTheTurnStepIntoDock) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 2, {.angle = 90}, {"MOVE 0 -1000", "DOCK 100", "WAIT"});
  PlaceShip(*w, 1, {}, {"WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipOrderState[2], -2);
  w->ShipOrders[1][1] = "ACTIVATE 2";
  UpdateShips(*w);
  // The register kept -2, so DOCK counted down from it and ended at once.
  EXPECT_EQ(w->ShipPc[2], 3);
  EXPECT_EQ(w->MsgText, "SHIP2 REPORTS DOCKING COMPLETE");
  EXPECT_EQ(w->ShipPc[1], 2);
}

TEST(Activate, SeenByHigherSlotsThisFrameAndLowerSlotsNext) {
  // Ship 1 moves ship 5 on: ship 5 runs its new line in the same frame.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {}, {"ACTIVATE 5", "WAIT"});
  PlaceShip(*w, 5, {}, {"WAIT", "CARGO GOLD 9", "WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipCargo[9], "GOLD");
  EXPECT_EQ(w->ShipPc[5], 3);

  // Ship 5 moves ship 1 on: ship 1 has already run, so it acts next frame.
  auto back = MakeFlightWorld();
  PlaceShip(*back, 1, {}, {"WAIT", "CARGO GOLD 9", "WAIT"});
  PlaceShip(*back, 5, {}, {"ACTIVATE 1", "WAIT"});
  UpdateShips(*back);
  EXPECT_EQ(back->ShipPc[1], 2);
  EXPECT_EQ(back->ShipCargo[9], "");
  UpdateShips(*back);
  EXPECT_EQ(back->ShipCargo[9], "GOLD");
}

TEST(Activate, OfItselfAdvancesTwoLines) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 3, {}, {"ACTIVATE 3", "WAIT", "WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[3], 3);
}

TEST(IfDead, WaitsForTheShipToBeDestroyed) {
  struct Case {
    std::string line;
    float type3;
    int16_t health3;
    bool ends;
  };
  const Case cases[] = {
      {"IFDEAD 3", 2, 50, false}, {"IFDEAD 3", 0, 5, false},  // warped out
      {"IFDEAD 3", 0, 0, true},   {"IFDEAD 3", 0, -12, true},
      {"IFDEAD 3", 2, -5, false}, {"IFDEAD", 2, 50, true},  // slot 0
      {"IFDEAD 99", 2, 50, true},  // no such slot: empty, no hull
  };
  for (const Case& c : cases) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 1, {}, {c.line, "WAIT"});
    w->ShipOrderState[1] = 2;
    w->ShipType[3] = c.type3;
    w->ShipHealth[3] = c.health3;
    UpdateShips(*w);
    EXPECT_EQ(w->ShipPc[1], c.ends ? 2 : 1) << c.line << " " << c.type3;
    EXPECT_EQ(w->ShipOrderState[1], 2) << "the register is kept";
  }
}

TEST(Create, RunsOnceAndLeavesSkip) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {}, {"CREATE 6 3", "RETURN"});
  PlaceShip(*w, 6, {.type = 11, .x = 0, .angle = 90}, {"MOVE 1000 0 2"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipType[6], 3);
  EXPECT_EQ(w->ShipOrders[1][1], "SKIP");
  EXPECT_EQ(w->ShipPc[1], 1);
  // Ship 6 is higher: it already ran its first frame.
  EXPECT_FLOAT_EQ(w->ShipX[6], 2 * w->SinTab[90]);

  w->ShipType[6] = 0;  // destroyed; the script must not bring it back
  UpdateShips(*w);     // SKIP
  EXPECT_EQ(w->ShipPc[1], 2);
  UpdateShips(*w);  // RETURN
  EXPECT_EQ(w->ShipPc[1], 1);
  UpdateShips(*w);  // SKIP again
  EXPECT_EQ(w->ShipPc[1], 2);
  EXPECT_EQ(w->ShipType[6], 0);
}

TEST(Create, TakesTheTypeUnroundedAndDropsSlotsOutOfRange) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {}, {"CREATE 6 2.5"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipType[6], 2.5f);

  auto out = MakeFlightWorld();
  PlaceShip(*out, 1, {}, {"CREATE 51 3", "CREATE -1 3"});
  RunShipFrames(*out, 4);
  EXPECT_EQ(out->ShipOrders[1][1], "SKIP");
  EXPECT_EQ(out->ShipOrders[1][2], "SKIP");
}

TEST(Cargo, AndCalgChangeAnotherShipAndMoveOn) {
  auto w = MakeFlightWorld();
  PlaceShip(
      *w, 1, {},
      {"cargo gold 4", "CALG 4 3", "CALG 4 2.5", "CARGO X 99", "CALG 60 1"});
  w->ShipOrderState[1] = -2;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipCargo[4], "GOLD");
  EXPECT_EQ(w->ShipPc[1], 2);
  UpdateShips(*w);
  EXPECT_EQ(w->ShipAlleg[4], 3);
  UpdateShips(*w);
  EXPECT_EQ(w->ShipAlleg[4], 2);  // rounded half to even
  RunShipFrames(*w, 2);           // slots that name no ship: nothing written
  EXPECT_EQ(w->ShipPc[1], 6);
  EXPECT_EQ(w->ShipOrderState[1], -2);
}

TEST(Script, LineNumbersOutsideTheScriptRestartIt) {
  for (int16_t pc : {0, 21, -5, 32767}) {
    auto w = MakeFlightWorld();
    PlaceShip(*w, 1, {}, {"MOVE 1000 0"});
    w->ShipPc[1] = pc;
    w->ShipOrderState[1] = 2;
    UpdateShips(*w);
    EXPECT_EQ(w->ShipPc[1], 1) << pc;
    EXPECT_EQ(w->ShipOrderState[1], 0) << pc;
    EXPECT_EQ(w->ShipX[1], 0) << pc;
  }
  // A twenty-line script whose last line ends runs on into the restart.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {});
  for (int k = 1; k <= MaxOrderLines; ++k)
    w->ShipOrders[1][k] = "SKIP";
  RunShipFrames(*w, 20);
  EXPECT_EQ(w->ShipPc[1], 21);
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 1);
}

TEST(Script, ReturnRestartsAndClears) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {}, {"SKIP", "RETURN"});
  w->ShipOrderState[1] = 2;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 2);
  EXPECT_EQ(w->ShipOrderState[1], 2);  // SKIP keeps the register
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 1);
  EXPECT_EQ(w->ShipOrderState[1], 0);
}

// ---- leaving: WARP, WARPTO, DOCKSHIP
// ------------------------------------------------

TEST(Warp, NinetyEightJumpsThenGoneWithItsHull) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 4, {.angle = 90, .health = 33}, {"WARP"});
  w->ShipName[4] = "VIPER";
  w->TargetSlot = 4;
  float x = 0;
  for (int k = 0; k < 97; ++k)
    x = x + 20 * w->SinTab[90];
  RunShipFrames(*w, 97);
  EXPECT_EQ(w->ShipType[4], 1);
  EXPECT_FLOAT_EQ(w->ShipX[4], x);
  EXPECT_EQ(w->MsgTime, 0);
  UpdateShips(*w);
  EXPECT_EQ(w->ShipType[4], 0);
  EXPECT_FLOAT_EQ(w->ShipX[4], x + 20 * w->SinTab[90]);
  EXPECT_EQ(w->ShipHealth[4], 33);
  EXPECT_EQ(w->MsgText, "VIPER HAS WARPED OUT OF THE AREA");
  EXPECT_EQ(w->MsgTime, 100);
  EXPECT_EQ(w->TargetSlot, 1);
  EXPECT_EQ(w->ShipPc[4], 1);
  EXPECT_EQ(w->ShipOrderState[4], 2);

  // Created again, it leaves at once, after one more jump.
  w->ShipType[4] = 2;
  float before = w->ShipX[4];
  UpdateShips(*w);
  EXPECT_EQ(w->ShipType[4], 0);
  EXPECT_FLOAT_EQ(w->ShipX[4], before + 20 * w->SinTab[90]);
}

TEST(Warp, KeepsAnotherTarget) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 4, {}, {"WARP"});
  w->ShipOrderState[4] = 3;
  w->TargetSlot = 9;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipType[4], 0);
  EXPECT_EQ(w->TargetSlot, 9);
}

TEST(WarpTo, FacesThePointAtOnceAndJumpsEvenWhenArriving) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 0}, {"WARPTO 1000.4 0", "WAIT"});
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipAngle[1], 90);
  EXPECT_FLOAT_EQ(w->ShipX[1], 20 * w->SinTab[90]);
  EXPECT_EQ(w->ShipPc[1], 1);

  auto near = MakeFlightWorld();
  PlaceShip(*near, 1, {.angle = 0}, {"WARPTO 0 29", "WAIT"});
  near->ShipOrderState[1] = 2;
  UpdateShips(*near);
  EXPECT_EQ(near->ShipPc[1], 2);
  EXPECT_EQ(near->ShipOrderState[1], 0);
  EXPECT_FLOAT_EQ(near->ShipAngle[1], 180);
  EXPECT_FLOAT_EQ(near->ShipY[1], -20 * near->CosTab[180]);
}

TEST(DockShip, SteersForTheOtherShipAsAMoveAtSpeedOne) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 5, {.angle = 90}, {"DOCKSHIP 3", "WAIT"});
  PlaceShip(*w, 3, {.x = 1000.25f, .y = 0.3f}, {"WAIT"});
  w->TargetSlot = 5;
  w->StatusKey = 1;
  UpdateShips(*w);
  EXPECT_EQ(w->MsgText, "FINDING CRAFT TO BOARD");
  EXPECT_FLOAT_EQ(w->ShipX[5], w->SinTab[90]);   // the "1" is no speed flag
  EXPECT_EQ(w->ShipOrders[5][1], "DOCKSHIP 3");  // only the words change
  EXPECT_EQ(w->Tok[1], "MOVE");
  EXPECT_EQ(w->Tok[2], " 1000.25");
  EXPECT_EQ(w->Tok[3], " .3");

  // It follows the ship and ends when within 10, as MOVE does.
  w->ShipX[3] = 5;
  w->ShipY[3] = 0;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[5], 2);
}
}  // namespace

namespace {
// Mission files can name any slot; those outside 0..50 name no ship.
TEST(Script, SlotsOutsideTheTablesNameNoShip) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.angle = 90}, {"ATTACK 99 3", "ACTIVATE 77", "WAIT"});
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 2);  // the target reads as an empty slot
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[1], 3);

  // DOCKSHIP towards no ship heads for (0, 0).
  auto dock = MakeFlightWorld();
  PlaceShip(*dock, 1, {.x = 500, .angle = 270}, {"DOCKSHIP -4"});
  UpdateShips(*dock);
  EXPECT_FLOAT_EQ(dock->ShipAngle[1], 270);
  EXPECT_NEAR(dock->ShipX[1], 499, 1e-3);
}

TEST(Multi, ReadsTargetsUpToTheTenthWordOnly) {
  // Eight dead targets, then the player as the tenth word: fired at.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 1, {.type = 6}, {"MULTI 2 2 2 2 2 2 2 2 Y"});
  w->CamX = 100;
  UpdateShips(*w);
  EXPECT_EQ(ShotsInFlight(*w), 1);

  // As an eleventh word the player is dropped with it.
  auto past = MakeFlightWorld();
  PlaceShip(*past, 1, {.type = 6}, {"MULTI 2 2 2 2 2 2 2 2 2 Y"});
  past->CamX = 100;
  UpdateShips(*past);
  EXPECT_EQ(ShotsInFlight(*past), 0);
}
}  // namespace
