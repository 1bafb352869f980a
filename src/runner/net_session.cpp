#include "runner/net_session.h"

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
#include "runner/options.h"
#include "runner/screen_delta.h"
#include "runner/state_dump.h"
#include "runner/world_snapshot.h"

namespace {

// A player who says nothing for this long is gone.
constexpr double SilentSeconds = 5;
// How long a headless host waits for its players, and a joiner for the
// host to take it.
constexpr double JoinSeconds = 60;
constexpr double HandshakeSeconds = 10;
// The input delay the host may choose, in ticks.
constexpr int MaxDelay = 8;
constexpr uint64_t DigestEvery = 30;
// Worlds kept at digest ticks, for the dumps of a desync found late.
constexpr size_t KeptWorlds = 4;
constexpr double FrameSeconds = 1.0 / 30;

// The files whose bytes make the world: its pictures (the sprite banks and
// the palette), the font and the ship shapes. Missions travel in the world
// itself, and sounds change nothing of it.
constexpr const char* WorldFiles[] = {
    "BOX.FNT",     "FONTS.PCX",    "STFG1.PCX",   "DISPLAY.PCX",
    "CAPITOL.SHP", "MAINMENU.PCX", "HELPSCRN.PCX"};

uint64_t DataHash() {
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

std::string OwnVersion() {
  return ZORV_VERSION;
}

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
};

struct Net {
  bool hosting = false;
  int me = 1;      // this player's number
  int wanted = 0;  // --players
  CrewChoice choice;
  long desyncAt = -1;
  bool windowed = false;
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
  KeyRow applied{};       // the row in force
  std::map<uint64_t, uint64_t> digests;  // host: its own, by tick
  std::map<uint64_t, std::unique_ptr<World>> kept;
  bool pauseHeld = false;
  bool paused = false;
  int pausedBy = 0;

  // A joiner between missions.
  bool ended = false;
  bool hostEnded = false;  // it said so, rather than went silent
  std::string endReason;
  bool haveStart = false;
  StartPacket start;
  double hostHeard = 0;
  double lastSent = 0;
  // The host's screen as this joiner was last sent it.
  std::unique_ptr<Layer> hostScreen = std::make_unique<Layer>();
  Palette hostPalette{};
  bool haveScreen = false;
};

std::unique_ptr<Net> net;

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
  ShowNotice(news, 90);
  if (!net->windowed)
    std::cerr << "zorv: " << news << "\n";
}

// ---- the host ---------------------------------------------------------------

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
  if (hello.dataHash != DataHash())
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

void DropPlayer(int peer, const std::string& why);

void WriteDesyncDump(const World& w, uint64_t tick);

