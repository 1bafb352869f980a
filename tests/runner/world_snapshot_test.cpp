#include "runner/world_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<World> Fresh(uint32_t seed = 12345) {
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(seed);
  return w;
}

// A world to restore into that differs from every one below wherever a
// snapshot holds something, those fields the dump lists only when set among
// them: whatever it held must not show through a restore.
std::unique_ptr<World> Dirty() {
  auto w = Fresh(999);
  w->ClockLag = 0.75;
  w->CurrentScreen = Screen::Briefing;
  w->ShipName[4] = "STALE";
  w->ShipOrders[4][3] = "ATTACK 9 9";
  w->MsgText = "OLD NEWS";
  w->EdLine = 9;
  w->FileCount = 5;
  for (int i = 1; i <= 10; ++i)
    w->FileList[i] = "OLD" + std::to_string(i) + ".ZMS";
  w->CrewSlot[3] = 7;
  w->CrewKeys[2] = 0x55;
  w->CrewMsgText[2] = "OLD";
  w->CrewMsgTime[4] = 9;
  w->Pal.fill(0x33);
  return w;
}

void ExpectSameWorld(const World& a, const World& b) {
  EXPECT_EQ(StateText(a, 7, true), StateText(b, 7, true));
  EXPECT_EQ(DigestWorld(a, 7), DigestWorld(b, 7));
  EXPECT_EQ(a.Pal, b.Pal);
  EXPECT_EQ(a.CrewSlot, b.CrewSlot);
  EXPECT_EQ(a.CrewKeys, b.CrewKeys);
  EXPECT_EQ(a.CrewSpeed, b.CrewSpeed);
  EXPECT_EQ(a.CrewTarget, b.CrewTarget);
  EXPECT_EQ(a.CrewTorps, b.CrewTorps);
  EXPECT_EQ(a.CrewKeyDelay, b.CrewKeyDelay);
  EXPECT_EQ(a.CrewStatusKey, b.CrewStatusKey);
  EXPECT_EQ(a.CrewMsgText, b.CrewMsgText);
  EXPECT_EQ(a.CrewMsgTime, b.CrewMsgTime);
  EXPECT_EQ(a.ClockLag, b.ClockLag);
  EXPECT_EQ(a.FileList, b.FileList);  // the unlisted names too
  EXPECT_EQ(WorldSnapshot(a), WorldSnapshot(b));
}

// The keys held at a tick: throttle up and down, turns both ways, guns,
// torpedoes and the target choice, each now and then.
void HoldKeysFor(uint64_t tick) {
  auto& held = Kit().input.held;
  held.fill(0);
  held[Scan::Up] = tick % 200 < 70;
  held[Scan::Down] = tick % 200 > 150;
  held[Scan::Left] = tick % 90 < 20;
  held[Scan::Right] = tick % 130 > 100;
  held[Scan::Alt] = tick % 7 < 3;
  held[Scan::Ctrl] = tick % 97 == 5;
  held[Scan::Equals] = tick % 61 == 0;
}

struct Enough {};

// Campaign mission m flown from its start with the keys above, until
// `frames` frames have been shown.
std::unique_ptr<World> MidMission(int m, int frames) {
  KitReset();
  auto w = Fresh();
  LoadMission(*w, std::string(ZORV_SOURCE_DIR) + "/data/C1M" +
                      std::to_string(m) + ".ZMS");
  HoldKeysFor(0);
  int shown = 0;
  Kit().afterTick = [&](uint64_t tick) {
    if (++shown >= frames)
      throw Enough{};
    HoldKeysFor(tick);
  };
  try {
    RunMission(*w);
  } catch (const Enough&) {
  }
  Kit().afterTick = nullptr;
  return w;
}

