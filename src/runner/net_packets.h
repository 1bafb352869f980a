// What the players of a network game say to each other, and the one reader
// of it. Every packet that arrives goes through ReadPacket, which takes any
// bytes at all: a packet that is short, long, of an unknown kind or with a
// value outside its range is refused with the reason, and nothing read from
// it is kept. No packet names a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/world.h"

// Raised whenever a packet's layout changes: players of two layouts are
// refused at the handshake.
constexpr uint16_t NetProtocol = 1;
// At most this many ticks of keys travel in one packet.
constexpr int MaxTicksPerPacket = 64;
// A refusal's or a farewell's text.
constexpr size_t MaxReasonLength = 200;
// The world the host sends at the start of a mission.
constexpr size_t MaxSnapshotBytes = 512 * 1024;

// Joiner to host, first: who it is.
struct HelloPacket {
  uint16_t protocol = NetProtocol;
  std::string version;     // VersionText's number, "1.0.0"
  uint64_t dataHash = 0;   // of the game's data files
  int8_t allegiance = -1;  // -1: as the host chooses; 0..3 as --side
};
// Host to joiner: taken, as player 2..4.
struct WelcomePacket {
  uint8_t player = 0;
};
// Host to joiner: not taken, and why ("the game's data files differ").
struct RefusePacket {
  std::string reason;
};
// Host to all: who is in the game now (players 1..count).
struct LobbyPacket {
  uint8_t count = 1;
};
// Host to joiner: a mission starts. The world after its first frame, the
// tick and clock it was taken at, the crew's seats and the input delay.
struct StartPacket {
  uint64_t tick = 0;
  double clockStart = 0;  // the virtual clock's time of day at tick 0
  uint8_t players = 1;
  uint8_t delay = 0;       // ticks between a key read and the frame it is in
  uint8_t pauseFlags = 0;  // the mission loop's pause at that tick
  double pauseSince = 0;
  uint64_t missionHash = 0;  // of the mission's text, for the handshake's check
  std::vector<uint8_t> world;  // WorldSnapshot
  uint16_t keys = 0;           // the host's keys in force from that tick
};
// Joiner to host: its keys (FlightAction bits) for the ticks from
// `first`, newest last; sent again until acknowledged, so that a lost packet
// costs nothing. `ack`: the last tick of Frames it holds without a gap.
struct KeysPacket {
  uint64_t first = 0;
  uint64_t ack = 0;
  std::vector<uint16_t> keys;
};
// Host to joiners: every player's keys for the ticks from `first` (one row
// of `players` masks a tick). `ack`: the last tick of that joiner's keys the
// host holds without a gap. `delay`: the input delay from now on.
struct FramesPacket {
  uint64_t first = 0;
  uint64_t ack = 0;
  uint8_t players = 1;
  uint8_t delay = 0;
  std::vector<std::array<uint16_t, MaxPlayers>> keys;
};
// Anyone: the world's digest at a tick (every 30 ticks).
struct DigestPacket {
  uint64_t tick = 0;
  uint64_t digest = 0;
};
// Host to all: the worlds differ at `tick`; player `player`'s first.
struct DesyncPacket {
  uint64_t tick = 0;
  uint8_t player = 0;
};
// Host to all: a player left (or was dropped) before `tick`.
struct LeftPacket {
  uint8_t player = 0;
  uint64_t tick = 0;
  std::string reason;
};
// Host to all: the mission is over (its end, or the host is leaving).
// Joiner to host: this player leaves.
struct EndPacket {
  uint64_t tick = 0;
  std::string reason;
};

// Host to a joiner between missions: the host's screen, as the steps from
// the last one it sent that joiner (ScreenDelta), and its palette.
struct ScreenPacket {
  Palette palette{};
  std::vector<uint8_t> delta;
};
// Far more than any picture's steps take.
constexpr size_t MaxScreenDeltaBytes = 2 * ScreenW * ScreenH;

using Packet =
    std::variant<HelloPacket, WelcomePacket, RefusePacket, LobbyPacket,
                 StartPacket, KeysPacket, FramesPacket, DigestPacket,
                 DesyncPacket, LeftPacket, EndPacket, ScreenPacket>;

std::vector<uint8_t> WritePacket(const Packet& packet);
// The packet, or nullopt with `error` saying what was wrong with the bytes.
std::optional<Packet> ReadPacket(const std::vector<uint8_t>& bytes,
                                 std::string& error);
