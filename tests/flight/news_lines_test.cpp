// The news of a frame: who the frame parts say destroyed what, and the
// lines a player is told of it. The news is only noted: a flight whose
// news and projectile owners are thrown away every frame flies the same.
#include "flight/news_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "flight_fixture.h"
#include "flown_digests.h"

namespace {

// Scan codes that index the kit's held keys. In these tests Alt makes PlayerControls fire a bolt
// and Ctrl a torpedo.
constexpr int Alt = 56, Ctrl = 29;

using Lines = std::vector<std::string>;

// One row of the table: the events are noted in order into fresh news, then read back as the
// viewer would be told them.
struct LineCase {
  const char* what;
  std::vector<NewsEvent> events;
  // 1 is the player; a higher number is a crew member, whose ship is found through CrewSlot.
  int viewer;
  Lines lines;
};

TEST(NewsLines, TellEachKindAsTheViewerSeesIt) {
  constexpr auto D = NewsKind::Destroyed;
  constexpr auto T = NewsKind::TorpedoLock;
  constexpr auto S = NewsKind::ShieldDown;
  // Each event reads kind, slot, by, type. The type travels with the event because a destroyed
  // ship's slot already holds type 0 when the news is read. It matters only when the ship has no
  // name: slot 7 with type 6 reads LGT-CRS 7, with type 0 just SHIP 7. In a ShieldDown event slot
  // 0 stands for the player.
  const std::vector<LineCase> cases = {
      {"the player's kill",
       {{D, 2, FiredByPlayer, 1}},
       1,
       {"YOU DESTROYED RAIDER CROWN"}},
      {"a named ship's kill",
       {{D, 3, 4, 5}},
       1,
       {"CORPORAL VANCE DESTROYED ROYAL GUARD"}},
      {"no name: label and slot",
       {{D, 7, 8, 6}},
       1,
       {"DEF 8 DESTROYED LGT-CRS 7"}},
      {"no name, no class",
       {{D, 7, FiredByPlayer, 0}},
       1,
       {"YOU DESTROYED SHIP 7"}},
      {"nobody known",
       {{D, 2, FiredByNobody, 1}},
       1,
       {"RAIDER CROWN DESTROYED"}},
      {"a shooter out of the slots",
       {{D, 2, 99, 1}},
       1,
       {"SHIP DESTROYED RAIDER CROWN"}},
      {"the crew member's kill, as theirs",
       {{D, 2, 4, 1}},
       2,
       {"YOU DESTROYED RAIDER CROWN"}},
      {"the player's kill, as the crew sees it",
       {{D, 2, FiredByPlayer, 1}},
       2,
       {"PLAYER 1 DESTROYED RAIDER CROWN"}},
      {"the crew member's ship lost",
       {{D, 4, 2, 1}},
       2,
       {"RAIDER CROWN DESTROYED YOU"}},
      {"a crew member with no ship owns nothing",
       {{D, 2, FiredByNobody, 1}},
       3,
       {"RAIDER CROWN DESTROYED"}},
      {"own torpedo",
       {{T, 3, FiredByPlayer, 5}},
       1,
       {"TORPEDO LOCKED ON ROYAL GUARD"}},
      {"another's torpedo is not told", {{T, 3, FiredByPlayer, 5}}, 2, {}},
      {"the crew's torpedo, as theirs",
       {{T, 8, 4, 1}},
       2,
       {"TORPEDO LOCKED ON DEF 8"}},
      {"own shield", {{S, 0, 3, 0}}, 1, {"SHIELD DOWN"}},
      {"the player's shield, as the crew sees it", {{S, 0, 3, 0}}, 2, {}},
      {"the crew's shield", {{S, 4, 3, 1}}, 2, {"SHIELD DOWN"}},
      {"the crew's shield, as the player sees it", {{S, 4, 3, 1}}, 1, {}},
      {"several, in the order noted",
       {{S, 0, 3, 0}, {D, 2, FiredByPlayer, 1}, {D, 3, 4, 5}},
       1,
       {"SHIELD DOWN", "YOU DESTROYED RAIDER CROWN",
        "CORPORAL VANCE DESTROYED ROYAL GUARD"}},
  };
  auto w = MakeFlightWorld();
  // Mixed case on purpose: the lines are expected in capitals.
  w->ShipName[2] = "Raider Crown";
  w->ShipName[3] = "ROYAL GUARD";
  w->ShipName[4] = "CORPORAL VANCE";
  // A name of nothing but blanks must count as no name, so slot 7 falls back to label and number.
  w->ShipName[7] = "  ";
  // Slot 8 gets a type but no name here, so as a shooter it reads DEF 8.
  w->ShipType[8] = 1;
  // Viewer 2 flies ship 4, so events by or about slot 4 become YOU for them. Viewer 3 has no ship,
  // and a kill by FiredByNobody must not be taken for theirs.
  w->CrewSlot[2] = 4;
  for (const LineCase& c : cases) {
    FlightNews news;
    for (const NewsEvent& e : c.events)
      Note(news, e.kind, e.slot, e.by, e.type);
    EXPECT_EQ(NewsLines(*w, news, c.viewer), c.lines) << c.what;
  }
}

TEST(NewsLines, AFullListDropsTheRestAndJoinsIntoOneNotice) {
  auto w = MakeFlightWorld();
  FlightNews news;
  // Five more than the list holds: the surplus must be dropped without moving the count past the
  // end.
  for (size_t i = 0; i < news.list.size() + 5; ++i)
    Note(news, NewsKind::ShieldDown, 0, 1);
  EXPECT_EQ(news.count, static_cast<int>(news.list.size()));
  EXPECT_EQ(NewsLines(*w, news, 1).size(), news.list.size());
  EXPECT_EQ(NewsNotice({}), "");
  EXPECT_EQ(NewsNotice({"A"}), "A");
  EXPECT_EQ(NewsNotice({"A", "B C"}), "A - B C");
}

// ---- what the frame parts note ----------------------------------------------

Lines Told(World& w, int viewer = 1) {
  Lines lines = NewsLines(w, w.News, viewer);
  // Emptied after reading, so that the next call tells only what was noted since.
  w.News.count = 0;
  return lines;
}

TEST_F(FlightTest, ThePlayersBoltIsTheirKill) {
  // Close enough to be hit in the first UpdateShots, with a hull that one bolt finishes.
  PlaceShip(w, 2, {.type = 1, .x = 20, .y = 0, .health = 5});
  w.ShipName[2] = "RAIDER CROWN";
  Hold(Alt);
  PlayerControls(w);
  EXPECT_EQ(w.ShotFiredBy[1], FiredByPlayer);
  UpdateShots(w);
  EXPECT_EQ(w.ShipType[2], 0);
  EXPECT_EQ(Told(w), (Lines{"YOU DESTROYED RAIDER CROWN"}));
}

TEST_F(FlightTest, AShipsBoltIsItsKillAndAHitThatLeavesHullIsNoNews) {
  w.CamX = 5000;  // the player far from it all
  // Ship 7 lies 120 away at bearing 90. Under 150 a fighter breaks away, to 90 + 180 = 270, and
  // being lined up with that heading it fires away from its target, straight at ship 3 at x = -20.
  PlaceShip(w, 1, {.type = 1, .angle = 270, .alleg = 2}, {"ATTACK 7 3"});
  PlaceShip(w, 7, {.type = 5, .x = 120}, {"WAIT"});
  PlaceShip(w, 3, {.type = 1, .x = -20, .alleg = 1, .health = 20});
  w.ShipName[1] = "CORPORAL VANCE";
  w.ShipName[3] = "ROYAL GUARD";
  // The hull expected after each pass. A bolt takes 15, so 20 goes to 5, which is no news, and
  // then to -10, which is a kill.
  for (int health : {5, -10}) {
    // The shot of the first pass leaves a delay of 15 frames; without this reset the second pass
    // would fire nothing.
    w.ShipFireDelay[1] = 0;
    UpdateShips(w);
    ASSERT_EQ(ShotsInFlight(w), 1);
    EXPECT_EQ(w.ShotFiredBy[1], 1);
    UpdateShots(w);
    EXPECT_EQ(ShotsInFlight(w), 0);
    EXPECT_EQ(w.ShipHealth[3], health);
    EXPECT_EQ(Told(w), health > 0
                           ? Lines{}
                           : Lines{"CORPORAL VANCE DESTROYED ROYAL GUARD"});
  }
}

TEST_F(FlightTest, ATorpedoLaunchLocksOnItsTarget) {
  PlaceShip(w, 6, {.type = 5, .x = 500, .y = 500});
  w.ShipName[6] = "IMPERATOR";
  w.PlayerTorps = 1;
  w.TargetSlot = 6;
  Hold(Ctrl);
  PlayerControls(w);
  EXPECT_EQ(Told(w), (Lines{"TORPEDO LOCKED ON IMPERATOR"}));
  // A bolt locks on nothing.
  Hold(Ctrl, false);
  Hold(Alt);
  // No wait may be left over from the torpedo, or the bolt might not leave in this call.
  w.KeyDelay = 0;
  PlayerControls(w);
  // Two in flight proves that the bolt was fired, so the empty news below is not for want of a
  // shot.
  EXPECT_EQ(ShotsInFlight(w), 2);
  EXPECT_EQ(Told(w), Lines{});
}

TEST_F(FlightTest, TheShieldIsDownWhenAHitTakesItToNothing) {
  // From 1 the hit brings the shield down, which is news; at 0 it was down already, so the same
  // hit tells nothing.
  for (int shield : {1, 0}) {
    w.PlayerShield = static_cast<int16_t>(shield);
    w.PlayerHull = 50;
    const int p = Launch(Side::Alleg2, 0, 0, 0, 0);
    UpdateShots(w);
    // The projectile is used up, so the hit did land in both passes.
    EXPECT_EQ(w.ShotSide[p], 0);
    EXPECT_EQ(Told(w), shield > 0 ? Lines{"SHIELD DOWN"} : Lines{})
        << "shield " << shield;
  }
}

TEST_F(FlightTest, TheCrewsShieldIsTheirNews) {
  w.CamX = 5000;  // the player far from it all
  // A ship nobody flies: its shield is no news to note.
  PlaceShip(w, 3, {.type = 1, .x = 0, .y = 0, .shield = 40});
  Launch(Side::Alleg3, 0, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipShield[3], 0);
  EXPECT_EQ(w.News.count, 0);
  // Raised again so that the second hit has a shield to bring down; only the crew member in the
  // slot differs from the first.
  w.ShipShield[3] = 40;
  w.CrewSlot[2] = 3;
  Launch(Side::Alleg3, 0, 0, 0, 0);
  UpdateShots(w);
  EXPECT_EQ(w.ShipShield[3], 0);
  EXPECT_EQ(Told(w, 2), (Lines{"SHIELD DOWN"}));
}

// ---- the world is the same, news read or not --------------------------------

constexpr int Frames = 400;

// The digest of every frame of `mission` flown from its start, the player
// firing bolts and torpedoes all the way. `read` reads and empties the
// news each frame and throws away who fired each projectile.
std::vector<uint64_t> Fly(const std::string& mission, bool read) {
  return FlownDigests(mission, Frames, [read](World& w, int f) {
    // Set in the first frame's hook because FlownDigests makes the world and loads the mission
    // itself. The keys then stay held until the next flight resets the kit.
    if (f == 0) {
      w.PlayerTorps = 50;
      Hold(Alt);
      Hold(Ctrl);
    }
    if (read) {
      // The lines are thrown away; the call is here to show that reading changes nothing. The hook
      // runs before the frame, so what it reads was noted earlier.
      NewsLines(w, w.News, 1);
      w.News.count = 0;
      // Projectiles already in flight lose their shooter, so a frame part that let the owner steer
      // the flight would change a digest.
      w.ShotFiredBy.fill(FiredByNobody);
    }
  });
}

class NewsRead : public ::testing::TestWithParam<const char*> {};

// The check can hold only while DigestWorld leaves out the news and the projectile owners, since
// those differ between the two flights by design.
TEST_P(NewsRead, FliesAsNewsNeverRead) {
  ExpectSameFlight(Fly(GetParam(), false), Fly(GetParam(), true));
}

INSTANTIATE_TEST_SUITE_P(Missions, NewsRead,
                         ::testing::Values("C1M1.ZMS", "TORPEDO.ZMS",
                                           "BUSY.ZMS"));

}  // namespace
