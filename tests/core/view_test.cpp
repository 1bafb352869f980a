// Whose craft the picture is centred on: every ViewPlayer and seat, the
// numbers the cockpit then shows, and the fallbacks that keep every reading
// inside the tables.
#include "core/view.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/world.h"
#include "core/world_init.h"

namespace {

// The player's craft and a crew of three, each seat with numbers of its own.
std::unique_ptr<World> CrewedWorld() {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->CamX = -12.5f;
  w->CamY = 30;
  w->PlayerSpeed = 44;
  w->PlayerShield = 71;
  w->PlayerHull = 48;
  w->PlayerTorps = 5;
  w->TargetSlot = 9;
  const int seats[] = {0, 0, 1, 50, 17};
  for (int p = 2; p <= MaxPlayers; ++p) {
    const int s = seats[p];
    w->CrewSlot[p] = static_cast<int16_t>(s);
    w->ShipType[s] = static_cast<float>(p - 1);
    w->ShipX[s] = 100.0f * p;
    w->ShipY[s] = -50.0f * p;
    w->ShipShield[s] = 10.5f * p;
    w->ShipHealth[s] = static_cast<int16_t>(p + 30);
    w->CrewSpeed[p] = static_cast<int16_t>(p * 10);
    w->CrewTorps[p] = static_cast<int16_t>(p);
    w->CrewTarget[p] = static_cast<int16_t>(p + 20);
  }
  // Player 1's and the unused entry hold seats too, and so does the table
  // that follows CrewSlot, where a reading past its end would land: a view
  // that reads any of them is seen to.
  w->CrewSlot[0] = 3;
  w->CrewSlot[1] = 4;
  w->CrewKeys[0] = 6;
  return w;
}

void ExpectPlayerOnesView(const World& w, const View& v) {
  EXPECT_EQ(v.player, 1);
  EXPECT_EQ(v.slot, 0);
  EXPECT_FALSE(v.inFlight);
  EXPECT_EQ(v.x, w.CamX);
  EXPECT_EQ(v.y, w.CamY);
  EXPECT_EQ(v.speed, w.PlayerSpeed);
  EXPECT_EQ(v.shield, w.PlayerShield);
  EXPECT_EQ(v.hull, w.PlayerHull);
  EXPECT_EQ(v.torps, w.PlayerTorps);
  EXPECT_EQ(v.target, w.TargetSlot);
}

TEST(ViewOf, EachSeatedCrewMemberSeesTheShipHeldWithItsNumbers) {
  auto w = CrewedWorld();
  for (int p = 2; p <= MaxPlayers; ++p) {
    w->ViewPlayer = static_cast<int16_t>(p);
    const View v = ViewOf(*w);
    const int s = w->CrewSlot[p];
    EXPECT_EQ(v.player, p);
    EXPECT_EQ(v.slot, s);
    EXPECT_TRUE(v.inFlight);
    EXPECT_EQ(v.x, w->ShipX[s]);
    EXPECT_EQ(v.y, w->ShipY[s]);
    EXPECT_EQ(v.speed, w->CrewSpeed[p]);
    EXPECT_EQ(v.shield, w->ShipShield[s]);
    EXPECT_EQ(v.hull, w->ShipHealth[s]);
    EXPECT_EQ(v.torps, w->CrewTorps[p]);
    EXPECT_EQ(v.target, w->CrewTarget[p]);
  }
}

// Player numbers around 2..MaxPlayers, from both sides, see player 1's view
// though every seat is taken.
TEST(ViewOf, AViewPlayerOutsideTheCrewSeesThePlayersCraft) {
  auto w = CrewedWorld();
  for (int p : {1, 0, -1, MaxPlayers + 1, 32767, -32768}) {
    w->ViewPlayer = static_cast<int16_t>(p);
    SCOPED_TRACE(p);
    ExpectPlayerOnesView(*w, ViewOf(*w));
  }
}

// A seat outside the slots 1..MaxShips is no seat: 0 (none taken) and the
// numbers just outside the table, against 1 and 50 that are seats.
TEST(ViewOf, ACrewMemberWithoutASeatSeesThePlayersCraft) {
  auto w = CrewedWorld();
  w->ViewPlayer = 3;
  for (int s : {0, -1, MaxShips + 1, 32767}) {
    w->CrewSlot[3] = static_cast<int16_t>(s);
    SCOPED_TRACE(s);
    ExpectPlayerOnesView(*w, ViewOf(*w));
  }
  for (int s : {1, MaxShips}) {
    w->CrewSlot[3] = static_cast<int16_t>(s);
    EXPECT_EQ(ViewOf(*w).slot, s);
    EXPECT_EQ(ViewOf(*w).player, 3);
  }
}

// Destroyed (type 0) or a placeholder (inert): the view stays where the slot
// last held its ship, with the numbers it has left.
TEST(ViewOf, AHeldShipThatLeftTheFlightKeepsTheViewAtItsLastPlace) {
  for (float gone : {0.0f, 11.0f}) {
    auto w = CrewedWorld();
    w->ViewPlayer = 4;
    const int s = w->CrewSlot[4];
    w->ShipType[s] = gone;
    w->ShipHealth[s] = -7;
    const View v = ViewOf(*w);
    EXPECT_EQ(v.player, 4);
    EXPECT_EQ(v.slot, s);
    EXPECT_FALSE(v.inFlight);
    EXPECT_EQ(v.x, w->ShipX[s]);
    EXPECT_EQ(v.y, w->ShipY[s]);
    EXPECT_EQ(v.hull, -7);
  }
}

}  // namespace