std::unique_ptr<World> WithCrew() {
  auto w = MidMission(3, 60);
  for (int p = 2; p <= MaxPlayers; ++p) {
    w->CrewSlot[p] = static_cast<int16_t>(p + 3);
    w->CrewKeys[p] = static_cast<uint16_t>(0x8001 + p);
    w->CrewSpeed[p] = static_cast<int16_t>(10 * p);
    w->CrewTarget[p] = static_cast<int16_t>(p + 10);
    w->CrewTorps[p] = static_cast<int16_t>(p);
    w->CrewKeyDelay[p] = static_cast<int16_t>(p % 3);
    w->CrewStatusKey[p] = p == 3;
    w->CrewMsgText[p] = "CREW " + std::to_string(p) + " \xE9";
    w->CrewMsgTime[p] = static_cast<int16_t>(100 + p);
  }
  return w;
}

std::unique_ptr<World> InTheEditor() {
  auto w = Fresh(4242);
  LoadMission(*w, std::string(ZORV_SOURCE_DIR) + "/data/C1M2.ZMS");
  w->CurrentScreen = Screen::Editor;
  w->EdSel = 3;
  w->EdMoving = 1;
  w->EdShowObjectives = 1;
  w->EdTyping = 1;
  w->EdLine = 20;
  w->EdPage = 2;
  w->EditText = "MOVE 10 -20 3";
  w->FileCount = 3;
  w->FileList[1] = "C1M1.ZMS";
  w->FileList[2] = "C1M2.ZMS";
  w->FileList[3] = "MINE.ZMS";
  w->MouseXv = 123;
  w->MouseRv = 1;
  w->Zoom = 0.3f;
  for (size_t i = 0; i < w->Pal.size(); ++i)
    w->Pal[i] = static_cast<uint8_t>(i * 7);
  // Values a world can come to hold are kept to the bit.
  w->ShipX[9] = std::numeric_limits<float>::quiet_NaN();
  w->ShipY[9] = -std::numeric_limits<float>::infinity();
  w->ShotX[100] = -0.0f;
  return w;
}

struct Case {
  const char* name;
  std::function<std::unique_ptr<World>()> make;
};

const Case Worlds[] = {
    {"fresh", [] { return Fresh(); }},
    {"mid-mission", [] { return MidMission(5, 300); }},
    {"with a crew", WithCrew},
    {"in the editor", InTheEditor},
};

TEST(WorldSnapshot, RestoredIntoAnotherWorldIsTheSameWorld) {
  for (const Case& c : Worlds) {
    SCOPED_TRACE(c.name);
    auto source = c.make();
    const Bytes snapshot = WorldSnapshot(*source);
    // Into a world of other values (a crew among them), and into one of
    // another seed alone.
    for (auto& restored : {Dirty(), Fresh(777)}) {
      std::string error;
      ASSERT_TRUE(RestoreWorld(*restored, snapshot, error)) << error;
      EXPECT_EQ(error, "");
      ExpectSameWorld(*source, *restored);
    }
  }
}

TEST(WorldSnapshot, KeepsWhatItDoesNotHold) {
  auto into = Dirty();
  into->ViewPlayer = 3;
  into->EdKept = "KEPT";
  into->EdNotice = "NOTICE";
  into->EdNoticeTime = 40;
  into->EdRecoverySeen = 77;
  into->BriefText[5][2] = "BRIEF";
  into->ShipSprites[10] = 0xBEEF;
  into->CosTab[10] = 0.5f;
  std::string error;
  ASSERT_TRUE(RestoreWorld(*into, WorldSnapshot(*Fresh()), error)) << error;
  EXPECT_EQ(into->ViewPlayer, 3);
  EXPECT_EQ(into->EdKept, "KEPT");
  EXPECT_EQ(into->EdNotice, "NOTICE");
  EXPECT_EQ(into->EdNoticeTime, 40);
  EXPECT_EQ(into->EdRecoverySeen, 77u);
  EXPECT_EQ(into->BriefText[5][2], "BRIEF");
  EXPECT_EQ(into->ShipSprites[10], 0xBEEF);
  EXPECT_EQ(into->CosTab[10], 0.5f);
}

