#include "runner/net_session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/upper_case.h"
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

// The files whose bytes make the world: its pictures (the sprite banks and
// the palette), the font and the ship shapes. Missions travel in the world
// itself, and sounds change nothing of it.
constexpr const char* WorldFiles[] = {
    "BOX.FNT",     "FONTS.PCX",    "STFG1.PCX",   "DISPLAY.PCX",
    "CAPITOL.SHP", "MAINMENU.PCX", "HELPSCRN.PCX"};

std::string OwnVersion() {
  return ZORV_VERSION;
}

std::unique_ptr<Net> net;  // declared in net_state.h

double Now() {
  return MonotonicSeconds();
}

void Send(int peer, const Packet& packet, bool reliable) {
  NetSend(peer, WritePacket(packet), reliable);
}

void SendAll(const Packet& packet, bool reliable) {
  for (int p = 1; p <= 3; ++p)
    if (net->joiners[p].player != 0)
      Send(p, packet, reliable);
}

std::string PlayerName(int player) {
  return "PLAYER " + std::to_string(player);
}

// News of the game (who joined, who left): over the picture in a window,
// on standard error headless, where there is no picture to show it on.
void Tell(const std::string& news) {
  ShowNotice(UpperCase(news), NewsFrames);
  net->newsUntil = Now() + NewsFrames * FrameSeconds;
  if (!net->windowed)
    std::cerr << "zorv: " << news << "\n";
}

// The dump of this player's world where the worlds went out of step.
void ShowStanding(const std::string& line) {
  if (Now() >= net->newsUntil)
    ShowNotice(line, 2);
}

std::string DumpName() {
  return "desync-player" + std::to_string(net->me) + ".jsonl";
}

void WriteDesyncDump(const World& w, uint64_t tick) {
  auto kept = net->kept.find(tick);
  const World& at = kept != net->kept.end() ? *kept->second : w;
  // The name is this player's own: nothing from the network names a file.
  const std::string file = DumpName();
  // The game is ending with a message of its own: a dump that cannot be
  // written is not worth another.
  // One line, as --dump-every writes them: the dumps of two players compare
  // with the cross-build check's dumpdiff, which names the fields and slots.
  (void)WriteWholeFile(file, StateText(at, tick, false) + "\n");
}

void KeepWorld(const World& w, uint64_t tick) {
  if (net->kept.size() >= KeptWorlds)
    net->kept.erase(net->kept.begin());
  net->kept[tick] = std::make_unique<World>(w);
}

double ResendSeconds(int peer) {
  return std::clamp(NetRoundTripMs(peer) / 2000.0, LeastResendSeconds,
                    MostResendSeconds);
}

void NoteDelay(int delay) {
  net->delay = delay;
  net->minDelay = std::min(net->minDelay, delay);
  net->maxDelay = std::max(net->maxDelay, delay);
}

NetTraffic operator-(const NetTraffic& a, const NetTraffic& b) {
  return {a.bytesSent - b.bytesSent,     a.bytesReceived - b.bytesReceived,
          a.wireSent - b.wireSent,       a.wireReceived - b.wireReceived,
          a.packetsSent - b.packetsSent, a.packetsReceived - b.packetsReceived};
}

NetTraffic operator+(const NetTraffic& a, const NetTraffic& b) {
  return {a.bytesSent + b.bytesSent,     a.bytesReceived + b.bytesReceived,
          a.wireSent + b.wireSent,       a.wireReceived + b.wireReceived,
          a.packetsSent + b.packetsSent, a.packetsReceived + b.packetsReceived};
}

// A mission's traffic is counted from just after its Start to its end.
void BeginMissionCount() {
  net->missionFrom = NetTrafficSoFar();
  net->missionBegan = Now();
  net->counting = true;
  net->laterFrom = 0;
}

void EndMissionCount() {
  if (!net->counting)
    return;
  net->missionTotal =
      net->missionTotal + (NetTrafficSoFar() - net->missionFrom);
  net->missionSeconds += Now() - net->missionBegan;
  if (net->laterFrom != 0)
    net->laterSeconds += Now() - net->laterFrom;
  net->counting = false;
}

