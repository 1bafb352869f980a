// Each player sees their own craft: the picture centred on the ship a crew
// member holds, the player's craft drawn at its place, the cockpit showing
// the held ship's numbers; and under any view the world runs the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "flight_fixture.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

namespace {

constexpr int Held = 5;  // the held ship's slot in the scenes below
constexpr int CursorColour = 150;

// Craft picture k solid in colour 100 + k at its full 68 x 68, so that the
// centre pixel of a drawn craft tells which picture it is at any heading;
// the cursor and the explosions solid too.
void SolidPictures(World& w) {
  for (int k = 1; k <= CraftPictures; ++k) {
    FlightTest::FillPicture(w.ShipSprites, w.ShipSpriteOfs[k], 68, 68,
                            static_cast<uint8_t>(100 + k));
  }
  FlightTest::FillPicture(w.CursorSprites, 1, 34, 34, CursorColour);
  for (int k = 1; k <= 10; ++k) {
    FlightTest::FillPicture(w.BoomSprites, w.BoomSpriteOfs[k], 50, 50,
                            static_cast<uint8_t>(160 + k));
  }
}

// The player's craft (class 1) at the origin and ship 5 (type 2, the
// player's side) at (60, 40), held by player 2.
void Scene(World& w) {
  SolidPictures(w);
  w.PlayerClass = 1;
  w.CamX = 0;
  w.CamY = 0;
  PlaceShip(w, Held, {.type = 2, .x = 60, .y = 40, .alleg = 1});
  w.CrewSlot[2] = Held;
}

std::vector<uint8_t> LayerRegion(int layer, int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> out;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x)
      out.push_back(Kit().layers[layer][y * ScreenW + x]);
  }
  return out;
}

// ---- the centre -------------------------------------------------------------

struct CentreCase {
  const char* what;
  int viewPlayer;
  int seat;       // CrewSlot[2]
  float type;     // the held ship's type
  int alleg;      // its allegiance
  int centre;     // the colour at the screen centre
  int player;     // at the player's craft's place seen from the held ship
  int heldAlone;  // at the held ship's place seen from the player's craft
};

class ViewCentre : public FlightTest,
                   public ::testing::WithParamInterface<CentreCase> {};

TEST_P(ViewCentre, ShowsTheCraftSeenInTheMiddle) {
  const CentreCase c = GetParam();
  Scene(w);
  w.ShipType[Held] = c.type;
  w.ShipAlleg[Held] = static_cast<int16_t>(c.alleg);
  w.CrewSlot[2] = static_cast<int16_t>(c.seat);
  w.ViewPlayer = static_cast<int16_t>(c.viewPlayer);
  MissionFrame(w);
  EXPECT_EQ(Pixel(Layers::Screen, 160, 100), c.centre);
  EXPECT_EQ(Pixel(Layers::Screen, 100, 60), c.player);
  EXPECT_EQ(Pixel(Layers::Screen, 220, 140), c.heldAlone);
}

void PrintTo(const CentreCase& c, std::ostream* out) {
  *out << c.what;
}