// The dump of this player's world where the worlds went out of step.
std::string DumpName() {
  return "desync-player" + std::to_string(net->me) + ".jsonl";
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
  j.heard = Now();
  if (const auto* hello = std::get_if<HelloPacket>(&*packet))
    return TakeHello(e.peer, *hello);
  if (j.player == 0)
    return;
  if (const auto* keys = std::get_if<KeysPacket>(&*packet)) {
    if (j.inGame)
      TakeKeys(j, *keys, now);
  } else if (const auto* digest = std::get_if<DigestPacket>(&*packet)) {
    if (j.inGame && j.digests.size() < 64)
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

// The delay that covers the slowest round trip, within the limit.
int ChooseDelay() {
  int worst = 0;
  for (int p = 1; p <= 3; ++p)
    if (net->joiners[p].inGame)
      worst = std::max(worst, NetRoundTripMs(p));
  const int ticks =
      static_cast<int>(std::ceil(worst * 1.25 / (1000.0 * FrameSeconds)));
  return std::clamp(ticks, 1, MaxDelay);
}

void SendRows(int peer, uint64_t upTo) {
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
  Send(peer, f, false);
}

void SendRowsToAll(uint64_t upTo) {
  for (int p = 1; p <= 3; ++p)
    if (net->joiners[p].inGame)
      SendRows(p, upTo);
  NetFlush();
}

// ---- the joiner
// ---------------------------------------------------------------

void HostGone(const std::string& why) {
  throw FatalError{"zorv: " + why, 1, true};
}

// In a mission: a host that ended the game ends this player's run as a
// quit does; a host lost is a failure.
void GameOver() {
  if (net->hostEnded)
    throw ProgramQuit{};
  HostGone(net->endReason);
}

void JoinerReceive(const World& w, const NetEvent& e) {
  if (e.kind == NetEvent::Kind::Disconnected) {
    net->ended = true;
    if (net->endReason.empty())
      net->endReason = "the host left the game";
    return;
  }
  if (e.kind != NetEvent::Kind::Received)
    return;
  std::string error;
  std::optional<Packet> packet = ReadPacket(e.data, error);
  if (!packet)
    return;
  net->hostHeard = Now();
  if (const auto* f = std::get_if<FramesPacket>(&*packet)) {
    if (!net->lockstep)
      return;
    net->delay = f->delay;
    for (auto it = net->myKeys.begin();
         it != net->myKeys.end() && it->first <= f->ack;)
      it = net->myKeys.erase(it);
    for (size_t i = 0; i < f->keys.size(); ++i) {
      const uint64_t t = f->first + i;
      if (t > net->rowsHeld && t <= net->rowsHeld + MaxTicksPerPacket)
        net->rows.emplace(t, f->keys[i]);
    }
    while (net->rows.count(net->rowsHeld + 1) != 0)
      ++net->rowsHeld;
  } else if (const auto* s = std::get_if<StartPacket>(&*packet)) {
    if (!net->lockstep && !net->haveStart) {
      net->start = *s;
      net->haveStart = true;
    }
  } else if (const auto* left = std::get_if<LeftPacket>(&*packet)) {
    if (left->player >= 1 && left->player <= MaxPlayers)
      Tell(PlayerName(left->player) + " " + left->reason);
  } else if (const auto* d = std::get_if<DesyncPacket>(&*packet)) {
    WriteDesyncDump(w, d->tick);
    HostGone("the game went out of step at tick " + std::to_string(d->tick) +
             ": player " + std::to_string(d->player) +
             "'s world differs from the host's (" + DumpName() +
             " holds this player's)");
  } else if (const auto* end = std::get_if<EndPacket>(&*packet)) {
    net->ended = true;
    net->hostEnded = true;
    net->endReason = end->reason;
  } else if (const auto* screen = std::get_if<ScreenPacket>(&*packet)) {
    // A delta that does not fit is dropped; the next one comes whole.
    if (ApplyScreenDelta(screen->delta, *net->hostScreen, error)) {
      net->hostPalette = screen->palette;
      net->haveScreen = true;
    }
  } else if (const auto* refuse = std::get_if<RefusePacket>(&*packet)) {
    net->ended = true;
    net->endReason = "the host refused: " + refuse->reason;
  }
}

void JoinerService(const World& w, int timeoutMs) {
  NetEvent e;
  bool first = true;
  while (NetPoll(e, first ? timeoutMs : 0)) {
    first = false;
    JoinerReceive(w, e);
  }
  if (Now() - net->hostHeard > SilentSeconds) {
    net->ended = true;
    net->endReason = "the host was silent for 5 s";
  }
}

void SendMyKeys() {
  KeysPacket k;
  k.ack = net->rowsHeld;
  k.first = net->myKeys.empty() ? net->stamped + 1 : net->myKeys.begin()->first;
  for (auto& [tick, keys] : net->myKeys) {
    if (k.keys.size() >= MaxTicksPerPacket)
      break;
    k.keys.push_back(keys);
  }
  Send(0, k, false);
  NetFlush();
  net->lastSent = Now();
}

// ---- both
// -----------------------------------------------------------------------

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
      SendRowsToAll(tick - 1);
    } else {
      JoinerService(w, 2);
      if (net->ended)
        GameOver();
      if (Now() - net->lastSent > 0.01)
        SendMyKeys();
    }
    if (Now() - began > 0.1 && Now() - lastWaitCall > 0.03) {
      lastWaitCall = Now();
      ShowNotice(WaitingFor(late), 2);
      if (io.waiting)
        io.waiting();
    }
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
    if (net->ended)
      GameOver();
    SendMyKeys();
  }
  const KeyRow row = RowFor(w, tick, io);
  if (net->hosting) {
    SendRowsToAll(tick);
    if (tick % DigestEvery == 0) {
      net->delay = ChooseDelay();
      net->minDelay = std::min(net->minDelay, net->delay);
      net->maxDelay = std::max(net->maxDelay, net->delay);
    }
  }
  HoldActionKeys(*io.input, row[0]);
  RecordCrew(w, tick, row, io.record);
  ForgetRowsUpTo(tick);
  net->applied = row;
  ++net->ticks;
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