// Stamps this player's keys for the ticks up to `tick` + delay.
void Stamp(uint64_t tick, uint16_t keys) {
  for (uint64_t t = net->stamped + 1; t <= tick + net->delay; ++t) {
    if (net->hosting)
      net->rows[t][0] = keys;
    else
      net->myKeys[t] = keys;
    net->stamped = t;
  }
}

std::string WaitingFor(const std::vector<int>& late) {
  std::string text = "WAITING FOR ";
  for (size_t i = 0; i < late.size(); ++i)
    text += (i ? ", " : "") + PlayerName(late[i]);
  return text;
}

// Every player's keys for `tick`: the host gathers them, a joiner is
// handed the row.
KeyRow RowFor(const World& w, uint64_t tick, NetTickIo& io) {
  const double began = Now();
  double lastWaitCall = began;
  for (;;) {
    std::vector<int> late;
    if (net->hosting) {
      for (int p = 1; p <= 3; ++p) {
        const Joiner& j = net->joiners[p];
        if (j.inGame && net->playing[j.player] && j.keys.count(tick) == 0)
          late.push_back(j.player);
      }
    } else if (net->rows.count(tick) == 0) {
      late.push_back(1);
    }
    if (late.empty())
      break;
    if (net->hosting) {
      HostService(w, tick - 1, 2);
      ResendRows(tick - 1);
    } else {
      JoinerService(w, 2);
      if (net->ended && net->rows.count(tick) == 0)
        GameOver();
      if (Now() - net->lastSent >= ResendSeconds(0))
        SendMyKeys();
    }
    if (Now() - began > 0.1 && Now() - lastWaitCall > 0.03) {
      lastWaitCall = Now();
      ShowNotice(WaitingFor(late), 2);
      if (io.waiting)
        io.waiting();
    }
  }
  const double waited = Now() - began;
  if (waited > net->longestWait) {
    net->longestWait = waited;
    net->longestWaitTick = tick;
  }
  if (tick > net->startTick + DigestEvery) {
    net->longestLaterWait = std::max(net->longestLaterWait, waited);
    net->waitsOverAFrame += waited > FrameSeconds;
    if (net->laterFrom == 0)
      net->laterFrom = began;
    ++net->laterTicks;
  }
  if (!net->hosting)
    return net->rows[tick];
  KeyRow& row = net->rows[tick];
  for (int p = 1; p <= 3; ++p) {
    Joiner& j = net->joiners[p];
    if (!j.inGame)
      continue;
    auto k = j.keys.find(tick);
    row[j.player - 1] =
        net->playing[j.player] && k != j.keys.end() ? k->second : 0;
    j.keys.erase(j.keys.begin(), j.keys.upper_bound(tick));
  }
  for (int n = 2; n <= MaxPlayers; ++n)
    if (!net->playing[n])
      row[n - 1] = 0;
  return row;
}

// Rows are kept until used here and, on the host, until every joiner holds
// them: a lost one is sent again.
void ForgetRowsUpTo(uint64_t tick) {
  uint64_t last = tick;
  if (net->hosting)
    for (const Joiner& j : net->joiners)
      if (j.inGame)
        last = std::min(last, j.framesHeld);
  net->rows.erase(net->rows.begin(), net->rows.upper_bound(last));
}

void RecordCrew(World& w, uint64_t tick, const KeyRow& row,
                std::vector<std::string>* record) {
  for (int p = 2; p <= net->players; ++p) {
    if (w.CrewKeys[p] == row[p - 1])
      continue;
    w.CrewKeys[p] = row[p - 1];
    if (record)
      record->push_back(
          FormatEvent({tick, EventKind::Crew, p, false, row[p - 1], 0}));
  }
}

