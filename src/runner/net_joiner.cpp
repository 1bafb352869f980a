// A joiner's side of a network game: the handshake, the rows the host
// hands out, the screen between missions and the start of each mission.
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

// Ends in a throw, so callers put no return after it: AwaitHostsMission goes on to use the
// restored world only because a failed check stops here.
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

// Applies one event to the shared net state; the world is read only for a desync dump. Bytes that
// ReadPacket refuses change nothing.
void JoinerReceive(const World& w, const NetEvent& e) {
  if (e.kind == NetEvent::Kind::Disconnected) {
    net->ended = true;
    // The first reason stands: an End or Refuse packet handled before the disconnect has already
    // said why.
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
  // Only a packet that could be read puts off the silence limit in JoinerService.
  net->hostHeard = Now();
  if (const auto* f = std::get_if<FramesPacket>(&*packet)) {
    if (!net->lockstep)
      return;
    NoteDelay(f->delay);
    // Keys the host acknowledges need no resending. The map is in tick order, so they sit at its
    // front: with 103 to 108 waiting, an ack of 105 leaves 106 to 108.
    for (auto it = net->myKeys.begin();
         it != net->myKeys.end() && it->first <= f->ack;)
      it = net->myKeys.erase(it);
    for (size_t i = 0; i < f->keys.size(); ++i) {
      const uint64_t t = f->first + i;
      // Old rows and rows too far ahead are skipped, which bounds the map: with rowsHeld at 100,
      // ticks 101 to 164 are taken. A row sent twice keeps its first copy, as emplace does not
      // overwrite.
      if (t > net->rowsHeld && t <= net->rowsHeld + MaxTicksPerPacket)
        net->rows.emplace(t, f->keys[i]);
    }
    // rowsHeld moves only over an unbroken run: from 100, with 101, 102 and 104 present, it stops
    // at 102 until 103 arrives. SendMyKeys reports it as the ack.
    while (net->rows.count(net->rowsHeld + 1) != 0)
      ++net->rowsHeld;
  } else if (const auto* s = std::get_if<StartPacket>(&*packet)) {
    // A repeated Start is ignored while one is waiting or a mission is running.
    if (!net->lockstep && !net->haveStart) {
      net->start = *s;
      net->haveStart = true;
      net->startBytes = e.data.size();
    }
  } else if (const auto* left = std::get_if<LeftPacket>(&*packet)) {
    if (left->player >= 1 && left->player <= MaxPlayers)
      Tell(PlayerName(left->player) + " " + left->reason);
  } else if (const auto* d = std::get_if<DesyncPacket>(&*packet)) {
    // The dump has to be written before HostGone throws, as the message points the player to it.
    WriteDesyncDump(w, d->tick);
    HostGone("the game went out of step at tick " + std::to_string(d->tick) +
             ": player " + std::to_string(d->player) +
             "'s world differs from the host's (" + DumpName() +
             " holds this player's)");
  } else if (const auto* end = std::get_if<EndPacket>(&*packet)) {
    net->ended = true;
    // Tells a game the host ended from a lost host: GameOver then quits instead of failing, and
    // AwaitHostsMission returns false.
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
  // Only the first poll may wait; the rest empty the queue without delay.
  while (NetPoll(e, first ? timeoutMs : 0)) {
    first = false;
    JoinerReceive(w, e);
  }
  // Checked after the queue is emptied, so that packets which piled up while this player was busy
  // still count as hearing the host.
  if (Now() - net->hostHeard > SilentSeconds) {
    net->ended = true;
    net->endReason = "the host was silent for 5 s";
  }
}

void SendMyKeys() {
  KeysPacket k;
  k.ack = net->rowsHeld;
  // With no keys waiting, the packet still carries the ack, and names the next tick to be stamped
  // as its first.
  k.first = net->myKeys.empty() ? net->stamped + 1 : net->myKeys.begin()->first;
  // The packet gives only the first tick, so the waiting ticks must follow each other without a
  // gap. The oldest go first; those past the cap wait for an ack to make room.
  for (auto& [tick, keys] : net->myKeys) {
    if (k.keys.size() >= MaxTicksPerPacket)
      break;
    k.keys.push_back(keys);
  }
  Send(0, k, false);
  NetFlush();
  net->lastSent = Now();
}

// A joiner's own screen between missions: the host's screen as it was last
// sent, or, before the first, a few lines in the game's font.
void ShowWaitingScreen() {
  ShowStanding(PlayerName(net->me) + ": THE HOST IS CHOOSING A MISSION");
  if (net->haveScreen) {
    // Copied, not drawn on in place: the next delta is applied to hostScreen itself.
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

void JoinTheHost(World& w, const Options& o) {
  std::string error;
  net->me = 0;
  if (!NetJoin(o.join, o.port, error)) {
    net.reset();
    throw FatalError{"zorv: --join " + o.join + ": " + error, 1, true};
  }
  HelloPacket hello;
  hello.version = OwnVersion();
  hello.dataHash = net->dataHash;
  hello.allegiance = static_cast<int8_t>(o.allegiance);
  const double began = Now();
  bool sent = false;
  // Player 0 means no seat yet, as a Welcome carries 2 or more. Whatever fails in here resets net
  // before throwing.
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
      // A packet that cannot be read leaves its fault in why and ends the attempt; a readable one
      // that is neither Welcome nor Refuse is passed over.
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
  // The silence limit counts from here, since the handshake loop does not update hostHeard.
  net->hostHeard = Now();
  w.ViewPlayer = static_cast<int16_t>(net->me);
}

// The clock counts whole days away one at a time, and the rows the delay
// past the start: a start tick or a time beyond these would hang the game.
bool StartInRange(const StartPacket& s, std::string& error) {
  if (s.tick > MaxStartTick)
    error = "its tick " + std::to_string(s.tick) + " is past a year of play";
  else if (!(s.clockStart >= 0 && s.clockStart < SecondsADay))
    error =
        "its clock " + std::to_string(s.clockStart) + " is not a time of day";
  else if (!(s.pauseSince >= 0 && s.pauseSince < SecondsADay))
    error = "its pause start " + std::to_string(s.pauseSince) +
            " is not a time of day";
  // The result rests on error alone, so the caller must pass it in empty.
  return error.empty();
}

}  // namespace netplay

using namespace netplay;

// Blocks until a Start arrives, then returns true with the world and the lockstep state set up.
// Returns false for a host, for a game without a network, or when the host ended the game; a lost
// host throws.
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
      // An empty Keys packet, about once a second, gives the host something to hear while no
      // mission runs.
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
  // The hash is taken over the snapshot bytes, before RestoreWorld reads them.
  if (Fnv1a64(s.world.data(), s.world.size()) != s.missionHash)
    HostGone("the host's mission arrived damaged");
  // The range test comes first, so a Start that fails it leaves the world untouched.
  if (!StartInRange(s, error) || !RestoreWorld(w, s.world, error))
    HostGone("the host's mission could not be read: " + error);
  KitState& kit = Kit();
  kit.tick = s.tick;
  kit.clockStart = s.clockStart;
  kit.virtualClock = true;
  SetPalette(w.Pal);
  w.ViewPlayer = static_cast<int16_t>(net->me);
  net->lockstep = true;
  net->players = s.players;
  NoteDelay(s.delay);
  BeginMissionCount();
  net->startTick = s.tick;
  // Rows up to the delay are filled in below, so this player's own keys begin just after them:
  // with tick 1 and delay 3, rows 2 to 4 are filled and the first key sent is for tick 5.
  net->stamped = s.tick + s.delay;
  net->rowsHeld = s.tick + s.delay;
  // Cleared before the fill: a row left from an earlier mission could pass for one of this
  // mission's.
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