// Player 1's craft is picture 1 (colour 101); the held ship of the player's
// side picture 2 (102), of side 3 picture 6 (106). A view that falls back
// is player 1's picture.
INSTANTIATE_TEST_SUITE_P(
    Views, ViewCentre,
    ::testing::Values(
        CentreCase{"player 1", 1, Held, 2, 1, 101, 0, 102},
        CentreCase{"player 2 in ship 5", 2, Held, 2, 1, 102, 101, 0},
        CentreCase{"player 2, a ship of side 3", 2, Held, 2, 3, 106, 101, 0},
        CentreCase{"player 2, ship 5 destroyed", 2, Held, 0, 1, 0, 101, 0},
        CentreCase{"player 2 without a seat", 2, 0, 2, 1, 101, 0, 102},
        CentreCase{"player 2 in slot 51", 2, MaxShips + 1, 2, 1, 101, 0, 102},
        CentreCase{"player 3, not seated", 3, Held, 2, 1, 101, 0, 102},
        CentreCase{"player 5, no such player", 5, Held, 2, 1, 101, 0, 102},
        CentreCase{"player 0", 0, Held, 2, 1, 101, 0, 102}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- ships, shots, explosions and stars ------------------------------------

// A busy scene of ships, shots and explosions.
void Busy(World& w) {
  Scene(w);
  PlaceShip(w, 2, {.type = 3, .x = 20, .y = -30, .angle = 45, .alleg = 2});
  PlaceShip(w, 3, {.type = 1, .x = 130, .y = 70, .angle = 200, .alleg = 3});
  PlaceShip(w, 9, {.type = 4, .x = -20, .y = 10, .angle = 300, .alleg = 1});
  LaunchShot(w, Side::Alleg2, 30, 20, 90, 0);
  LaunchShot(w, Side::Alleg1, 90, 100, 180, 0, 0);
  LaunchShot(w, Side::Alleg3, 60, -10, 10, 0, 2);
  w.BoomX[4] = 100;
  w.BoomY[4] = 30;
  w.BoomFrame[4] = 3;
  w.BoomX[7] = 40;
  w.BoomY[7] = 90;
  w.BoomFrame[7] = 6;
}

// At zoom 1 every point of the world moves on the screen by the held
// ship's offset from the player's craft: what is drawn at (x, y) seen from
// the craft is drawn at (x - 60, y - 40) seen from the held ship.
TEST(ViewScene, ShipsShotsAndExplosionsAreSeenFromTheHeldShip) {
  std::vector<uint8_t> seen[2];
  for (int view : {1, 2}) {
    auto w = MakeFlightWorld();
    Busy(*w);
    w->ViewPlayer = static_cast<int16_t>(view);
    UpdateShips(*w);
    UpdateShots(*w);
    UpdateExplosions(*w);
    seen[view - 1] = LayerRegion(Layers::Compose, 0, 0, ScreenW - 1, 199);
  }
  int lit = 0;
  for (int y = 0; y + 40 < 200; ++y) {
    for (int x = 0; x + 60 < ScreenW; ++x) {
      const uint8_t fromCraft = seen[0][(y + 40) * ScreenW + x + 60];
      ASSERT_EQ(seen[1][y * ScreenW + x], fromCraft) << x << ", " << y;
      lit += fromCraft != 0;
    }
  }
  EXPECT_GT(lit, 5000);  // there was something to see
  EXPECT_NE(seen[0], seen[1]);
}

struct StarCase {
  const char* what;
  float viewX, viewY;  // the held ship's place, the player's craft at 0, 0
  int layer;
  int dx, dy;  // how far its star is drawn from where player 1 sees it
};

class ViewStars : public FlightTest,
                  public ::testing::WithParamInterface<StarCase> {};

// The star field seen from the held ship is player 1's moved by the ship's
// offset at each layer's rate (1, 1/2, 1/3 of the world's), wrapped on the
// field; an offset that is no number leaves it unmoved.
TEST_P(ViewStars, AreTheFieldMovedByTheViewsOffset) {
  const StarCase c = GetParam();
  w.StarX[1] = 200;
  w.StarY[1] = 120;
  w.StarZ[1] = static_cast<float>(c.layer);
  PlaceShip(w, Held, {.type = 2, .x = c.viewX, .y = c.viewY});
  w.CrewSlot[2] = Held;
  w.ViewPlayer = 2;
  UpdateStars(w);
  const int colour = c.layer == 1 ? 130 : c.layer == 2 ? 124 : 118;
  const int x = 160 + c.dx, y = 80 + c.dy;
  EXPECT_EQ(Pixel(Layers::Compose, x, y), colour);
  int lit = 0;
  for (uint8_t p : Kit().layers[Layers::Compose])
    lit += p != 0;
  EXPECT_EQ(lit, c.layer);  // its pixels, and only those
  // The field itself is the player's: it does not move for the view.
  EXPECT_EQ(w.StarX[1], 200);
  EXPECT_EQ(w.StarY[1], 120);
}

void PrintTo(const StarCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Offsets, ViewStars,
    ::testing::Values(StarCase{"at the player's craft", 0, 0, 1, 0, 0},
                      StarCase{"layer 1 at the world's rate", -48, -48, 1, 48,
                               48},
                      StarCase{"layer 2 at half of it", -48, -48, 2, 24, 24},
                      StarCase{"layer 3 at a third", -48, -48, 3, 16, 16},
                      StarCase{"layer 1 the other way", 96, 36, 1, -96, -36},
                      StarCase{"a whole field to the left", -1280, 0, 1, 0, 0},
                      StarCase{"a whole field to the right", 1280, 0, 1, 0, 0},
                      StarCase{"a field and a bit up", 0, -808, 1, 0, 8},
                      StarCase{"a field and a bit down", 0, 808, 1, 0, -8},
                      StarCase{"no number", Inf, -Inf, 1, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- the cockpit ------------------------------------------------------------

// The cockpit of player 2 in ship 5, with numbers of its own; the player's
// craft has others and a target of its own far to the left.
void CrewCockpit(World& w) {
  Scene(w);
  w.ViewPlayer = 2;
  w.PlayerSpeed = 10;
  w.PlayerShield = 20;
  w.PlayerHull = 30;
  w.PlayerTorps = 3;
  PlaceShip(w, 7, {.type = 1, .x = -300, .alleg = 2, .health = 20});
  w.TargetSlot = 7;
  w.ShipShield[Held] = 60;
  w.ShipHealth[Held] = 36;
  w.CrewSpeed[2] = 40;
  w.CrewTorps[2] = 5;
  // The crew's target straight to the right of the held ship.
  PlaceShip(w, 8, {.type = 3, .x = 360, .y = 40, .alleg = 3, .health = 9});
  w.ShipCargo[8] = "ORE";
  w.CrewTarget[2] = 8;
}

// What player 1 would see with the held ship's numbers as its own, flying
// where the held ship is.
void PlayerWithCrewNumbers(World& w) {
  CrewCockpit(w);
  w.ViewPlayer = 1;
  w.CamX = 60;
  w.CamY = 40;
  w.PlayerSpeed = 40;
  w.PlayerShield = 60;
  w.PlayerHull = 36;
  w.TargetSlot = 8;
}

struct Panels {
  std::vector<uint8_t> gauges, torps, target;
};

Panels DrawnPanels() {
  return {LayerRegion(Layers::Compose, 230, 0, 319, 26),
          LayerRegion(Layers::Compose, 280, 27, 319, 34),
          LayerRegion(Layers::Compose, 0, 105, 75, 199)};
}

class ViewCockpit : public FlightTest {
 protected:
  // A fresh world and kit for the next picture, with the block font.
  void Fresh() {
    KitReset();
    w = World{};
    InitWorld(w);
    BlockFontAndTextures();
  }
};

TEST_F(ViewCockpit, ShowsTheHeldShipsNumbersWherePlayer1SeesItsOwn) {
  BlockFontAndTextures();
  PlayerWithCrewNumbers(w);
  DrawCockpit(w);
  const Panels own = DrawnPanels();
  EXPECT_EQ(Pixel(Layers::Compose, 289, 28), 0) << "player 1 has no torps";
  EXPECT_EQ(Pixel(Layers::Compose, 207, 97), CursorColour);

  Fresh();
  CrewCockpit(w);
  DrawCockpit(w);
  const Panels crew = DrawnPanels();
  EXPECT_EQ(crew.gauges, own.gauges);
  EXPECT_EQ(crew.target, own.target);
  // The torpedoes under the speed: " 5", its digit from x 288.
  EXPECT_EQ(Pixel(Layers::Compose, 287, 28), 0);
  EXPECT_EQ(Pixel(Layers::Compose, 289, 28), 203);
  // The arrow points right at the crew's target, not left at player 1's.
  EXPECT_EQ(Pixel(Layers::Compose, 207, 97), CursorColour);
  EXPECT_EQ(Pixel(Layers::Compose, 107, 97), 0);
  // The rules stay player 1's: its target, shield and zoom.
  EXPECT_EQ(w.TargetSlot, 7);
  EXPECT_EQ(w.PlayerShield, 21);
  EXPECT_FLOAT_EQ(w.Zoom, 0.99f);  // player 1's target is far off
  EXPECT_EQ(w.CrewTarget[2], 8);
}

// With its target gone the crew's panel and arrow go, while player 1's
// target still turns the picture and zooms.
TEST_F(ViewCockpit, ACrewTargetThatIsNoTargetShowsNoPanel) {
  for (int target : {0, -1, MaxShips + 1, 8}) {
    Fresh();
    CrewCockpit(w);
    w.ShipType[8] = 0;  // destroyed
    w.CrewTarget[2] = static_cast<int16_t>(target);
    const int16_t preview = w.PreviewAngle;
    DrawCockpit(w);
    int lit = 0;
    for (uint8_t p : DrawnPanels().target)
      lit += p != 0;
    EXPECT_EQ(lit, 0) << target;
    EXPECT_EQ(Pixel(Layers::Compose, 207, 97), 0);
    EXPECT_EQ(w.PreviewAngle, preview + 1);
    EXPECT_FLOAT_EQ(w.Zoom, 0.99f);
  }
}

struct MessageCase {
  const char* what;
  int crewTime;
  int msgTime;
  bool complete;
  const char* shown;  // the line player 1 would see so; nullptr none
};

class ViewMessage : public ViewCockpit,
                    public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ViewMessage, TheCrewsOwnReportsComeBeforeTheMissions) {
  const MessageCase c = GetParam();
  std::vector<uint8_t> expected;
  BlockFontAndTextures();
  if (c.shown != nullptr) {
    PlayerWithCrewNumbers(w);
    w.MsgText = c.shown;
    w.MsgTime = 1;
    DrawCockpit(w);
    expected = LayerRegion(Layers::Compose, 78, 186, 319, 199);
  } else {
    expected.assign(static_cast<size_t>(242 * 14), 0);
  }

  Fresh();
  CrewCockpit(w);
  w.CrewMsgText[2] = "AB";
  w.CrewMsgTime[2] = static_cast<int16_t>(c.crewTime);
  w.MsgText = "ABCDEFGH";
  w.MsgTime = static_cast<int16_t>(c.msgTime);
  w.DoneCountdown = c.complete ? 5 : 0;
  DrawCockpit(w);
  EXPECT_EQ(LayerRegion(Layers::Compose, 78, 186, 319, 199), expected);
  // The mission's line counts down as ever; the crew's is left alone.
  EXPECT_EQ(w.MsgTime, c.complete ? 9 : std::max(c.msgTime - 1, 0));
  EXPECT_EQ(w.CrewMsgTime[2], c.crewTime);
}

void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ViewMessage,
    ::testing::Values(
        MessageCase{"the crew's report over the mission's", 1, 5, false, "AB"},
        MessageCase{"the crew's report alone", 3, 0, false, "AB"},
        MessageCase{"the mission's once the report is over", 0, 5, false,
                    "ABCDEFGH"},
        MessageCase{"a report gone below 0", -2, 1, false, "ABCDEFGH"},
        MessageCase{"none", 0, 0, false, nullptr},
        MessageCase{"a completed mission first", 9, 0, true,
                    "MISSION COMPLETE"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- the world is the same under every view --------------------------------

struct Enough {};

// Player 1's keys in frame f: throttle, turns, bolts, a torpedo, target
// changes and status reports, so that the zoom, the stars, the target, the
// shots and the message line all move.
void PlayerKeys(int f) {
  Kit().input.held.fill(0);
  Hold(Scan::Up, f > 3 && f < 60);
  Hold(Scan::Right, (f > 20 && f < 50) || (f > 200 && f < 215));
  Hold(Scan::Left, f > 120 && f < 140);
  Hold(Scan::Alt, f % 20 == 0);
  Hold(Scan::Ctrl, f == 90 || f == 170);
  Hold(Scan::Equals, f == 100 || f == 230);
  Hold(Scan::Minus, f == 260);
  // Status reports of the player's target: the mission's message line.
  Hold(Scan::LeftShift, f == 30 || f == 110 || f == 240);
  Hold(Scan::R, f == 30 || f == 110 || f == 240);
}

struct Flown {
  std::vector<uint64_t> digests;
  std::vector<uint64_t> pictures;
};

constexpr int GoneAt = 180;  // the held ships are destroyed

// `mission` flown for `frames` frames with players 2..4 seated by hand in the
// first ships of the flight (their numbers and reports changing), this
// machine's view being `view`; each frame's digest and picture.
Flown FlyViewed(const std::string& mission, int view, int frames) {
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(9);
  LoadMission(
      *w, std::string(ZORV_SOURCE_DIR) + "/tests/regression/data/" + mission);
  SolidPictures(*w);
  for (int i = 1; i <= MaxStars; ++i) {
    w->StarX[i] = static_cast<float>((i * 37) % 320);
    w->StarY[i] = static_cast<float>((i * 53) % 200);
    w->StarZ[i] = static_cast<float>(i % 3 + 1);
  }
  // The crew is seated once the mission has started (which empties the
  // crew), after its first frame, as a network game seats it.
  auto seat = [&w] {
    for (int p = 2, s = 1; p <= MaxPlayers && s <= MaxShips; ++s) {
      if (w->ShipType[s] >= 1 && w->ShipType[s] <= 10) {
        w->CrewSlot[p] = static_cast<int16_t>(s);
        w->CrewTarget[p] = 1;
        w->CrewTorps[p] = 4;
        ++p;
      }
    }
  };
  w->ViewPlayer = static_cast<int16_t>(view);
  Flown out;
  int played = 0;
  PlayerKeys(0);
  Kit().afterTick = [&](uint64_t) {
    out.digests.push_back(DigestWorld(*w, 0).overall);
    const Layer& screen = Kit().layers[Layers::Screen];
    out.pictures.push_back(Fnv1a64(screen.data(), screen.size()));
    if (played == 0)
      seat();
    if (++played == frames)
      throw Enough{};
    PlayerKeys(played);
    for (int p = 2; p <= MaxPlayers; ++p) {
      w->CrewSpeed[p] = static_cast<int16_t>((played * p) % 60);
      w->CrewTarget[p] = static_cast<int16_t>((played / 40 + p) % 12);
      w->CrewMsgText[p] = "REPORT " + std::to_string(played);
      w->CrewMsgTime[p] = static_cast<int16_t>(played % 50 < 20 ? 5 : 0);
      if (played == GoneAt && w->CrewSlot[p] != 0)
        w->ShipType[w->CrewSlot[p]] = 0;
    }
  };
  EXPECT_THROW(RunMission(*w), Enough);
  Kit().afterTick = nullptr;
  return out;
}

struct DigestCase {
  const char* mission;
  int view;
  bool seated;  // the view is a crew member's (else it falls back)
};

class ViewDigest : public ::testing::TestWithParam<DigestCase> {};

// Every frame's digest is player 1's view's; the pictures differ where a
// seat is seen, and are player 1's where the view falls back.
TEST_P(ViewDigest, TheWorldRunsTheSameUnderAnyView) {
  constexpr int Frames = 260;
  const DigestCase c = GetParam();
  const Flown own = FlyViewed(c.mission, 1, Frames);
  const Flown viewed = FlyViewed(c.mission, c.view, Frames);
  ASSERT_EQ(viewed.digests.size(), own.digests.size());
  int differ = 0;
  for (size_t f = 0; f < own.digests.size(); ++f) {
    ASSERT_EQ(viewed.digests[f], own.digests[f]) << "frame " << f;
    differ += viewed.pictures[f] != own.pictures[f];
  }
  if (c.seated)
    EXPECT_EQ(differ, Frames - 1);  // all but the first, before the seat
  else
    EXPECT_EQ(differ, 0);
}

void PrintTo(const DigestCase& c, std::ostream* out) {
  *out << c.mission << " view " << c.view;
}

INSTANTIATE_TEST_SUITE_P(Missions, ViewDigest,
                         ::testing::Values(DigestCase{"CONVOY.ZMS", 2, true},
                                           DigestCase{"CONVOY.ZMS", 3, true},
                                           DigestCase{"CONVOY.ZMS", 4, true},
                                           DigestCase{"BUSY.ZMS", 2, true},
                                           DigestCase{"TORPEDO.ZMS", 3, true},
                                           DigestCase{"C1M1.ZMS", 2, true},
                                           DigestCase{"CONVOY.ZMS", 5, false},
                                           DigestCase{"CONVOY.ZMS", 0, false}),
                         [](const auto& info) {
                           return "case" + std::to_string(info.index);
                         });

}  // namespace
