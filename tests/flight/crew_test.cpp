// The crew of a network game: who is seated in which ship, how a held ship
// flies, and what the rest of the flight does with it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/ship_classes.h"
#include "flight/crew.h"
#include "flight_fixture.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

namespace {

using A = FlightAction;

uint16_t Keys(std::initializer_list<A> actions) {
  uint32_t bits = 0;
  for (A a : actions)
    bits |= ActionBit(a);
  return static_cast<uint16_t>(bits);
}

// ---- seating ----------------------------------------------------------------

// Slot by slot: what each slot holds in the mission every seating case uses.
// Allegiance 1 has three craft a player may take (4, 7, 9) among ships that
// are none: a capital ship, a placeholder, a wreck, a craft with no hull and
// a type between classes. Allegiance 2 has one (2), allegiance 3 two (5, 11).
void SeatingMission(World& w) {
  PlaceShip(w, 1, {.type = 6, .alleg = 1});
  PlaceShip(w, 2, {.type = 1, .alleg = 2});
  PlaceShip(w, 3, {.type = InertType, .alleg = 1});
  PlaceShip(w, 4, {.type = 2, .alleg = 1});
  PlaceShip(w, 5, {.type = 4, .alleg = 3});
  PlaceShip(w, 6, {.type = 2.5f, .alleg = 1});
  PlaceShip(w, 7, {.type = 3, .alleg = 1});
  PlaceShip(w, 8, {.type = 1, .alleg = 1, .health = 0});
  PlaceShip(w, 9, {.type = 1, .alleg = 1});
  PlaceShip(w, 10, {.type = NoShip, .alleg = 1});
  PlaceShip(w, 11, {.type = 2, .alleg = 3});
  PlaceShip(w, 12, {.type = 5, .alleg = 2});
}

struct SeatCase {
  const char* what;
  CrewChoice choice;
  bool seated;
  std::array<int16_t, MaxPlayers + 1> slots;  // CrewSlot after it
  std::string why;
};

TEST(SeatCrew, SeatsEachPlayerInTheNextCraftOfTheirSide) {
  const SeatCase cases[] = {
      {"alone", {.players = 1}, true, {0, 0, 0, 0, 0}, ""},
      {"co-op", {.players = 4}, true, {0, 0, 4, 7, 9}, ""},
      {"co-op, two", {.players = 2}, true, {0, 0, 4, 0, 0}, ""},
      {"versus: side 2, then 3",
       {.players = 4, .versus = true},
       true,
       {0, 0, 2, 5, 11},
       ""},
      {"side 3", {.players = 3, .allegiance = 3}, true, {0, 0, 5, 11, 0}, ""},
      {"side 1 in versus",
       {.players = 2, .versus = true, .allegiance = 1},
       true,
       {0, 0, 4, 0, 0},
       ""},
      {"side 3 is short",
       {.players = 4, .allegiance = 3},
       false,
       {},
       "no craft for player 4: allegiance 3 has 2 small craft"},
      {"side 2 is short",
       {.players = 3, .versus = true, .allegiance = 2},
       false,
       {},
       "no craft for player 3: allegiance 2 has 1 small craft"},
      {"no players",
       {.players = 0},
       false,
       {},
       "a game has 1 to 4 players, not 0"},
      {"too many players",
       {.players = 5},
       false,
       {},
       "a game has 1 to 4 players, not 5"},
      {"no such side",
       {.players = 2, .allegiance = 4},
       false,
       {},
       "the crew's allegiance is 1 to 3 (0 by the mode), not 4"},
  };
  for (const SeatCase& c : cases) {
    auto w = MakeFlightWorld();
    SeatingMission(*w);
    std::string why;
    EXPECT_EQ(SeatCrew(*w, c.choice, why), c.seated) << c.what;
    EXPECT_EQ(w->CrewSlot, c.slots) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

TEST(SeatCrew, ShortSidesNameThePlayerAndTheSide) {
  // Co-op with only two craft on the player's side; versus with none left.
  auto w = MakeFlightWorld();
  PlaceShip(*w, 3, {.type = 1, .alleg = 1});
  PlaceShip(*w, 8, {.type = 4, .alleg = 1});
  PlaceShip(*w, 9, {.type = 2, .alleg = 2});
  PlaceShip(*w, 10, {.type = 7, .alleg = 3});
  std::string why;
  EXPECT_FALSE(SeatCrew(*w, {.players = 4}, why));
  EXPECT_EQ(why, "no craft for player 4: the player's side has 2 small craft");
  EXPECT_FALSE(SeatCrew(*w, {.players = 3, .versus = true}, why));
  EXPECT_EQ(why,
            "no craft for player 3: no hostile side has a small craft left");
  EXPECT_TRUE(SeatCrew(*w, {.players = 2, .versus = true}, why));
  EXPECT_EQ(w->CrewSlot[2], 9);
}

TEST(SeatCrew, SetsTheFlightValuesAndLeavesNothingOfAnEarlierCrew) {
  auto w = MakeFlightWorld();
  SeatingMission(*w);
  // Whatever a crew of before left in the tables.
  for (int p = 0; p <= MaxPlayers; ++p) {
    w->CrewSlot[p] = 30;
    w->CrewKeys[p] = 7;
    w->CrewSpeed[p] = 40;
    w->CrewTarget[p] = 9;
    w->CrewTorps[p] = 1;
    w->CrewKeyDelay[p] = 3;
    w->CrewStatusKey[p] = 1;
    w->CrewMsgText[p] = "OLD";
    w->CrewMsgTime[p] = 50;
  }
  std::string why;
  ASSERT_TRUE(SeatCrew(*w, {.players = 3}, why));
  // Slots 4 (class 2) and 7 (class 3).
  const std::array<int16_t, MaxPlayers + 1> torps = {0, 0, 2, 12, 0};
  const std::array<int16_t, MaxPlayers + 1> targets = {0, 0, 1, 1, 0};
  const std::array<int16_t, MaxPlayers + 1> zero{};
  EXPECT_EQ(w->CrewSlot, (std::array<int16_t, MaxPlayers + 1>{0, 0, 4, 7, 0}));
  EXPECT_EQ(w->CrewTorps, torps);
  EXPECT_EQ(w->CrewTarget, targets);
  EXPECT_EQ(w->CrewSpeed, zero);
  EXPECT_EQ(w->CrewKeyDelay, zero);
  EXPECT_EQ(w->CrewStatusKey, zero);
  EXPECT_EQ(w->CrewMsgTime, zero);
  EXPECT_EQ(w->CrewKeys, (std::array<uint16_t, MaxPlayers + 1>{}));
  for (const std::string& text : w->CrewMsgText)
    EXPECT_EQ(text, "");

  // A seating that fails leaves every table empty, not half a crew.
  EXPECT_FALSE(SeatCrew(*w, {.players = 4, .allegiance = 2}, why));
  EXPECT_EQ(w->CrewSlot, zero);
  EXPECT_EQ(w->CrewTorps, zero);
  EXPECT_EQ(w->CrewTarget, zero);
}

TEST(SeatPlayer, SeatsOnePlayerOrSaysWhyNot) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 3, {.type = 3, .alleg = 2});
  PlaceShip(*w, 4, {.type = 7, .alleg = 2});
  PlaceShip(*w, 5, {.type = 1.6f, .alleg = 2});
  w->CrewKeys[2] = 9;
  w->CrewSpeed[2] = 30;
  w->CrewMsgText[2] = "OLD";
  std::string why;
  ASSERT_TRUE(SeatPlayer(*w, 2, 3, why));
  EXPECT_EQ(w->CrewSlot[2], 3);
  EXPECT_EQ(w->CrewTorps[2], 12);
  EXPECT_EQ(w->CrewTarget[2], 1);
  EXPECT_EQ(w->CrewSpeed[2], 0);
  EXPECT_EQ(w->CrewMsgText[2], "");
  EXPECT_EQ(w->CrewKeys[2], 9) << "the keys are input, not the seat";
  ASSERT_TRUE(SeatPlayer(*w, 3, 4, why));
  EXPECT_EQ(w->CrewTorps[3], 0) << "a capital ship carries none";
  ASSERT_TRUE(SeatPlayer(*w, 4, 5, why));
  EXPECT_EQ(w->CrewTorps[4], 2) << "flies as class 2, the nearest";
  ASSERT_TRUE(SeatPlayer(*w, 2, 3, why)) << "again in its own seat";

  struct Bad {
    int p, s;
    const char* why;
  };
  const Bad bad[] = {
      {1, 3, "player 1 holds no ship: players 2 to 4 do"},
      {5, 3, "player 5 holds no ship: players 2 to 4 do"},
      {2, 0, "slot 0 for player 2 is no ship slot (1 to 50)"},
      {2, 51, "slot 51 for player 2 is no ship slot (1 to 50)"},
      {2, 4, "slot 4 for player 2 is held by player 3"},
  };
  for (const Bad& b : bad) {
    const auto slots = w->CrewSlot;
    EXPECT_FALSE(SeatPlayer(*w, b.p, b.s, why)) << b.p << " " << b.s;
    EXPECT_EQ(why, b.why);
    EXPECT_EQ(w->CrewSlot, slots);
  }
}

// ---- flying -----------------------------------------------------------------

// Player 2 holds slot 5: a craft of the given class at (100, 200).
std::unique_ptr<World> CrewWorld(float type = 2, int alleg = 1) {
  auto w = MakeFlightWorld();
  PlaceShip(*w, 5,
            {.type = type, .x = 100, .y = 200, .angle = 90, .alleg = alleg});
  std::string why;
  CrewChoice choice{.players = 2, .allegiance = alleg};
  EXPECT_TRUE(SeatCrew(*w, choice, why)) << why;
  EXPECT_EQ(w->CrewSlot[2], 5);
  return w;
}

void CrewFrames(World& w, uint16_t keys, int frames) {
  w.CrewKeys[2] = keys;
  for (int f = 0; f < frames; ++f)
    CrewControls(w);
}

TEST(CrewControls, SpeedStepsUpToTheTopSpeedOfTheClass) {
  struct Case {
    float type;
    int16_t before;
    uint16_t keys;
    int16_t after;
  };
  const Case cases[] = {
      {2, 76, Keys({A::Faster}), 78},
      {2, 78, Keys({A::Faster}), 80},
      {2, 80, Keys({A::Faster}), 80},
      {3, 38, Keys({A::Faster}), 40},
      {3, 40, Keys({A::Faster}), 40},
      {1, 60, Keys({A::Faster}), 60},
      {2, 2, Keys({A::Slower}), 0},
      {2, 0, Keys({A::Slower}), 0},
      {2, 10, Keys({A::Faster, A::Slower}), 10},
      {6, 58, Keys({A::Faster}), 60},  // a capital type flies like class 1
      {6, 60, Keys({A::Faster}), 60},
  };
  for (const Case& c : cases) {
    auto w = CrewWorld(2);
    w->ShipType[5] = c.type;
    w->CrewSpeed[2] = c.before;
    CrewFrames(*w, c.keys, 1);
    EXPECT_EQ(w->CrewSpeed[2], c.after) << c.type << " " << c.before;
  }
}

TEST(CrewControls, TurnsByTheClassStepAndWrapsKeeping360) {
  struct Case {
    float type;
    float before;
    uint16_t keys;
    float after;
  };
  const Case cases[] = {
      {2, 358, Keys({A::TurnRight}), 3},
      {2, 2, Keys({A::TurnLeft}), 357},
      {1, 357, Keys({A::TurnRight}), 360},
      {1, 360, Keys({A::TurnRight}), 3},
      {1, 3, Keys({A::TurnLeft}), 0},
      {3, 90, Keys({A::TurnRight}), 92},
      {1, 359.5f, Keys({A::TurnRight}), 2.5f},
      {4, 90, Keys({A::TurnLeft, A::TurnRight}), 90},
  };
  for (const Case& c : cases) {
    auto w = CrewWorld(c.type);
    w->ShipAngle[5] = c.before;
    CrewFrames(*w, c.keys, 1);
    EXPECT_FLOAT_EQ(w->ShipAngle[5], c.after) << c.type << " " << c.before;
  }
}

TEST(CrewControls, MovesTheShipAlongItsHeadingByTheCrewSpeed) {
  auto w = CrewWorld();
  w->CrewSpeed[2] = 60;
  w->ShipAngle[5] = 90.4f;  // read as the whole degree 90
  CrewFrames(*w, 0, 1);
  EXPECT_FLOAT_EQ(w->ShipX[5], 100 + 60 * w->SinTab[90] / 10);
  EXPECT_FLOAT_EQ(w->ShipY[5], 200 - 60 * w->CosTab[90] / 10);
  EXPECT_FLOAT_EQ(w->CamX, 0);  // the player's craft stays
}

TEST(CrewControls, TargetsStepOverShipsButNeverTheShipFlown) {
  struct Case {
    int16_t before;
    A key;
    int16_t after;
  };
  // Ships in 2, 5 (held), 8; a placeholder in 9.
  const Case cases[] = {
      {2, A::NextTarget, 8},      {8, A::NextTarget, 1},
      {8, A::PreviousTarget, 2},  {2, A::PreviousTarget, 8},
      {4, A::NextTarget, 8},      {6, A::PreviousTarget, 2},
      {60, A::PreviousTarget, 8}, {-3, A::NextTarget, 2},
  };
  for (const Case& c : cases) {
    auto w = CrewWorld();
    PlaceShip(*w, 2, {});
    PlaceShip(*w, 8, {});
    PlaceShip(*w, 9, {.type = InertType});
    w->CrewTarget[2] = c.before;
    CrewFrames(*w, Keys({c.key}), 1);
    EXPECT_EQ(w->CrewTarget[2], c.after) << c.before;
    EXPECT_EQ(w->CrewKeyDelay[2], ShortKeyDelay);
  }
}

TEST(CrewControls, AShortDelayFollowsATargetStep) {
  auto w = CrewWorld();
  PlaceShip(*w, 2, {});
  PlaceShip(*w, 8, {});
  w->CrewTarget[2] = 2;
  std::vector<int16_t> seen;
  w->CrewKeys[2] = Keys({A::NextTarget});
  for (int f = 0; f < 2 * ShortKeyDelay + 1; ++f) {
    CrewControls(*w);
    seen.push_back(w->CrewTarget[2]);
  }
  // Steps on frames 1, 6 and 11: 8, then back to 1, then 2.
  std::vector<int16_t> want(seen.size(), 8);
  for (size_t f = ShortKeyDelay; f < seen.size(); ++f)
    want[f] = 1;
  want.back() = 2;
  EXPECT_EQ(seen, want);
}

TEST(CrewControls, BoltsLeaveFromTheShipOnTheSideOfItsAllegiance) {
  struct Case {
    int alleg;
    float side;  // Side::Free: no bolt
  };
  const Case cases[] = {{1, Side::Alleg1},
                        {2, Side::Alleg2},
                        {3, Side::Alleg3},
                        {4, Side::Free},
                        {0, Side::Free}};
  for (const Case& c : cases) {
    auto w = CrewWorld(2, 1);
    w->ShipAlleg[5] = static_cast<int16_t>(c.alleg);
    w->ShipAngle[5] = 45.5f;
    w->CrewSpeed[2] = 30;
    CrewFrames(*w, Keys({A::Bolt}), 1);
    if (c.side == Side::Free) {
      EXPECT_EQ(ShotsInFlight(*w), 0) << c.alleg;
      EXPECT_EQ(w->CrewKeyDelay[2], 0) << "nothing fired, nothing to wait for";
      continue;
    }
    ASSERT_EQ(ShotsInFlight(*w), 1) << c.alleg;
    EXPECT_EQ(w->ShotSide[1], c.side) << c.alleg;
    EXPECT_FLOAT_EQ(w->ShotX[1], 100 + 160);
    EXPECT_FLOAT_EQ(w->ShotY[1], 200 + 100);
    EXPECT_FLOAT_EQ(w->ShotAngle[1], 45.5f);
    EXPECT_FLOAT_EQ(w->ShotSpeed[1], 11);
    EXPECT_EQ(w->ShotTarget[1], 0);
    EXPECT_EQ(w->ShotTtl[1], 100);
    EXPECT_EQ(w->CrewKeyDelay[2], LongKeyDelay);
    ASSERT_EQ(w->Heard.count, 1);
    EXPECT_EQ(w->Heard.list[0].sound, Sound::PlayerBolt);
    EXPECT_FLOAT_EQ(w->Heard.list[0].x, 100);
    EXPECT_FLOAT_EQ(w->Heard.list[0].y, 200);
  }
}

// A held ship of allegiance 2 right above the player's craft fires down at
// it; a co-op one (allegiance 1) fires the same bolt.
TEST(CrewControls, AHostileCrewsBoltHurtsThePlayerAndACoopOnesDoesNot) {
  for (int alleg : {1, 2}) {
    auto w = CrewWorld(1, alleg);
    w->ShipX[5] = 0;
    w->ShipY[5] = -60;
    w->ShipAngle[5] = 180;
    w->PlayerHull = 50;
    w->PlayerShield = 0;
    CrewFrames(*w, Keys({A::Bolt}), 1);
    for (int f = 0; f < 10 && ShotsInFlight(*w) > 0; ++f)
      UpdateShots(*w);
    EXPECT_EQ(w->ShipHealth[5], 50) << "the firer is spared";
    EXPECT_EQ(w->PlayerHull, alleg == 2 ? 45 : 50) << alleg;
  }
}

TEST(CrewControls, TorpedoesGoAtTheTargetWhileThereAreAny) {
  auto w = CrewWorld(2);  // class 2 carries two
  PlaceShip(*w, 8, {});
  w->CrewTarget[2] = 8;
  std::vector<int> fired;
  w->CrewKeys[2] = Keys({A::Torpedo});
  for (int f = 1; f <= 50; ++f) {
    const int before = ShotsInFlight(*w);
    CrewControls(*w);
    if (ShotsInFlight(*w) > before)
      fired.push_back(f);
  }
  // The long delay counts down from the frame after a launch.
  EXPECT_EQ(fired, (std::vector<int>{1, 1 + LongKeyDelay}));
  EXPECT_EQ(w->CrewTorps[2], 0);
  EXPECT_EQ(w->ShotTarget[1], 8);
  EXPECT_EQ(w->ShotTarget[2], 8);
  EXPECT_EQ(w->Heard.list[0].sound, Sound::Torpedo);
}

TEST(CrewControls, TheStatusKeyAsksTheTargetAndTheAnswerComesToTheCrew) {
  auto w = CrewWorld();
  PlaceShip(*w, 8, {}, {"MOVE 500 500 1"});
  w->CrewTarget[2] = 8;
  w->TargetSlot = 8;  // the player's target too, but the player asks nothing
  CrewFrames(*w, Keys({A::StatusReport}), 1);
  EXPECT_EQ(w->CrewStatusKey[2], 1);
  UpdateShips(*w);
  EXPECT_EQ(w->CrewMsgText[2], "PATROLLING AREA");
  EXPECT_EQ(w->CrewMsgTime[2], 100);
  EXPECT_EQ(w->MsgText, "");
  EXPECT_EQ(w->MsgTime, 0);

  // Let go, the line counts down frame by frame and the key is off.
  CrewFrames(*w, 0, 1);
  EXPECT_EQ(w->CrewStatusKey[2], 0);
  EXPECT_EQ(w->CrewMsgTime[2], 99);
  CrewFrames(*w, 0, 120);
  EXPECT_EQ(w->CrewMsgTime[2], 0);

  // The player's own report still goes to the player.
  w->StatusKey = 1;
  UpdateShips(*w);
  EXPECT_EQ(w->MsgText, "PATROLLING AREA");
  EXPECT_EQ(w->CrewMsgTime[2], 0);
}

TEST(CrewControls, AHeldShipThatIsGoneDoesNothing) {
  for (float type :
       {static_cast<float>(NoShip), static_cast<float>(InertType)}) {
    auto w = CrewWorld();
    w->ShipType[5] = type;
    CrewFrames(*w, 0x7ff, 20);  // every action held
    EXPECT_EQ(ShotsInFlight(*w), 0) << type;
    EXPECT_EQ(w->CrewSpeed[2], 0) << type;
    EXPECT_EQ(w->CrewTorps[2], 2) << type;
    EXPECT_EQ(w->CrewTarget[2], 1) << type;
    EXPECT_FLOAT_EQ(w->ShipAngle[5], 90) << type;
    EXPECT_FLOAT_EQ(w->ShipX[5], 100) << type;
  }
  // A seat that names no slot at all is as harmless.
  for (int16_t slot : {-1, 0, 51, 32767}) {
    auto w = CrewWorld();
    w->CrewSlot[2] = slot;
    CrewFrames(*w, 0x7ff, 5);
    EXPECT_EQ(ShotsInFlight(*w), 0) << slot;
    EXPECT_EQ(w->CrewSpeed[2], 0) << slot;
  }
}

// The player's craft and a held ship under the same actions, frame by frame:
// the same speeds, headings, targets, torpedoes, delays, positions and
// shots. The player's world has no ship in slot 5, which the crew's target
// search skips as its own.
TEST(CrewControls, FlyByThePlayersRules) {
  const std::vector<std::pair<uint16_t, int>> script = {
      {Keys({A::Faster}), 25},
      {Keys({A::TurnRight, A::Bolt}), 20},
      {Keys({A::NextTarget}), 12},
      {Keys({A::Torpedo, A::TurnLeft}), 40},
      {Keys({A::PreviousTarget, A::Slower, A::StatusReport}), 9},
      {Keys({A::Bolt, A::NextTarget, A::Faster}), 30},
  };
  auto player = MakeFlightWorld();
  auto crew = CrewWorld(3);
  for (World* w : {player.get(), crew.get()}) {
    PlaceShip(*w, 2, {.x = 900});
    PlaceShip(*w, 7, {.x = -900});
    PlaceShip(*w, 9, {.type = 6, .y = 900});
  }
  player->PlayerClass = 3;
  player->PlayerTorps = 12;
  player->CamX = 100;
  player->CamY = 200;
  const std::vector<std::pair<A, int>> keyOf = {
      {A::Faster, Scan::Up},
      {A::Slower, Scan::Down},
      {A::TurnLeft, Scan::Left},
      {A::TurnRight, Scan::Right},
      {A::Bolt, Scan::Alt},
      {A::Torpedo, Scan::Ctrl},
      {A::PreviousTarget, Scan::Minus},
      {A::NextTarget, Scan::Equals},
  };
  int frame = 0;
  for (const auto& [keys, frames] : script) {
    for (const auto& [action, code] : keyOf)
      Hold(code, (keys & ActionBit(action)) != 0);
    Hold(Scan::LeftShift, (keys & ActionBit(A::StatusReport)) != 0);
    Hold(Scan::R, (keys & ActionBit(A::StatusReport)) != 0);
    crew->CrewKeys[2] = keys;
    for (int f = 0; f < frames; ++f, ++frame) {
      PlayerControls(*player);
      CrewControls(*crew);
      ASSERT_EQ(crew->CrewSpeed[2], player->PlayerSpeed) << frame;
      ASSERT_EQ(crew->ShipAngle[5], static_cast<float>(player->PlayerAngle))
          << frame;
      ASSERT_EQ(crew->CrewTarget[2], player->TargetSlot) << frame;
      ASSERT_EQ(crew->CrewTorps[2], player->PlayerTorps) << frame;
      ASSERT_EQ(crew->CrewKeyDelay[2], player->KeyDelay) << frame;
      ASSERT_EQ(crew->CrewStatusKey[2], player->StatusKey) << frame;
      ASSERT_EQ(crew->ShipX[5], player->CamX) << frame;
      ASSERT_EQ(crew->ShipY[5], player->CamY) << frame;
      ASSERT_EQ(crew->ShotX, player->ShotX) << frame;
      ASSERT_EQ(crew->ShotY, player->ShotY) << frame;
      ASSERT_EQ(crew->ShotAngle, player->ShotAngle) << frame;
      ASSERT_EQ(crew->ShotSide, player->ShotSide) << frame;
      ASSERT_EQ(crew->ShotSpeed, player->ShotSpeed) << frame;
      ASSERT_EQ(crew->ShotTarget, player->ShotTarget) << frame;
    }
  }
  EXPECT_GT(ShotsInFlight(*player), 3) << "the script fires";
  EXPECT_LT(player->PlayerTorps, 12) << "and launches torpedoes";
}

// ---- the rest of the frame
// ----------------------------------------------------

TEST(CrewInFlight, AHeldShipsScriptWaitsWhileAnUnheldOnesRuns) {
  auto w = CrewWorld();
  // The held ship, last in slot order, on a DOCK line that would end this
  // frame; an unheld one before it on a MOVE line, mid-turn.
  PlaceShip(*w, 3, {.type = 1}, {"SKIP", "SKIP", "SKIP"});
  PlaceShip(*w, 4, {.type = 2, .x = 100, .y = 200, .angle = 90, .alleg = 1},
            {"MOVE 0 -900 2", "MOVE 900 0 1"});
  PlaceShip(*w, 5, {.type = 2, .x = 100, .y = 200, .angle = 90, .alleg = 1},
            {"DOCK 50"});
  w->ShipOrderState[4] = 2;
  w->ShipOrderState[5] = 2;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[5], 1);
  EXPECT_EQ(w->ShipOrderState[5], 2);
  EXPECT_EQ(w->MsgText, "") << "no docking was reported";
  EXPECT_FLOAT_EQ(w->ShipAngle[5], 90);
  EXPECT_FLOAT_EQ(w->ShipX[5], 100);
  EXPECT_FLOAT_EQ(w->ShipY[5], 200);
  EXPECT_FLOAT_EQ(w->ShipAngle[4], 92) << "the unheld one turns";
  EXPECT_NE(w->ShipY[4], 200) << "and steps";
  EXPECT_EQ(w->ShipPc[3], 2);
  // Tok is the words of the last ship whose line ran, not the held one's;
  // and no order stepped the last ship.
  EXPECT_EQ(w->Tok[1], "MOVE");
  EXPECT_EQ(w->CurrentShipStep, 0);