void ShowPause(const KeyRow& row) {
  bool any = false;
  for (int p = 1; p <= net->players; ++p) {
    const bool held = (row[p - 1] & ActionBit(FlightAction::Pause)) != 0;
    if (held && !net->pauseHeld)
      net->pausedBy = p;
    any = any || held;
  }
  if (any && !net->pauseHeld)
    net->paused = !net->paused;
  net->pauseHeld = any;
  if (net->paused && net->pausedBy != 0 && net->pausedBy != net->me)
    ShowNotice("PAUSED BY " + PlayerName(net->pausedBy), 2);
}

void LockstepTick(World& w, uint64_t tick, NetTickIo& io) {
  uint16_t mine = ActionKeys(*io.input);
  if (!net->hosting && (mine & ActionBit(FlightAction::Abandon)) != 0) {
    // Esc on a joiner leaves the game; its craft flies on with no keys.
    throw ProgramQuit{};
  }
  Stamp(tick, mine);
  if (net->hosting) {
    HostService(w, tick - 1, 0);
  } else {
    JoinerService(w, 0);
    // The host's end is taken once the rows it sent before it are played.
    if (net->ended && net->rows.count(tick) == 0)
      GameOver();
    SendMyKeys();
  }
  const KeyRow row = RowFor(w, tick, io);
  if (net->hosting) {
    SendRowsToAll(tick);
    if (tick % DigestEvery == 0)
      NoteDelay(ChooseDelay(false));
  }
  HoldActionKeys(*io.input, row[0]);
  RecordCrew(w, tick, row, io.record);
  ForgetRowsUpTo(tick);
  ++net->ticks;
  net->played = tick;
  ShowPause(row);

  if (net->desyncAt >= 0 && tick == static_cast<uint64_t>(net->desyncAt))
    w.Rnd.State ^= 1;  // the fault a test plants
  if (tick % DigestEvery == 0) {
    const uint64_t digest = DigestWorld(w, tick).overall;
    KeepWorld(w, tick);
    if (net->hosting) {
      net->digests[tick] = digest;
      while (net->digests.size() > 64)
        net->digests.erase(net->digests.begin());
      for (int p = 1; p <= 3; ++p)
        if (net->joiners[p].inGame)
          CompareDigests(w, net->joiners[p]);
    } else {
      Send(0, DigestPacket{tick, digest}, true);
      NetFlush();
    }
  }
}

}  // namespace netplay

using namespace netplay;

uint64_t GameDataHash() {
  uint64_t hash = Fnv1a64(nullptr, 0);
  for (const char* name : WorldFiles) {
    std::string bytes;
    if (!ReadWholeFile(GameFilePath(name), bytes))
      bytes = "missing";
    hash = Fnv1a64(name, std::char_traits<char>::length(name), hash);
    hash = Fnv1a64(bytes.data(), bytes.size(), hash);
  }
  return hash;
}

uint16_t ActionKeys(const KitInput& input) {
  uint16_t keys = 0;
  for (int a = 0; a < FlightActionCount; ++a) {
    const auto action = static_cast<FlightAction>(a);
    const std::vector<int>& codes = ActionScanCodes(action);
    bool held = !codes.empty();
    for (int code : codes)
      held = held && input.held[code] != 0;
    if (held)
      keys = static_cast<uint16_t>(keys | ActionBit(action));
  }
  return keys;
}

void HoldActionKeys(KitInput& input, uint16_t keys) {
  for (int a = 0; a < FlightActionCount; ++a)
    for (int code : ActionScanCodes(static_cast<FlightAction>(a)))
      input.held[code] = 0;
  for (int a = 0; a < FlightActionCount; ++a) {
    const auto action = static_cast<FlightAction>(a);
    if ((keys & ActionBit(action)) != 0)
      for (int code : ActionScanCodes(action))
        input.held[code] = 1;
  }
}

bool NetActive() {
  return net != nullptr;
}

