#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/numbers.h"
#include "flight_fixture.h"
#include "mission/mission_file.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"

namespace {

struct Snapshot {
  int16_t secs, countdown, msgTime, keyDelay;
  float shipX, shipY, camX, camY;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const World& w) {
  return {w.MissionSecs, w.DoneCountdown, w.MsgTime, w.KeyDelay,
          w.ShipX[2],    w.ShipY[2],      w.CamX,    w.CamY};
}

// A mission under way: a ship on its way, the player moving, a message
// showing, the clock started as the mission loop starts it.
std::unique_ptr<World> FlyingWorld() {
  auto w = MakeFlightWorld();
  LoadFont(std::string(ZORV_GAMEDATA_DIR) + "/BOX.FNT");
  PlaceShip(*w, 2, {.type = 1, .x = 300, .y = 0}, {"MOVE 3000 3000 4"});
  w->Objective[1] = "DESTROY 2";
  w->PlayerClass = 1;
  w->PlayerSpeed = 20;
  w->PlayerAngle = 90;
  w->MissionSecs = 0;
  w->NextSecond = ToInt16(FoldedClock() + 1.0f);
  return w;
}

void Turns(World& w, MissionPause& pause, int n) {
  for (int i = 0; i < n && w.MissionOutcome == 0; ++i)
    MissionTurn(w, pause);
}

// A press of P: held for one turn, then let go.
void PressP(World& w, MissionPause& pause) {
  Hold(Scan::P);
  MissionTurn(w, pause);
  Hold(Scan::P, false);
}

int LitInBand(int colour) {
  int n = 0;
  for (int y = PausedBandTop; y <= PausedBandBottom; ++y)
    for (int x = 0; x < ScreenW; ++x)
      n += Kit().layers[Layers::Screen][y * ScreenW + x] == colour;
  return n;
}

TEST(Pause, APausedMinuteMovesNeitherTheClockNorAnyShip) {
  auto w = FlyingWorld();
  MissionPause pause;
  Turns(*w, pause, 75);  // 2.5 s of play
  w->MsgText = "HELLO";
  w->MsgTime = 10;
  w->DoneCountdown = 40;
  const int16_t secsBefore = w->MissionSecs;
  EXPECT_GE(secsBefore, 2);

  PressP(*w, pause);
  EXPECT_TRUE(pause.paused);
  const Snapshot paused = Take(*w);
  const double clockAtPause = TimeOfDay();
  Turns(*w, pause, 1800);  // a minute of frames
  EXPECT_NEAR(TimeOfDay() - clockAtPause, 60.0, 0.1);
  EXPECT_EQ(Take(*w), paused);
  EXPECT_EQ(w->MissionOutcome, 0);
  EXPECT_GT(LitInBand(15), 20) << "PAUSED is shown";

  PressP(*w, pause);
  EXPECT_FALSE(pause.paused);
  // The paused minute is not counted: paused at 2.5 s, the mission's third
  // second comes half a second of play after the pause, not at once.
  int frames = 1;  // the turn that ended the pause flew a frame
  while (w->MissionSecs == secsBefore && frames < 100) {
    MissionTurn(*w, pause);
    ++frames;
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(w->MissionSecs, secsBefore + 1);
  Turns(*w, pause, 13);
  EXPECT_NE(w->ShipX[2], paused.shipX);
  EXPECT_NE(w->CamX, paused.camX);
  EXPECT_GT(w->DoneCountdown, paused.countdown);
  EXPECT_EQ(LitInBand(15), 0) << "PAUSED is gone";
}

// ---- a paused run against the same run unpaused -----------------------------

// Pauses taken after `after` frames of play, each `turns` turns long (the
// press, the turns between, not the press that ends it, which flies).
struct PauseAt {
  int after;
  int turns;
};

struct PauseCase {
  const char* what;
  std::vector<PauseAt> pauses;
};

std::vector<PauseAt> Every(int first, int step, int count, int turns) {
  std::vector<PauseAt> at;
  at.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    at.push_back({first + i * step, turns});
  return at;
}

// What a run of C1M1 leaves after each frame of play: the world without
// the tick (the kit's frame count, which the pauses move on) and with
// NextSecond and ClockLag apart, as a digest of every value of the dump and,
// every 50 frames, as the dump itself; the digest with the lag in; and how
// far on NextSecond and the lag put the clock's next second.
struct Played {
  std::vector<uint64_t> digests;
  std::vector<uint64_t> withLag;  // NextSecond apart, the lag in
  std::vector<std::string> dumps;
  std::vector<double> lag;
  std::vector<double> nextSecond;   // NextSecond + ClockLag
  std::vector<double> pausedSoFar;  // seconds paused before the frame
};

struct Enough {};

void Note(World& w, Played& out, int played) {
  const int16_t next = w.NextSecond;
  const double lag = w.ClockLag;
  w.NextSecond = 0;
  out.withLag.push_back(DigestWorld(w, 0).overall);
  w.ClockLag = 0;
  out.digests.push_back(DigestWorld(w, 0).overall);
  if (played % 50 == 0)
    out.dumps.push_back(StateText(w, 0, false));
  w.NextSecond = next;
  w.ClockLag = lag;
  out.lag.push_back(lag);
  out.nextSecond.push_back(w.NextSecond + w.ClockLag);
}

// The keys held in frame f of play: throttle up, turn, fire now and then, so
// that the player's craft, the stars, the shots and the random numbers all
// move. Frames 610..640 turn the other way: the scavenger comes at 20 s.
void KeysOfFrame(int f) {
  Kit().input.held.fill(0);
  Hold(Scan::Up, f > 5 && f < 90);
  Hold(Scan::Right, (f > 30 && f < 70) || (f > 300 && f < 330));
  Hold(Scan::Left, f > 610 && f < 640);
  Hold(Scan::Alt, f % 25 == 0);
  Hold(Scan::Ctrl, f == 400);
}

Played FlyC1M1(const std::vector<PauseAt>& pauses, int frames) {
  KitReset();
  auto w = std::make_unique<World>();
  InitWorld(*w);
  w->Rnd.Seed(3);
  LoadMission(*w, std::string(ZORV_SOURCE_DIR) + "/data/C1M1.ZMS");
  Played out;
  size_t next = 0;  // the pause to take next
  int played = 0, pausedTurns = 0;
  int left = 0;  // paused turns still to come of the pause under way
  KeysOfFrame(1);
  Kit().afterTick = [&](uint64_t) {
    const bool flown = w->Heard.flown;
    w->Heard = {};
    if (flown) {
      ++played;
      Note(*w, out, played);
      out.pausedSoFar.push_back(pausedTurns / 30.0);
      if (played == frames)
        throw Enough{};
    } else {
      ++pausedTurns;
      --left;
    }
    KeysOfFrame(played + 1);
    if (!flown && left == 0) {
      Hold(Scan::P);  // the next turn ends the pause and flies
      ++next;
    } else if (flown && next < pauses.size() && played == pauses[next].after) {
      Hold(Scan::P);  // the next turn pauses
      left = pauses[next].turns;
    }
  };
  EXPECT_THROW(RunMission(*w), Enough);
  Kit().afterTick = nullptr;
  return out;
}

const PauseCase PauseCases[] = {
    {"one second, taken on a second", {{60, 30}}},
    {"one second, taken mid-second", {{75, 30}}},
    {"45 frames, taken on a second", {{60, 45}}},
    {"45 frames, taken mid-second", {{80, 45}}},
    {"two frames, the shortest", {{100, 2}}},
    {"the frame before the second", {{90, 7}}},
    {"a minute and a third of a second", {{200, 1810}}},
    {"ten half-second pauses", Every(40, 50, 10, 15)},
    {"forty pauses of 7 frames", Every(20, 13, 40, 7)},
    {"pauses over the scavenger's second", Every(585, 4, 6, 11)},
};

void PrintTo(const PauseCase& c, std::ostream* out) {
  *out << c.what;
}

class PausedRun : public ::testing::TestWithParam<PauseCase> {};

// After any pauses, every value of the world is the unpaused run's after
// the same frames of play, but for the clock's next second, which is on by
// exactly the time paused. The lag that leaves is in the world's digest:
// the two runs' digests differ in just the frames where their lags do.
TEST_P(PausedRun, EqualsTheUnpausedRunFrameForFrame) {
  constexpr int Frames = 700;  // past 20 s, when the scavenger is created
  static const Played unpaused = FlyC1M1({}, Frames);
  const Played paused = FlyC1M1(GetParam().pauses, Frames);
  ASSERT_EQ(paused.digests.size(), unpaused.digests.size());
  for (size_t f = 0; f < unpaused.digests.size(); ++f) {
    ASSERT_EQ(paused.digests[f], unpaused.digests[f]) << "frame " << f + 1;
    ASSERT_EQ(paused.withLag[f] != unpaused.withLag[f],
              paused.lag[f] != unpaused.lag[f])
        << "frame " << f + 1;
    ASSERT_NEAR(paused.nextSecond[f] - unpaused.nextSecond[f],
                paused.pausedSoFar[f], 1e-6)
        << "frame " << f + 1;
  }
  EXPECT_EQ(paused.dumps, unpaused.dumps);
  EXPECT_GT(paused.pausedSoFar.back(), 0);
  EXPECT_EQ(unpaused.lag.back(), 0);
  EXPECT_NE(unpaused.dumps[10], unpaused.dumps.back()) << "the world moves";
  const nlohmann::json last = nlohmann::json::parse(unpaused.dumps.back());
  EXPECT_EQ(last["MissionSecs"], 23);
  EXPECT_EQ(last["Ships"][3]["ShipType"], 1) << "the scavenger is in";
}

INSTANTIATE_TEST_SUITE_P(Pause, PausedRun, ::testing::ValuesIn(PauseCases),
                         [](const auto& info) {
                           return std::to_string(info.index);
                         });

// The time of day starts again at midnight; a pause over it still counts
// the time it lasted, not a day less.
TEST(Pause, APauseOverMidnightMovesTheClockByItsLength) {
  auto w = FlyingWorld();
  Kit().clockStart = 86400 - 1;
  w->NextSecond = ToInt16(FoldedClock() + 1.0f);
  MissionPause pause;
  Turns(*w, pause, 5);
  PressP(*w, pause);
  Turns(*w, pause, 44);
  const double before = w->NextSecond + w->ClockLag;
  PressP(*w, pause);  // 45 turns paused, the last of them after midnight
  EXPECT_LT(TimeOfDay(), 1.0);
  EXPECT_NEAR(w->NextSecond + w->ClockLag - before, 1.5, 1e-6);
  EXPECT_GE(w->ClockLag, 0);
  EXPECT_LT(w->ClockLag, 1);
}

TEST(Pause, HeldPTogglesOnceAndEscStillAbandons) {
  auto w = FlyingWorld();
  MissionPause pause;
  Hold(Scan::P);
  Turns(*w, pause, 20);  // held: one press, not twenty
  EXPECT_TRUE(pause.paused);
  Hold(Scan::P, false);
  Turns(*w, pause, 5);
  EXPECT_TRUE(pause.paused);
  Hold(Scan::Esc);
  MissionTurn(*w, pause);
  EXPECT_EQ(w->MissionOutcome, 2);
}

TEST(Pause, ThePauseKeyIsPInAMissionThroughTheBindings) {
  auto w = FlyingWorld();
  FlightKeys(true);
  Kit().devices.keys[PauseKeyCode] = 1;
  ApplyKeyBindings();
  MissionPause pause;
  MissionTurn(*w, pause);
  EXPECT_TRUE(pause.paused);
  KitReset();
}

}  // namespace