  w->ShipPc[4] = 3;
  w->ShipPc[5] = 3;
  UpdateShips(*w);
  EXPECT_EQ(w->ShipPc[5], 3) << "an empty line restarts no held script";
  EXPECT_EQ(w->ShipOrderState[5], 2);
  EXPECT_EQ(w->ShipPc[4], 1);
  // Everything else of a ship's frame goes on: its shield mends.
  w->ShipShield[5] = 10;
  UpdateShips(*w);
  EXPECT_FLOAT_EQ(w->ShipShield[5], 11);
}

TEST(CrewInFlight, AHeldShipIsDrawn) {
  auto w = CrewWorld();
  w->ShipSpriteOfs[2] = 100;
  FlightTest::FillPicture(w->ShipSprites, 100, 2, 16, 77);
  w->ShipX[5] = 0;
  w->ShipY[5] = 0;
  LayerClear(Layers::Compose);
  UpdateShips(*w);
  int lit = 0;
  for (uint8_t c : Kit().layers[Layers::Compose])
    lit += c == 77;
  EXPECT_GT(lit, 0);
}

TEST(CrewInFlight, MissionFrameFliesTheCrewAfterThePlayer) {
  auto w = CrewWorld();
  w->Objective[1] = "DESTROY 5 X";
  w->CrewKeys[2] = Keys({A::Faster});
  Hold(Scan::Up);
  MissionFrame(*w);
  EXPECT_EQ(w->CrewSpeed[2], 2);
  EXPECT_EQ(w->PlayerSpeed, 2);
}

