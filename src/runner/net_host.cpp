// The host's side of a network game: who may join, the rows of every
// player's keys it hands out, the checks of the digests, and the start and
// end of a mission.
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "flight/flight.h"
#include "mission/mission_file.h"
#include "platform/file_io.h"
#include "platform/game_dirs.h"
#include "platform/net.h"
#include "platform/scan_codes.h"
#include "runner/input_script.h"
#include "runner/net_packets.h"
#include "runner/net_state.h"
#include "runner/options.h"
#include "runner/screen_delta.h"
#include "runner/state_dump.h"
#include "runner/world_snapshot.h"

namespace netplay {

int JoinedCount() {
  int count = 1;
  for (int p = 1; p <= 3; ++p)
    count += net->joiners[p].player != 0;
  return count;
}

int FreePlayerNumber() {
  for (int n = 2; n <= MaxPlayers; ++n) {
    bool used = false;
    for (int p = 1; p <= 3; ++p)
      used = used || net->joiners[p].player == n;
    if (!used)
      return n;
  }
  return 0;
}

void Refuse(int peer, const std::string& reason) {
  Send(peer, RefusePacket{reason}, true);
  NetFlush();
  NetDrop(peer);
  net->joiners[peer] = {};
}

void TakeHello(int peer, const HelloPacket& hello) {
  Joiner& j = net->joiners[peer];
  if (j.player != 0)
    return;  // said twice
  if (hello.protocol != NetProtocol)
    return Refuse(peer, "the network protocols differ (host " +
                            std::to_string(NetProtocol) + ", joiner " +
                            std::to_string(hello.protocol) + ")");
  if (hello.version != OwnVersion())
    return Refuse(peer, "the game versions differ (host " + OwnVersion() +
                            ", joiner " + hello.version + ")");
  if (hello.dataHash != net->dataHash)
    return Refuse(peer, "the game's data files differ from the host's");
  if (net->wanted != 0 && JoinedCount() >= net->wanted)
    return Refuse(peer, "the game is full");
  const int number = FreePlayerNumber();
  if (number == 0)
    return Refuse(peer, "the game is full");
  j.player = number;
  Send(peer, WelcomePacket{static_cast<uint8_t>(number)}, true);
  SendAll(LobbyPacket{static_cast<uint8_t>(JoinedCount())}, true);
  Tell(PlayerName(number) + " JOINED");
}

// A player's keys are kept only for ticks still to come, and no further
// ahead than the largest delay: a flood of far ticks cannot grow memory.
void TakeKeys(Joiner& j, const KeysPacket& k, uint64_t now) {
  j.framesHeld = std::max(j.framesHeld, k.ack);
  for (size_t i = 0; i < k.keys.size(); ++i) {
    const uint64_t tick = k.first + i;
    if (tick <= now || tick > now + MaxDelay + MaxTicksPerPacket ||
        tick <= j.keysHeld)
      continue;
    j.keys.emplace(tick, k.keys[i]);
  }
  while (j.keys.count(j.keysHeld + 1) != 0)
    ++j.keysHeld;
}

void Desync(const World& w, uint64_t tick, int player) {
  SendAll(DesyncPacket{tick, static_cast<uint8_t>(player)}, true);
  NetFlush();
  WriteDesyncDump(w, tick);
  throw FatalError{"zorv: the game went out of step at tick " +
                       std::to_string(tick) + ": player " +
                       std::to_string(player) +
                       "'s world differs from the host's (" + DumpName() +
                       " holds this player's)",
                   1, true};
}

void CompareDigests(const World& w, Joiner& j) {
  for (auto it = j.digests.begin(); it != j.digests.end();) {
    auto own = net->digests.find(it->first);
    if (own == net->digests.end()) {
      ++it;
      continue;
    }
    if (own->second != it->second)
      Desync(w, it->first, j.player);
    it = j.digests.erase(it);
  }
}

void HostReceive(const World& w, const NetEvent& e, uint64_t now) {
  if (e.peer < 1 || e.peer > 3)
    return;
  Joiner& j = net->joiners[e.peer];
  if (e.kind == NetEvent::Kind::Connected) {
    j = {};
    j.connected = true;
    j.heard = Now();
    return;
  }
  if (e.kind == NetEvent::Kind::Disconnected) {
    if (j.player != 0)
      DropPlayer(e.peer, "LEFT THE GAME");
    j = {};
    return;
  }
  std::string error;
  std::optional<Packet> packet = ReadPacket(e.data, error);
  if (!packet)
    return;  // not a packet of ours: nothing to say to it
  // Before it is taken a peer is heard by its Hello alone: one that says
  // anything else holds a place of the game no longer than a silent one.
  if (const auto* hello = std::get_if<HelloPacket>(&*packet)) {
    j.heard = Now();
    return TakeHello(e.peer, *hello);
  }
  if (j.player == 0)
    return;
  j.heard = Now();
  if (const auto* keys = std::get_if<KeysPacket>(&*packet)) {
    if (j.inGame)
      TakeKeys(j, *keys, now);
  } else if (const auto* digest = std::get_if<DigestPacket>(&*packet)) {
    // Only digests of ticks the host has played and still keeps its own of:
    // a joiner's digests of ticks to come cannot crowd out its true ones.
    const bool due = !net->digests.empty() && digest->tick % DigestEvery == 0 &&
                     digest->tick >= net->digests.begin()->first &&
                     digest->tick <= net->digests.rbegin()->first;
    if (j.inGame && due && j.digests.size() < 64)
      j.digests[digest->tick] = digest->digest;
    CompareDigests(w, j);
  } else if (std::holds_alternative<EndPacket>(*packet)) {
    DropPlayer(e.peer, "LEFT THE GAME");
  }
}

void DropPlayer(int peer, const std::string& why) {
  Joiner& j = net->joiners[peer];
  const int player = j.player;
  if (player == 0)
    return;
  if (j.inGame)
    net->playing[player] = false;
  NetDrop(peer);
  j = {};
  Tell(PlayerName(player) + " " + why);
  SendAll(LeftPacket{static_cast<uint8_t>(player), 0, why}, true);
  SendAll(LobbyPacket{static_cast<uint8_t>(JoinedCount())}, true);
}

void HostService(const World& w, uint64_t now, int timeoutMs) {
  NetEvent e;
  bool first = true;
  while (NetPoll(e, first ? timeoutMs : 0)) {
    first = false;
    HostReceive(w, e, now);
  }
  const double t = Now();
  // Those waiting for a mission hear from the host once a second.
  if (t - net->lastSent > 1) {
    for (int p = 1; p <= 3; ++p)
      if (net->joiners[p].player != 0 && !net->joiners[p].inGame)
        Send(p, LobbyPacket{static_cast<uint8_t>(JoinedCount())}, false);
    NetFlush();
    net->lastSent = t;
  }
  for (int p = 1; p <= 3; ++p) {
    Joiner& j = net->joiners[p];
    if (j.connected && t - j.heard > SilentSeconds) {
      if (j.player != 0)
        DropPlayer(p, "WAS SILENT FOR 5 S AND WAS DROPPED");
      else
        NetDrop(p);
      j = {};
    }
  }
}

// The host's screen goes to those waiting for a mission, as it changes, a
// few times a second.
void SendScreens(uint64_t tick) {
  if (tick % 6 != 0)
    return;
  const Layer& shown = Kit().layers[Layers::Screen];
  const Palette& palette = Kit().shown;
  for (int p = 1; p <= 3; ++p) {
    Joiner& j = net->joiners[p];
    if (j.player == 0 || j.inGame ||
        (j.sentScreen && *j.screen == shown && j.palette == palette))
      continue;
    ScreenPacket screen;
    screen.palette = palette;
    screen.delta = ScreenDelta(*j.screen, shown);
    *j.screen = shown;
    j.palette = palette;
    j.sentScreen = true;
    Send(p, screen, true);
  }
  NetFlush();
}

// The delay that covers the slowest round trip, within the limit: of those
// in the mission, or at its start of those about to be seated (else the
// first second of a slow link would wait a round trip every tick).
int ChooseDelay(bool seating) {
  int worst = 0;
  for (int p = 1; p <= 3; ++p)
    if (seating ? net->joiners[p].player != 0 : net->joiners[p].inGame)
      worst = std::max(worst, NetRoundTripMs(p));
  const int ticks =
      static_cast<int>(std::ceil(worst * 1.25 / (1000.0 * FrameSeconds)));
  return std::clamp(ticks, 1, MaxDelay);
}

void SendRows(int peer, uint64_t upTo, bool reliable = false) {
  Joiner& j = net->joiners[peer];
  FramesPacket f;
  f.first = std::max(j.framesHeld + 1, net->startTick + 1);
  f.ack = j.keysHeld;
  f.players = static_cast<uint8_t>(net->players);
  f.delay = static_cast<uint8_t>(net->delay);
  for (uint64_t t = f.first; t <= upTo && f.keys.size() < MaxTicksPerPacket;
       ++t) {
    auto row = net->rows.find(t);
    if (row == net->rows.end())
      break;
    f.keys.push_back(row->second);
  }
  Send(peer, f, reliable);
  j.rowsSent = Now();
}

// Before the host's End, on the same ordered channel: the rows up to the
// last tick played, so that every joiner plays to the tick the host ends on.
void SendLastRows() {
  for (int p = 1; p <= 3; ++p)
    if (net->joiners[p].inGame)
      SendRows(p, net->played, true);
}

// Inside a tick's wait: only to those whose resend is due.
void ResendRows(uint64_t upTo) {
  bool sent = false;
  for (int p = 1; p <= 3; ++p) {
    const Joiner& j = net->joiners[p];
    if (j.inGame && Now() - j.rowsSent >= ResendSeconds(p)) {
      SendRows(p, upTo);
      sent = true;
    }
  }
  if (sent)
    NetFlush();
}

void SendRowsToAll(uint64_t upTo) {
  for (int p = 1; p <= 3; ++p)
    if (net->joiners[p].inGame)
      SendRows(p, upTo);
  NetFlush();
}

// A window shows how many have come while it waits, and stays responsive.
void WaitForPlayers(const World& w, uint64_t tick, NetTickIo& io) {
  const double began = Now();
  while (JoinedCount() < net->wanted) {
    ShowNotice("WAITING FOR PLAYERS: " + std::to_string(JoinedCount()) +
                   " OF " + std::to_string(net->wanted),
               2);
    if (io.waiting)
      io.waiting();
    if (Now() - began > JoinSeconds)
      throw FatalError{"zorv: --players " + std::to_string(net->wanted) + ": " +
                           std::to_string(JoinedCount()) + " of " +
                           std::to_string(net->wanted) +
                           " players joined in 60 s",
                       1, true};
    HostService(w, tick, 20);
  }
}

void HostStart(World& w, uint64_t tick, NetTickIo& io) {
  if (net->wanted != 0)
    WaitForPlayers(w, tick, io);
  net->choice.players = JoinedCount();
  std::string why;
  if (net->choice.players > 1 && !SeatCrew(w, net->choice, why)) {
    // Refused before any player flies it: Esc ends it as the frame ends.
    Tell(why);
    io.input->held[Scan::Esc] = 1;
    net->refused = true;
    if (net->wanted != 0)
      throw FatalError{"zorv: " + why, 2, true};
    return;
  }
  net->lockstep = true;
  net->players = net->choice.players;
  net->playing = {};
  net->playing[1] = true;
  net->startTick = tick;
  net->stamped = tick;
  net->rows.clear();
  net->digests.clear();
  net->kept.clear();
  NoteDelay(ChooseDelay(true));
  net->pauseHeld = false;
  net->paused = false;
  if (io.record)
    io.record->push_back(
        FormatEvent({tick, EventKind::Seat, net->choice.players,
                     net->choice.versus, net->choice.allegiance, 0}));
  const uint16_t hostKeys = ActionKeys(*io.input);
  KeyRow first{};
  first[0] = hostKeys;
  net->rows[tick] = first;
  // The rows up to the delay are the host's keys as they are now and no
  // key of the others: every machine starts from the same ones.
  for (uint64_t t = tick + 1; t <= tick + net->delay; ++t)
    net->rows[t] = first;
  net->stamped = tick + net->delay;

  StartPacket s;
  s.tick = tick;
  s.clockStart = Kit().clockStart;
  s.players = static_cast<uint8_t>(net->players);
  s.delay = static_cast<uint8_t>(net->delay);
  s.keys = hostKeys;
  const bool pauseKey = io.shown && io.shown->held[Scan::P] != 0;
  s.pauseFlags = pauseKey ? 3 : 0;
  s.pauseSince = Kit().clockStart + static_cast<double>(tick - 1) / 30.0;
  while (s.pauseSince >= 86400.0)
    s.pauseSince -= 86400.0;
  s.world = WorldSnapshot(w);
  s.missionHash = Fnv1a64(s.world.data(), s.world.size());
  const std::vector<uint8_t> start = WritePacket(s);
  for (int p = 1; p <= 3; ++p) {
    Joiner& j = net->joiners[p];
    if (j.player == 0)
      continue;
    j.inGame = true;
    // Up to the delay it holds no key: nothing to wait for.
    j.keys.clear();
    for (uint64_t t = tick + 1; t <= tick + net->delay; ++t)
      j.keys[t] = 0;
    j.keysHeld = tick + net->delay;
    j.framesHeld = tick + net->delay;
    j.digests.clear();
    net->playing[j.player] = true;
    NetSend(p, start, true);
  }
  NetFlush();
  net->startBytes = start.size();
  BeginMissionCount();
  net->rows.erase(net->rows.begin(), net->rows.upper_bound(tick));
  HoldActionKeys(*io.input, hostKeys);
  net->pauseHeld = pauseKey;
  net->paused = pauseKey;
}

void HostEndMission() {
  EndMissionCount();
  net->lockstep = false;
  net->refused = false;
  for (Joiner& j : net->joiners) {
    j.inGame = false;
    j.keys.clear();
    j.digests.clear();
  }
  net->rows.clear();
}

}  // namespace netplay
