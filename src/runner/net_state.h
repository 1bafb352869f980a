// What the parts of a network game's session share: the state of this
// player's end of it and the calls between the host's side, the joiner's
// side and the lockstep they run together. Only those parts include it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/world.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"
#include "platform/net.h"
#include "runner/net_packets.h"
#include "runner/net_session.h"

struct Options;

namespace netplay {

// A player who says nothing for this long is gone.
constexpr double SilentSeconds = 5;

// How long a headless host waits for its players, and a joiner for the
// host to take it.
constexpr double JoinSeconds = 60;

constexpr double HandshakeSeconds = 10;

// The input delay the host may choose, in ticks.
constexpr int MaxDelay = 12;

constexpr uint64_t DigestEvery = 30;

// Worlds kept at digest ticks, for the dumps of a desync found late.
constexpr size_t KeptWorlds = 4;

constexpr double FrameSeconds = 1.0 / 30;
constexpr double SecondsADay = 86400;
// A host's mission starts within a year of play, at 30 ticks a second.
constexpr uint64_t MaxStartTick = 30ull * 86400 * 366;

// While a tick waits, what is not yet acknowledged goes again after half a
// round trip (an answer cannot come sooner), within these bounds: on a fast
// link the others, at the frame rate, answer once a frame, so a resend
// sooner than a frame and a half is a copy of what is on its way; on a slow
// one it is not flooded, and a lost packet costs a few frames at most.
constexpr double LeastResendSeconds = 0.05;
constexpr double MostResendSeconds = 0.1;

using KeyRow = std::array<uint16_t, MaxPlayers>;  // players 1..4 at 0..3

struct Joiner {
  bool connected = false;
  int player = 0;       // 0 until taken
  bool inGame = false;  // seated in the running mission
  double heard = 0;
  std::map<uint64_t, uint16_t> keys;  // tick -> its keys, not yet used
  uint64_t keysHeld = 0;              // its keys held without a gap up to here
  uint64_t framesHeld = 0;            // what it says it holds of the rows
  std::map<uint64_t, uint64_t> digests;  // its digests not yet compared
  // The host's screen as this joiner was last sent it.
  std::unique_ptr<Layer> screen = std::make_unique<Layer>();
  Palette palette{};
  bool sentScreen = false;
  double rowsSent = 0;  // when its rows last went
};

struct Net {
  bool hosting = false;
  int me = 1;      // this player's number
  int wanted = 0;  // --players
  CrewChoice choice;
  long desyncAt = -1;
  bool windowed = false;
  // GameDataHash, read once at set-up rather than at every Hello.
  uint64_t dataHash = 0;
  std::array<Joiner, 4> joiners;  // by peer 1..3 (the host's)

  // The running mission.
  bool lockstep = false;
  bool refused = false;  // the host's mission had no craft for someone
  int players = 1;
  std::array<bool, MaxPlayers + 1> playing{};
  int delay = 1;
  int minDelay = MaxDelay, maxDelay = 0;
  uint64_t startTick = 0;
  uint64_t stamped = 0;  // this player's keys are stamped up to here
  std::map<uint64_t, uint16_t> myKeys;  // joiner: sent, not yet held
  std::map<uint64_t, KeyRow> rows;      // every player's keys for a tick
  uint64_t rowsHeld = 0;  // joiner: rows held without a gap up to here
  uint64_t ticks = 0;     // ticks played in lockstep
  uint64_t played = 0;    // the last of them
  std::map<uint64_t, uint64_t> digests;  // host: its own, by tick
  std::map<uint64_t, std::unique_ptr<World>> kept;
  bool pauseHeld = false;
  bool paused = false;
  int pausedBy = 0;

  // The account of the missions flown, for the "net:" line.
  NetTraffic missionFrom;   // the traffic when this mission began
  NetTraffic missionTotal;  // of the missions before it
  bool counting = false;    // in a mission
  double missionBegan = 0;
  double missionSeconds = 0;  // of the missions before it
  double longestWait = 0;     // of a tick for the others' keys
  uint64_t longestWaitTick = 0;
  double longestLaterWait = 0;   // past a mission's first second, when the
                                 // Start has reached everyone
  uint64_t waitsOverAFrame = 0;  // of those
  double laterFrom = 0;          // this mission's tick after its first second
  uint64_t laterTicks = 0;       // those ticks, and their seconds
  double laterSeconds = 0;
  size_t startBytes = 0;  // the last Start packet

  // A joiner between missions.
  bool ended = false;
  bool hostEnded = false;  // it said so, rather than went silent
  std::string endReason;
  bool haveStart = false;
  StartPacket start;
  double hostHeard = 0;
  double lastSent = 0;
  double newsUntil = 0;  // the last news is shown until then
  // The host's screen as this joiner was last sent it.
  std::unique_ptr<Layer> hostScreen = std::make_unique<Layer>();
  Palette hostPalette{};
  bool haveScreen = false;
};

// ---- the session's parts, each in its file --------------------------------
// net_session.cpp: what host and joiners share, and the lockstep.
extern std::unique_ptr<Net> net;
std::string OwnVersion();
double Now();
void Send(int peer, const Packet& packet, bool reliable);
void SendAll(const Packet& packet, bool reliable);
std::string PlayerName(int player);
// News of the game (who joined, who left, a mission refused): over the
// picture in a window for NewsFrames, on standard error headless.
constexpr int NewsFrames = 120;
void Tell(const std::string& news);
// A line of where the game stands (hosting, waiting for a mission), shown
// over the picture while no news is.
void ShowStanding(const std::string& line);
std::string DumpName();
void WriteDesyncDump(const World& w, uint64_t tick);
void KeepWorld(const World& w, uint64_t tick);
double ResendSeconds(int peer);
void NoteDelay(int delay);
void BeginMissionCount();
void EndMissionCount();

// net_host.cpp: the host's side.
int JoinedCount();
void HostService(const World& w, uint64_t now, int timeoutMs);
void CompareDigests(const World& w, Joiner& j);
void DropPlayer(int peer, const std::string& why);
int ChooseDelay(bool seating);
void SendRowsToAll(uint64_t upTo);
void ResendRows(uint64_t upTo);
void SendLastRows();
void SendScreens(uint64_t tick);
void HostStart(World& w, uint64_t tick, NetTickIo& io);
void HostEndMission();

// net_joiner.cpp: a joiner's side.
void JoinTheHost(World& w, const Options& o);
void JoinerService(const World& w, int timeoutMs);
void SendMyKeys();
[[noreturn]] void HostGone(const std::string& why);
[[noreturn]] void GameOver();

}  // namespace netplay