// The proof that the snapshot is the whole world: the source and its
// restored copy, flown on from the same kit with the same keys, stay the
// same world at every frame.
TEST(WorldSnapshot, RestoredCopyPlaysOnFrameForFrame) {
  auto source = MidMission(5, 300);
  const KitState kit = Kit();
  auto copy = Dirty();
  std::string error;
  ASSERT_TRUE(RestoreWorld(*copy, WorldSnapshot(*source), error)) << error;

  auto play = [&](World& w) {
    Kit() = kit;
    FlightKeys(true);
    std::vector<WorldDigest> digests;
    for (int f = 0; f < 300; ++f) {
      HoldKeysFor(Kit().tick + 1);
      MissionFrame(w);
      digests.push_back(DigestWorld(w, Kit().tick));
    }
    FlightKeys(false);
    return digests;
  };
  const std::vector<WorldDigest> flown = play(*source);
  const std::vector<WorldDigest> replayed = play(*copy);
  ASSERT_EQ(flown.size(), replayed.size());
  for (size_t f = 0; f < flown.size(); ++f)
    ASSERT_EQ(flown[f], replayed[f]) << "frame " << f;
  // The flight was eventful enough to tell worlds apart: still running,
  // with shots in flight and ships on the move.
  EXPECT_EQ(source->MissionOutcome, Outcome::Running);
  int shots = 0;
  for (int p = 1; p <= MaxShots; ++p)
    shots += source->ShotSide[p] != 0;
  EXPECT_GT(shots, 0);
  EXPECT_NE(flown.front().slots, flown.back().slots);
  EXPECT_EQ(StateText(*source, 0, false), StateText(*copy, 0, false));
}

// The world a refused snapshot was to be restored into, and a check that it
// is still exactly that world.
struct Untouched {
  std::unique_ptr<World> w = Dirty();
  Bytes before = WorldSnapshot(*w);
  std::string text = StateText(*w, 0, false);

  void Check() const { EXPECT_EQ(WorldSnapshot(*w), before); }
  void CheckAll() const {
    Check();
    EXPECT_EQ(StateText(*w, 0, false), text);
    EXPECT_EQ(w->FileList, Dirty()->FileList);
  }
};

TEST(WorldSnapshot, EveryTruncationIsRefusedAndChangesNothing) {
  const Bytes whole = WorldSnapshot(*WithCrew());
  Untouched into;
  std::string error;
  for (size_t size = 0; size < whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(size));
    error.clear();
    ASSERT_FALSE(RestoreWorld(*into.w, cut, error)) << size;
    ASSERT_NE(error.find("world snapshot: cut short in "), std::string::npos)
        << size << ": " << error;
    if (size % 997 == 0)
      into.Check();
  }
  into.CheckAll();
  for (auto [size, field] : {std::pair<size_t, const char*>{0, "the magic"},
                             {4, "the version"},
                             {6, "CurrentScreen"},
                             {whole.size() - 1, "Pal"}}) {
    RestoreWorld(*into.w, Bytes(whole.begin(), whole.begin() + size), error);
    EXPECT_EQ(error, std::string("world snapshot: cut short in ") + field);
  }
}

