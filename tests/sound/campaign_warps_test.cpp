// Ships arriving and leaving by warp in the campaign, heard by a player who
// stays where the test puts them: a ship that warps out is heard from where
// it began its warp, one that warps in far away is heard where it first
// comes within hearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "sound/listener.h"

namespace {

struct Enough {};

// A warp sound started, with where the ship was and where the player was.
struct HeardWarp {
  std::string name;
  int frame;
  Placement at;
};

struct Flight {
  std::vector<SoundEvent> noted;  // the warps the flight noted
  std::vector<HeardWarp> heard;
  int cameWithinHearing = 0;  // warped-in ships that later came near
};

bool InFlight(const World& w, int n) {
  return w.ShipType[n] != NoShip && w.ShipType[n] != InertType;
}

// Flies campaign mission m for `frames` frames with no key held, the sound
// module listening; `steer` may move the player before each frame.
Flight FlyListening(int m, int frames,
                    const std::function<void(World&)>& steer = nullptr) {
  KitReset();
  for (const SoundInfo& s : SoundTable)
    Kit().sound.names.emplace_back(s.name);
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(12345);
  LoadMission(*w, std::string(ZORV_SOURCE_DIR) + "/data/C1M" +
                      std::to_string(m) + ".ZMS");
  Listener l;
  Flight out;
  std::array<bool, MaxShips + 1> waiting{};  // warped in, not yet near
  int frame = 0;
  Kit().afterTick = [&](uint64_t) {
    for (int i = 0; i < w->Heard.count; ++i) {
      const SoundEvent& e = w->Heard.list[static_cast<size_t>(i)];
      if (e.sound == Sound::WarpIn || e.sound == Sound::WarpOut)
        out.noted.push_back(e);
      if (e.sound == Sound::WarpIn)
        waiting[static_cast<size_t>(e.slot)] = true;
    }
    for (int n = 1; n <= MaxShips; ++n) {
      if (waiting[static_cast<size_t>(n)] && InFlight(*w, n) &&
          PlaceSound(*w, Sound::WarpIn, w->ShipX[n], w->ShipY[n]).volume > 0) {
        waiting[static_cast<size_t>(n)] = false;
        ++out.cameWithinHearing;
      }
    }
    HearFrame(*w, l);
    for (const StartedSound& s : SoundsStarted()) {
      const std::string name = SoundName(s.sound);
      if (name == "WARPIN" || name == "WARPOUT")
        out.heard.push_back({name, frame, {s.volume, s.pan}});
    }
    if (++frame >= frames)
      throw Enough{};
    if (steer)
      steer(*w);
  };
  EXPECT_THROW(RunMission(*w), Enough);
  Kit().afterTick = nullptr;
  return out;
}

int Count(const std::vector<HeardWarp>& heard, const std::string& name) {
  int n = 0;
  for (const HeardWarp& h : heard)
    n += h.name == name;
  return n;
}

// Mission 1: the player keeps beside the freighter Kestrel, 60 units to its
// left, until she begins her warp, and stays there as she goes.
TEST(CampaignWarps, TheKestrelIsHeardLeavingFromWhereSheWarped) {
  bool warping = false;
  const Flight f = FlyListening(1, 1300, [&](World& w) {
    warping = warping || w.ShipOrders[1][w.ShipPc[1]] == "WARP";
    if (!warping && w.ShipType[1] != NoShip) {
      w.CamX = w.ShipX[1] - 60;
      w.CamY = w.ShipY[1];
    }
  });
  ASSERT_TRUE(warping);
  ASSERT_EQ(f.noted.size(), 2u);  // the scavenger in, the Kestrel out
  const SoundEvent& out = f.noted[1];
  EXPECT_EQ(out.sound, Sound::WarpOut);
  EXPECT_EQ(out.slot, 1);
  ASSERT_EQ(Count(f.heard, "WARPOUT"), 1);
  for (const HeardWarp& h : f.heard) {
    if (h.name != "WARPOUT")
      continue;
    EXPECT_GT(h.at.volume, InfoOf(Sound::WarpOut).volume / 2) << "beside you";
    EXPECT_GT(h.at.pan, 0) << "she was on the right";
  }
}

// Mission 1 with no key held: the scavenger is created far out at 20 s and
// warps in towards the outpost; it is heard once, as it comes within
// hearing, on the right where it is.
TEST(CampaignWarps, MissionOnesScavengerIsHeardWhereItComesWithinHearing) {
  const Flight f = FlyListening(1, 1500);
  ASSERT_FALSE(f.noted.empty());
  EXPECT_EQ(f.noted[0].sound, Sound::WarpIn);
  EXPECT_EQ(f.noted[0].slot, 3);
  ASSERT_EQ(Count(f.heard, "WARPIN"), 1);
  for (const HeardWarp& h : f.heard) {
    if (h.name != "WARPIN")
      continue;
    EXPECT_GT(h.frame, 632) << "not when created, out of hearing";
    EXPECT_GT(h.at.volume, 0);
    EXPECT_GT(h.at.pan, 0);
  }
}

// The whole campaign with no key held: each ship that warps in and then
// comes within hearing is heard once.
TEST(CampaignWarps, EveryShipThatWarpsInIsHeardWhenItComesNear) {
  int noted = 0, near = 0, heard = 0;
  for (int m = 1; m <= 10; ++m) {
    const Flight f = FlyListening(m, 6000);
    for (const SoundEvent& e : f.noted)
      noted += e.sound == Sound::WarpIn;
    near += f.cameWithinHearing;
    heard += Count(f.heard, "WARPIN");
  }
  EXPECT_EQ(heard, near);
  EXPECT_GE(heard, noted * 3 / 4);
  std::printf("warp-ins heard: %d of %d (the rest never come near)\n", heard,
              noted);
}

}  // namespace