// A joiner's own screen between missions: the host's screen as it was last
// sent, or, before the first, a few lines in the game's font.
void ShowWaitingScreen() {
  ShowNotice(PlayerName(net->me) + ": THE HOST IS CHOOSING A MISSION", 2);
  if (net->haveScreen) {
    Kit().layers[Layers::Compose] = *net->hostScreen;
    SetPalette(net->hostPalette);
    LayerCopy(Layers::Compose, Layers::Screen);
    if (KeyDown(Scan::Esc))
      throw ProgramQuit{};
    return;
  }
  LayerClear(Layers::Compose);
  const std::string lines[] = {
      "CONNECTED AS " + PlayerName(net->me),
      "THE HOST IS CHOOSING A MISSION",
      "ESC LEAVES THE GAME",
  };
  int y = 80;
  for (const std::string& line : lines) {
    DrawText(Layers::Compose, line, (ScreenW - TextWidth(line)) / 2, y, 15,
             TextPlain);
    y += 14;
  }
  LayerCopy(Layers::Compose, Layers::Screen);
  if (KeyDown(Scan::Esc))
    throw ProgramQuit{};
}

// ---- the start of a mission -------------------------------------------------

void WaitForPlayers(const World& w, uint64_t tick) {
  const double began = Now();
  while (JoinedCount() < net->wanted) {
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
    WaitForPlayers(w, tick);
  net->choice.players = JoinedCount();
  std::string why;
  if (net->choice.players > 1 && !SeatCrew(w, net->choice, why)) {
    // Refused before any player flies it: Esc ends it as the frame ends.
    ShowNotice(why, 150);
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
  net->delay = ChooseDelay();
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
    Send(p, s, true);
  }
  NetFlush();
  net->rows.erase(net->rows.begin(), net->rows.upper_bound(tick));
  HoldActionKeys(*io.input, hostKeys);
  net->pauseHeld = pauseKey;
  net->paused = pauseKey;
}

void HostEndMission() {
  net->lockstep = false;
  net->refused = false;
  for (Joiner& j : net->joiners) {
    j.inGame = false;
    j.keys.clear();
    j.digests.clear();
  }
  net->rows.clear();
}

}  // namespace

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
  net->me = 0;
  if (!NetJoin(o.join, o.port, error)) {
    net.reset();
    throw FatalError{"zorv: --join " + o.join + ": " + error, 1, true};
  }
  HelloPacket hello;
  hello.version = OwnVersion();
  hello.dataHash = DataHash();
  hello.allegiance = static_cast<int8_t>(o.allegiance);
  const double began = Now();
  bool sent = false;
  while (net->me == 0) {
    if (Now() - began > HandshakeSeconds) {
      NetClose();
      net.reset();
      throw FatalError{"zorv: --join " + o.join + ": no answer in 10 s", 1,
                       true};
    }
    NetEvent e;
    if (!NetPoll(e, 20))
      continue;
    if (e.kind == NetEvent::Kind::Connected && !sent) {
      Send(0, hello, true);
      NetFlush();
      sent = true;
      continue;
    }
    std::string why;
    if (e.kind == NetEvent::Kind::Disconnected) {
      why = "the host could not be reached";
    } else if (e.kind == NetEvent::Kind::Received) {
      std::optional<Packet> packet = ReadPacket(e.data, why);
      if (packet && std::holds_alternative<WelcomePacket>(*packet)) {
        net->me = std::get<WelcomePacket>(*packet).player;
        break;
      }
      if (packet && std::holds_alternative<RefusePacket>(*packet))
        why = "refused: " + std::get<RefusePacket>(*packet).reason;
      else if (packet)
        continue;
    } else {
      continue;
    }
    NetClose();
    net.reset();
    throw FatalError{"zorv: --join " + o.join + ": " + why, 1, true};
  }
  net->hostHeard = Now();
  w.ViewPlayer = static_cast<int16_t>(net->me);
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
      ShowNotice("HOSTING: " + std::to_string(JoinedCount()) + " PLAYERS", 2);
    return;
  }
  if (net->lockstep && !flying)
    net->lockstep = false;
  if (net->lockstep)
    LockstepTick(w, tick, io);
}