TEST(CrewInFlight, TheCrewsTargetsStayValidAsThePlayersDo) {
  auto w = CrewWorld();
  PlaceShip(*w, 3, {});
  PlaceShip(*w, 7, {});
  PlaceShip(*w, 8, {});
  PlaceShip(*w, 10, {});
  w->Objective[1] = "DESTROY 40 X";
  // Its own ship, a ship just lost, a slot past the tables.
  struct Case {
    int16_t before, after;
  };
  for (const Case c : {Case{5, 7}, Case{6, 7}, Case{70, 3}, Case{8, 8}}) {
    w->CrewTarget[2] = c.before;
    MissionFrame(*w);
    EXPECT_EQ(w->CrewTarget[2], c.after) << c.before;
  }
  // A target warping out is let go as the player's is: back to slot 1,
  // whose first valid ship from there is 3 (not 10, the next after it).
  w->CrewTarget[2] = 8;
  w->ShipOrders[8][1] = "WARP";
  w->ShipPc[8] = 1;
  w->ShipOrderState[8] = 3;
  MissionFrame(*w);
  EXPECT_EQ(w->ShipType[8], NoShip);
  EXPECT_EQ(w->CrewTarget[2], 3);
}

TEST(CrewInFlight, RunMissionStartsWithNoCrew) {
  auto w = CrewWorld();
  w->CrewKeys[3] = 9;
  w->CrewMsgText[2] = "HELLO";
  Hold(Scan::Esc);
  RunMission(*w);
  const std::array<int16_t, MaxPlayers + 1> zero{};
  EXPECT_EQ(w->CrewSlot, zero);
  EXPECT_EQ(w->CrewTorps, zero);
  EXPECT_EQ(w->CrewTarget, zero);
  EXPECT_EQ(w->CrewKeys, (std::array<uint16_t, MaxPlayers + 1>{}));
  EXPECT_EQ(w->CrewMsgText[2], "");
}