void NetSetUp(World& w, const Options& o) {
  if (!o.host && o.join.empty())
    return;
  if (!NetAvailable())
    throw FatalError{"zorv: network play is not in this build", 2, true};
  net = std::make_unique<Net>();
  net->hosting = o.host;
  net->wanted = o.players;
  net->choice.versus = o.versus;
  net->choice.allegiance = o.allegiance;
  net->desyncAt = o.desyncAt;
  net->windowed = !o.headless;
  net->dataHash = GameDataHash();
  std::string error;
  if (o.host) {
    if (!o.fly.empty() && o.players > 1) {
      // A mission with no craft for a player is refused before anyone
      // waits for it.
      auto scratch = std::make_unique<World>();
      LoadMission(*scratch, o.fly);
      CrewChoice choice = net->choice;
      choice.players = o.players;
      if (!SeatCrew(*scratch, choice, error)) {
        net.reset();
        throw FatalError{"zorv: " + o.fly + ": " + error, 2, true};
      }
    }
    if (!NetHost(o.port, 3, error)) {
      net.reset();
      throw FatalError{"zorv: --host " + std::to_string(o.port) + ": " + error,
                       1, true};
    }
    return;
  }
  JoinTheHost(w, o);
}

void NetTick(World& w, uint64_t tick, NetTickIo& io) {
  if (!net)
    return;
  const bool flying = w.CurrentScreen == Screen::Mission &&
                      w.MissionOutcome == Outcome::Running;
  if (net->hosting) {
    if (net->lockstep && !flying)
      HostEndMission();
    if (!net->lockstep && !flying)
      net->refused = false;
    if (!net->lockstep && flying && !net->refused)
      HostStart(w, tick, io);
    else if (net->lockstep)
      LockstepTick(w, tick, io);
    else
      HostService(w, tick, 0);
    if (!net->lockstep)
      SendScreens(tick);
    if (!flying && JoinedCount() > 1 && w.CurrentScreen != Screen::StartUp)
      ShowStanding("HOSTING: " + std::to_string(JoinedCount()) + " PLAYERS");
    return;
  }
  if (net->lockstep && !flying) {
    net->lockstep = false;
    EndMissionCount();
  }
  if (net->lockstep)
    LockstepTick(w, tick, io);
}

std::string NetFinish() {
  if (!net)
    return "";
  EndMissionCount();
  if (net->hosting && net->lockstep)
    SendLastRows();
  if (net->hosting)
    SendAll(EndPacket{Kit().tick, "the host ended the game"}, true);
  else
    Send(0, EndPacket{Kit().tick, "left"}, true);
  NetClose();
  const NetTraffic t = NetTrafficSoFar();
  std::string line;
  if (net->ticks > 0) {
    // The mission's own figures: bytes from just after its Start, the
    // world snapshot apart; what the wire carried, ENet's headers, acks and
    // resends with it (UDP and IP headers not).
    const NetTraffic& m = net->missionTotal;
    char figures[320];
    std::snprintf(figures, sizeof figures,
                  "; in missions sent %llu (%llu on the wire), received %llu "
                  "(%llu on the wire) bytes in %.3f s, longest wait %.1f ms "
                  "(tick %llu); after a mission's first second: longest wait "
                  "%.1f ms, %llu over a frame, %.2f ticks a second; "
                  "start %zu bytes",
                  static_cast<unsigned long long>(m.bytesSent),
                  static_cast<unsigned long long>(m.wireSent),
                  static_cast<unsigned long long>(m.bytesReceived),
                  static_cast<unsigned long long>(m.wireReceived),
                  net->missionSeconds, net->longestWait * 1000.0,
                  static_cast<unsigned long long>(net->longestWaitTick),
                  net->longestLaterWait * 1000.0,
                  static_cast<unsigned long long>(net->waitsOverAFrame),
                  net->laterSeconds > 0
                      ? static_cast<double>(net->laterTicks) / net->laterSeconds
                      : 0.0,
                  net->startBytes);
    line = "net: delay " + std::to_string(net->delay) + " ticks (" +
           std::to_string(std::min(net->minDelay, net->maxDelay)) + ".." +
           std::to_string(net->maxDelay) + "), sent " +
           std::to_string(t.bytesSent) + " bytes, received " +
           std::to_string(t.bytesReceived) + " bytes, " +
           std::to_string(net->ticks) + " ticks" + figures;
  }
  net.reset();
  return line;
}