bool AwaitHostsMission(World& w, MissionPause& pause) {
  if (!net || net->hosting)
    return false;
  double lastKeepAlive = 0;
  double lastShown = 0;
  while (!net->haveStart) {
    JoinerService(w, 10);
    if (net->ended && !net->hostEnded)
      HostGone(net->endReason);
    if (net->ended)
      return false;
    if (Now() - lastKeepAlive > 1) {
      Send(0, KeysPacket{}, false);
      NetFlush();
      lastKeepAlive = Now();
    }
    // A window shows where the player stands, and stays responsive.
    if (net->windowed && Now() - lastShown > FrameSeconds) {
      lastShown = Now();
      ShowWaitingScreen();
    }
  }
  StartPacket s = std::move(net->start);
  net->haveStart = false;
  std::string error;
  if (!RestoreWorld(w, s.world, error))
    HostGone("the host's mission could not be read: " + error);
  KitState& kit = Kit();
  kit.tick = s.tick;
  kit.clockStart = s.clockStart;
  kit.virtualClock = true;
  SetPalette(w.Pal);
  w.ViewPlayer = static_cast<int16_t>(net->me);
  net->lockstep = true;
  net->players = s.players;
  net->delay = s.delay;
  net->startTick = s.tick;
  net->stamped = s.tick + s.delay;
  net->rowsHeld = s.tick + s.delay;
  net->rows.clear();
  net->myKeys.clear();
  net->kept.clear();
  // The host's keys as they were at the start fill the rows up to the delay,
  // with no key of the others.
  KeyRow first{};
  first[0] = s.keys;
  for (uint64_t t = s.tick + 1; t <= s.tick + s.delay; ++t)
    net->rows[t] = first;
  HoldActionKeys(kit.input, s.keys);
  w.CrewKeys = {};
  pause.paused = (s.pauseFlags & 1) != 0;
  pause.keyHeld = (s.pauseFlags & 2) != 0;
  pause.since = s.pauseSince;
  net->pauseHeld = pause.keyHeld;
  net->paused = pause.paused;
  return true;
}

std::string NetFinish() {
  if (!net)
    return "";
  if (net->hosting)
    SendAll(EndPacket{Kit().tick, "the host ended the game"}, true);
  else
    Send(0, EndPacket{Kit().tick, "left"}, true);
  NetClose();
  const NetTraffic t = NetTrafficSoFar();
  std::string line;
  if (net->ticks > 0)
    line = "net: delay " + std::to_string(net->delay) + " ticks (" +
           std::to_string(std::min(net->minDelay, net->maxDelay)) + ".." +
           std::to_string(net->maxDelay) + "), sent " +
           std::to_string(t.bytesSent) + " bytes, received " +
           std::to_string(t.bytesReceived) + " bytes, " +
           std::to_string(net->ticks) + " ticks";
  net.reset();
  return line;
}