// With no one seated the crew's parts leave the world alone, whatever their
// tables hold: the digest of a frame is that of a frame without them.
TEST(CrewInFlight, WithoutASeatNothingChanges) {
  auto plain = MakeFlightWorld();
  auto keyed = MakeFlightWorld();
  for (World* w : {plain.get(), keyed.get()}) {
    PlaceShip(*w, 2, {.type = 1, .x = 300}, {"MOVE 0 0 1"});
    PlaceShip(*w, 3, {.type = 2, .x = -300}, {"ATTACK Y 3"});
    w->Objective[1] = "DESTROY 40 X";
  }
  keyed->CrewKeys = {0x7ff, 0x7ff, 0x7ff, 0x7ff, 0x7ff};
  keyed->CrewTarget = {2, 2, 2, 2, 2};
  Hold(Scan::Up);
  for (int f = 0; f < 40; ++f) {
    MissionFrame(*plain);
    MissionFrame(*keyed);
  }
  keyed->CrewKeys = {};
  keyed->CrewTarget = {};
  EXPECT_EQ(StateText(*keyed, 1, false), StateText(*plain, 1, false));
}

// ---- pause ------------------------------------------------------------------

TEST(CrewPause, AnyPlayersPauseKeyPausesTheMissionForAll) {
  auto w = CrewWorld();
  w->Objective[1] = "DESTROY 5 X";
  MissionPause pause;
  const uint16_t p = Keys({A::Pause});
  struct Turn {
    bool playerP;
    uint16_t crew2, crew4;
    bool paused;
  };
  const Turn turns[] = {
      {false, 0, 0, false}, {false, p, 0, true},   // player 2 presses
      {false, p, 0, true},                         // held: no new press
      {false, 0, 0, true},  {false, 0, p, false},  // player 4 presses
      {false, 0, 0, false}, {true, p, 0, true},    // two at once: one press
      {true, 0, 0, true},   {false, 0, p, true},   // P still held: one edge
      {false, 0, p, true},  {false, 0, 0, true},  {true, 0, 0, false},
  };
  int i = 0;
  for (const Turn& t : turns) {
    Hold(Scan::P, t.playerP);
    w->CrewKeys[2] = t.crew2;
    w->CrewKeys[4] = t.crew4;
    MissionTurn(*w, pause);
    EXPECT_EQ(pause.paused, t.paused) << "turn " << i++;
  }
}

}  // namespace