// Offsets into a snapshot: the magic, the version, the screen, the count of
// ship records, ship 0's X, Y, type and angle, the count of its order
// lines, the length of its line 0.
constexpr size_t VersionAt = 4, ScreenAt = 6, ShipsAt = 7, OrdersAt = 25,
                 FirstTextAt = 27;

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(WorldSnapshot, CorruptBytesAreRefusedWithTheReason) {
  const Bytes good = WorldSnapshot(*Fresh());
  ASSERT_EQ(good[ScreenAt], static_cast<uint8_t>(Screen::StartUp));
  struct Corruption {
    const char* reason;
    std::function<void(Bytes&)> spoil;
  };
  const Corruption cases[] = {
      {"not a world snapshot", [](Bytes& b) { b[0] = 'X'; }},
      {"version 2, this game reads 1",
       [](Bytes& b) { Put16(b, VersionAt, 2); }},
      {"version 0, this game reads 1",
       [](Bytes& b) { Put16(b, VersionAt, 0); }},
      {"CurrentScreen 8 is not a screen", [](Bytes& b) { b[ScreenAt] = 8; }},
      {"CurrentScreen 255 is not a screen",
       [](Bytes& b) { b[ScreenAt] = 255; }},
      {"Ships has 52 entries, not 51", [](Bytes& b) { Put16(b, ShipsAt, 52); }},
      {"Ships has 50 entries, not 51", [](Bytes& b) { Put16(b, ShipsAt, 50); }},
      {"ShipOrders has 20 entries, not 21",
       [](Bytes& b) { Put16(b, OrdersAt, 20); }},
      {"a text of 4294967295 bytes in ShipOrders (at most 1048576)",
       [](Bytes& b) { Put32(b, FirstTextAt, 0xFFFFFFFF); }},
      {"a text of 1048577 bytes in ShipOrders (at most 1048576)",
       [](Bytes& b) { Put32(b, FirstTextAt, (1u << 20) + 1); }},
      // A text within the cap but longer than what is left.
      {"cut short in ShipOrders",
       [](Bytes& b) { Put32(b, FirstTextAt, 1u << 20); }},
      {"1 byte after the end", [](Bytes& b) { b.push_back(0); }},
      {"1000 bytes after the end", [](Bytes& b) { b.resize(b.size() + 1000); }},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.reason);
    Bytes bad = good;
    c.spoil(bad);
    Untouched into;
    std::string error;
    EXPECT_FALSE(RestoreWorld(*into.w, bad, error));
    EXPECT_EQ(error, std::string("world snapshot: ") + c.reason);
    into.CheckAll();
  }
}

// Values no world can have, each refused, and the last a world can have on
// either side of it taken.
TEST(WorldSnapshot, ValuesNoWorldHasAreRefusedAndTheirNeighboursTaken) {
  struct Limit {
    const char* reason;  // empty: taken
    std::function<void(World&)> set;
  };
  const Limit cases[] = {
      {"", [](World& w) { w.CurrentScreen = Screen::LoadScreen; }},
      {"CurrentScreen 8 is not a screen",
       [](World& w) { w.CurrentScreen = static_cast<Screen>(8); }},
      {"", [](World& w) { w.FileCount = 0; }},
      {"FileCount -1 is outside 0..500", [](World& w) { w.FileCount = -1; }},
      {"",
       [](World& w) {
         w.FileCount = MaxFiles;
         for (int i = 0; i <= MaxFiles; ++i)
           w.FileList[i] = "F" + std::to_string(i) + ".ZMS";
       }},
      {"FileCount 501 is outside 0..500",
       [](World& w) { w.FileCount = MaxFiles + 1; }},
      {"", [](World& w) { w.EdLine = 1; }},
      {"EdLine 0 is outside 1..20", [](World& w) { w.EdLine = 0; }},
      {"", [](World& w) { w.EdLine = MaxOrderLines; }},
      {"EdLine 21 is outside 1..20", [](World& w) { w.EdLine = 21; }},
      {"", [](World& w) { w.Rnd.State = MaxSeed; }},
      {"RndState 16777216 is more than 16777215",
       [](World& w) { w.Rnd.State = MaxSeed + 1; }},
      {"", [](World& w) { w.CrewSlot[2] = 0; }},
      {"CrewSlot of player 2 -1 is outside 0..50",
       [](World& w) { w.CrewSlot[2] = -1; }},
      {"", [](World& w) { w.CrewSlot[4] = MaxShips; }},
      {"CrewSlot of player 4 51 is outside 0..50",
       [](World& w) { w.CrewSlot[4] = MaxShips + 1; }},
  };
  for (const Limit& c : cases) {
    SCOPED_TRACE(c.reason);
    auto source = Fresh();
    c.set(*source);
    const Bytes snapshot = WorldSnapshot(*source);
    Untouched into;
    std::string error;
    const bool taken = RestoreWorld(*into.w, snapshot, error);
    if (*c.reason == 0) {
      EXPECT_TRUE(taken) << error;
      ExpectSameWorld(*source, *into.w);
    } else {
      EXPECT_FALSE(taken);
      EXPECT_EQ(error, std::string("world snapshot: ") + c.reason);
      into.CheckAll();
    }
  }
}

}  // namespace
