#include "runner/state_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "core/world_init.h"
#include "platform/kit_internal.h"

namespace {

// Returns the same static world each time, reset. A reference from an earlier call sees the reset
// too.
World& Fresh() {
  static World w;
  InitWorld(w);
  return w;
}

TEST(StateDump, KeyedByTheWorldsNamesWithFloatsExact) {
  World& w = Fresh();
  w.ShipX[7] = 0.1f;
  w.ShipY[7] = -123456.789f;
  w.ShipName[7] = "ZORV \xC9";  // a Latin-1 byte, not UTF-8
  w.ShipOrders[7][20] = "ATTACK 3";
  w.ShotTtl[100] = 99;
  w.BoomFrame[50] = 4;
  w.CamX = 1.0f / 3.0f;
  w.Zoom = 0.3f;
  w.MsgText = "HELLO";
  w.EdSel = 12;
  w.FileCount = 2;
  w.FileList[2] = "C1M2.ZMS";
  w.CurrentScreen = Screen::Briefing;
  w.Rnd.Seed(12345);
  auto d = nlohmann::json::parse(StateText(w, 77, false));
  EXPECT_EQ(d["Tick"], 77);
  EXPECT_EQ(d["CurrentScreen"], "Briefing");
  // Slot 0 is written as well, so an index in the JSON is the slot number.
  ASSERT_EQ(d["Ships"].size(), 51u);
  // Compared without tolerance: the text must carry enough digits to give back the same float.
  EXPECT_EQ(d["Ships"][7]["ShipX"].get<float>(), 0.1f);
  EXPECT_EQ(d["Ships"][7]["ShipY"].get<float>(), -123456.789f);
  EXPECT_EQ(d["Ships"][7]["ShipName"], "ZORV \u00C9");
  EXPECT_EQ(d["Ships"][7]["ShipOrders"][20], "ATTACK 3");
  EXPECT_EQ(d["Shots"].size(), 101u);
  EXPECT_EQ(d["Shots"][100]["ShotTtl"], 99);
  EXPECT_EQ(d["Booms"][50]["BoomFrame"], 4);
  EXPECT_EQ(d["Stars"].size(), 101u);
  EXPECT_EQ(d["CamX"].get<float>(), 1.0f / 3.0f);
  EXPECT_EQ(d["Zoom"].get<float>(), 0.3f);
  EXPECT_EQ(d["MsgText"], "HELLO");
  EXPECT_EQ(d["EdSel"], 12);
  // The list is cut to the files in use: FileCount 2 gives entries 0 to 2.
  EXPECT_EQ(d["FileList"].size(), 3u);
  EXPECT_EQ(d["FileList"][2], "C1M2.ZMS");
  EXPECT_EQ(d["Objective"].size(), 21u);
  // Nothing has been drawn since Seed, so the state is still the seed.
  EXPECT_EQ(d["RndState"], 12345);
  for (const char* key :
       {"PlayerClass",    "PlayerAngle", "PlayerSpeed",    "PlayerShield",
        "PlayerHull",     "PlayerTorps", "CamY",           "TargetSlot",
        "StatusKey",      "KeyDelay",    "MissionOutcome", "DoneCountdown",
        "OpenObjectives", "MissionSecs", "MsgTime",        "CampaignNo",
        "MissionNo",      "InMission",   "EdMoving",       "EdShowObjectives",
        "EdTyping",       "EdLine",      "EdPage",         "EditText",
        "BoomTick",       "Tok"})
    EXPECT_TRUE(d.contains(key)) << key;
  // The indented dump is the same object.
  EXPECT_EQ(nlohmann::json::parse(StateText(w, 77, true)), d);
}

TEST(StateDump, DigestsNameTheSlotThatChanged) {
  World& w = Fresh();
  WorldDigest before = DigestWorld(w, 5);
  EXPECT_EQ(DigestWorld(w, 5), before);
  EXPECT_EQ(StateText(w, 5, false), StateText(w, 5, false));

  w.ShipShield[9] += 0.5f;
  WorldDigest after = DigestWorld(w, 5);
  EXPECT_NE(after.overall, before.overall);
  for (int i = 1; i <= MaxShips; ++i)
    EXPECT_EQ(after.slots[i] != before.slots[i], i == 9) << "slot " << i;

  // A change outside the ship slots shows in the overall digest only.
  w.ShipShield[9] -= 0.5f;
  // The shield is back at its old value, so this draw is the only difference left.
  w.Rnd.Next();
  WorldDigest rnd = DigestWorld(w, 5);
  EXPECT_NE(rnd.overall, before.overall);
  EXPECT_EQ(rnd.slots, before.slots);
}

// The clock's lag behind the folded clock changes when the mission's seconds
// come, so it must show; at 0 it is left out, and a world no pause left
// behind dumps and digests to the bit as before the lag was kept (the
// players' recordings hold those digests).
TEST(StateDump, TheClocksLagShowsOnlyWhenItIsNotZero) {
  KitReset();  // no sounds started by an earlier test in the dump
  World& w = Fresh();
  w.Rnd.Seed(7);
  w.NextSecond = 4321;
  // A fresh world's digest and dump as they were before the lag was kept.
  const uint64_t digestBefore = 0x61f80b5884f42e6dULL;
  const uint64_t dumpBefore =
      0xbbf0875f34ac3fa4ULL;  // FNV-1a of the dump's text
  const WorldDigest none = DigestWorld(w, 9);
  EXPECT_EQ(none.overall, digestBefore) << std::hex << none.overall;
  const std::string noneDump = StateText(w, 9, false);
  EXPECT_EQ(Fnv1a64(noneDump.data(), noneDump.size()), dumpBefore)
      << std::hex << Fnv1a64(noneDump.data(), noneDump.size());
  EXPECT_FALSE(nlohmann::json::parse(noneDump).contains("ClockLag"));

  std::vector<uint64_t> seen{none.overall};
  for (double lag : {1e-9, 0.25, 0.5, 0.999999}) {
    w.ClockLag = lag;
    const WorldDigest d = DigestWorld(w, 9);
    const auto dump = nlohmann::json::parse(StateText(w, 9, false));
    ASSERT_TRUE(dump.contains("ClockLag")) << lag;
    EXPECT_EQ(dump["ClockLag"].get<double>(), lag);
    EXPECT_EQ(dump["MsgText"], "") << "the rest of the dump is all there";
    for (uint64_t other : seen)
      EXPECT_NE(d.overall, other) << lag;
    seen.push_back(d.overall);
    // Outside the ship slots: a drift in it says so, naming no slot.
    EXPECT_EQ(d.slots, none.slots) << lag;
  }
  w.ClockLag = 0;
  EXPECT_EQ(DigestWorld(w, 9), none);
  EXPECT_EQ(StateText(w, 9, false), noneDump);
}

}  // namespace
