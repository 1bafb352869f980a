// The packets of network play: each kind written and read back the same,
// the layout pinned by a few packets' exact bytes, and every fault the
// reader refuses, named.
#include "runner/net_packets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every field of a packet, for comparing two.
auto Fields(const HelloPacket& p) {
  // The tie holds references into p, so the result is good only while the packet lives. A field
  // left out of one of these lists would escape Same.
  return std::tie(p.protocol, p.version, p.dataHash, p.allegiance);
}
auto Fields(const WelcomePacket& p) {
  return std::tie(p.player);
}
auto Fields(const RefusePacket& p) {
  return std::tie(p.reason);
}
auto Fields(const LobbyPacket& p) {
  return std::tie(p.count);
}
auto Fields(const StartPacket& p) {
  // Comparing doubles with == takes -0.0 and 0.0 as equal, so a lost sign in pauseSince does not
  // show here. Comparing the rewritten bytes in EveryKindReadsBackAsWritten catches it.
  return std::tie(p.tick, p.clockStart, p.players, p.delay, p.pauseFlags,
                  p.pauseSince, p.missionHash, p.world, p.keys);
}
auto Fields(const KeysPacket& p) {
  return std::tie(p.first, p.ack, p.keys);
}
auto Fields(const FramesPacket& p) {
  // The keys are compared as whole rows, so the places of players beyond p.players count too and
  // have to be zero on both sides.
  return std::tie(p.first, p.ack, p.players, p.delay, p.keys);
}
auto Fields(const DigestPacket& p) {
  return std::tie(p.tick, p.digest);
}
auto Fields(const DesyncPacket& p) {
  return std::tie(p.tick, p.player);
}
auto Fields(const LeftPacket& p) {
  return std::tie(p.player, p.tick, p.reason);
}
auto Fields(const EndPacket& p) {
  return std::tie(p.tick, p.reason);
}
auto Fields(const ScreenPacket& p) {
  return std::tie(p.palette, p.delta);
}

// Two packets are the same when they are of one kind and all the fields listed for it agree. The
// kinds are compared first: std::get throws when the variant holds another type, and the && keeps
// it from being reached then.
bool Same(const Packet& a, const Packet& b) {
  return a.index() == b.index() &&
         std::visit(
             [&b](const auto& x) {
               using T = std::decay_t<decltype(x)>;
               return Fields(x) == Fields(std::get<T>(b));
             },
             a);
}

// Eight different bytes, so that bytes swapped or dropped in a 64-bit field change the value.
constexpr uint64_t Big = 0x0123456789abcdefULL;
// The highest tick there is, for the cases at the upper end and for steps that wrap around.
constexpr uint64_t Last = std::numeric_limits<uint64_t>::max();

// Bytes to stand for a snapshot or a screen: 7, 38, 69 and so on. As 31 is odd, the values repeat
// only after 256 bytes, so a shifted or lost byte is noticed.
std::vector<uint8_t> World(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  return bytes;
}

// Runs through the 95 printable ASCII characters, 32 to 126, and starts over. Any length of it
// passes the reader's check on characters, leaving the length as the one possible fault.
std::string Printable(size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i)
    text += static_cast<char>(32 + i % 95);
  return text;
}

// Keys of the 11 action bits, each different from the one before, so every tick becomes a run of
// its own. KeyRun(3) is 0, 37, 74: three runs of two bytes each, which the cuts in the faulty
// packets count on.
std::vector<uint16_t> KeyRun(size_t count) {
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < count; ++i)
    keys.push_back(static_cast<uint16_t>((i * 37) & 0x7ff));
  return keys;
}

// A row has MaxPlayers places, so a count above that may be asked for only with no ticks, as the
// faulty packets do with 5. Tick 1 of player index 2 holds 5 + 600 = 605. Places past the count
// stay zero, because the packet does not carry them and they must still compare equal after
// reading.
FramesPacket Frames(uint8_t players, size_t ticks) {
  FramesPacket p{Big, Big - 3, players, 4, {}};
  for (size_t t = 0; t < ticks; ++t) {
    std::array<uint16_t, MaxPlayers> row{};
    for (size_t player = 0; player < players; ++player)
      row[player] = static_cast<uint16_t>((t * 5 + player * 300) & 0x7ff);
    p.keys.push_back(row);
  }
  return p;
}

// The name goes into the failure messages, as the packet itself cannot be printed there.
struct Valid {
  const char* name;
  Packet packet;
};

// Every kind, each field at an edge of its range where it has one.
std::vector<Valid> ValidPackets() {
  // The less obvious edges: the doubles include -0.0, 1e-310 and -1e300, which must come back bit
  // for bit. The 64 ticks starting at Last - 63 end exactly on Last, the farthest a run of ticks
  // may reach. An acknowledged tick may lie before or after the first one, so both directions are
  // here. EveryCutOfEveryPacketIsRefused uses this list as well, so a packet added here is also
  // tested at its cuts.
  return {
      {"hello", HelloPacket{NetProtocol, "1.0.0", Big, -1}},
      {"hello of another protocol, versus",
       HelloPacket{0xffff, Printable(32), 0, 3}},
      {"hello, empty version", HelloPacket{NetProtocol, "", Last, 0}},
      {"welcome 2", WelcomePacket{2}},
      {"welcome 4", WelcomePacket{MaxPlayers}},
      {"refuse", RefusePacket{"the game's data files differ"}},
      {"refuse, longest reason", RefusePacket{Printable(MaxReasonLength)}},
      {"refuse, no reason", RefusePacket{""}},
      {"lobby 1", LobbyPacket{1}},
      {"lobby 4", LobbyPacket{MaxPlayers}},
      {"start",
       StartPacket{Big, 12345.678, 3, 2, 1, -0.0, Last, World(1000), 0x7ff}},
      {"start, largest world, delay 30, both pause flags",
       StartPacket{0, 0.1, MaxPlayers, 30, 3, 86399.999, 0,
                   World(MaxSnapshotBytes), 0x7ff}},
      {"start, no world, one player",
       StartPacket{Last, -1e300, 1, 0, 0, 1e-310, 1, {}, 0x7ff}},
      {"keys", KeysPacket{100, 99, KeyRun(5)}},
      {"keys, none", KeysPacket{0, Last, {}}},
      {"keys, most ticks, every action",
       KeysPacket{Last - (MaxTicksPerPacket - 1), 0,
                  std::vector<uint16_t>(MaxTicksPerPacket, 0x7ff)}},
      {"keys in runs, ack ahead",
       KeysPacket{5, 40, {1, 1, 2, 2, 2, 0, 0x7ff, 0x7ff, 1}}},
      {"keys, one run of most ticks",
       KeysPacket{1ULL << 40, (1ULL << 40) - 9,
                  std::vector<uint16_t>(MaxTicksPerPacket, 0x404)}},
      {"frames of 4", Frames(MaxPlayers, 10)},
      {"frames of 4 in runs", FramesPacket{Big,
                                           0,
                                           MaxPlayers,
                                           8,
                                           {{1, 2, 3, 4},
                                            {1, 2, 3, 4},
                                            {0, 2, 3, 4},
                                            {0, 2, 3, 4},
                                            {0x7ff, 0x7ff, 0x7ff, 0x7ff}}}},
      {"frames of 1, most ticks", Frames(1, MaxTicksPerPacket)},
      {"frames of 2, none", Frames(2, 0)},
      {"digest", DigestPacket{Big, Last}},
      {"desync 1", DesyncPacket{30, 1}},
      {"desync 4", DesyncPacket{Last, MaxPlayers}},
      {"left 2", LeftPacket{2, 77, "left the game"}},
      {"left 4", LeftPacket{MaxPlayers, 0, Printable(MaxReasonLength)}},
      {"end", EndPacket{Big, "the mission is over"}},
      {"end, no reason", EndPacket{0, ""}},
      {"screen", ScreenPacket{Palette{1, 2, 3}, World(3000)}},
      {"screen, no steps", ScreenPacket{}},
  };
}

TEST(NetPackets, EveryKindReadsBackAsWritten) {
  for (const Valid& v : ValidPackets()) {
    const std::vector<uint8_t> bytes = WritePacket(v.packet);
    std::string error;
    const std::optional<Packet> back = ReadPacket(bytes, error);
    ASSERT_TRUE(back.has_value()) << v.name << ": " << error;
    EXPECT_TRUE(Same(*back, v.packet)) << v.name;
    // Writing again must give the same bytes. This catches what comparing fields cannot, such as
    // the sign of a zero, and shows that reading loses nothing the writer needs.
    EXPECT_EQ(WritePacket(*back), bytes) << v.name;
  }
}

TEST(NetPackets, TheLayoutIsLittleEndianFieldByField) {
  struct Case {
    Packet packet;
    std::vector<uint8_t> bytes;
  };
  // Every packet starts with 'Z' and the number of its kind; a text has a 16-bit length before it.
  // The second Keys case in full: 300 is 2 * 128 + 44, so 0xac 0x02; the acknowledged 302 is a
  // step of +2, written as 4; then 4 ticks, a run of 3 with keys 5, and a run of 1 with 0x7ff,
  // which is 0xff 0x0f. In the Hello case the allegiance -1 is the single byte 0xff.
  const Case cases[] = {
      {DigestPacket{0x0102030405060708ULL, 0x1112131415161718ULL},
       {'Z', 8, 8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13,
        0x12, 0x11}},
      {HelloPacket{0x0201, "ab", 5, -1},
       {'Z', 1, 1, 2, 2, 0, 'a', 'b', 5, 0, 0, 0, 0, 0, 0, 0, 0xff}},
      // Keys and Frames: varints, the acknowledged tick as a zigzagged
      // step from the first (-1 is 1, +2 is 4), then runs of equal keys.
      {KeysPacket{1, 0, {0x0102, 0x0003}},
       {'Z', 6, 1, 1, 2, 1, 0x82, 0x02, 1, 3}},
      {KeysPacket{300, 302, {5, 5, 5, 0x7ff}},
       {'Z', 6, 0xac, 0x02, 4, 4, 3, 5, 1, 0xff, 0x0f}},
      {KeysPacket{0, Last, {}}, {'Z', 6, 0, 1, 0}},
      {KeysPacket{Last, 0, {}},
       {'Z', 6, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 2,
        0}},
      // A row of frames holds its players' masks alone.
      {FramesPacket{2, 1, 2, 3, {{0x10, 0x20, 0, 0}}},
       {'Z', 7, 2, 1, 2, 3, 1, 1, 0x10, 0x20}},
      {FramesPacket{7, 9, 3, 1, {{1, 2, 3, 0}, {1, 2, 3, 0}, {1, 0, 3, 0}}},
       {'Z', 7, 7, 4, 3, 1, 3, 2, 1, 2, 3, 1, 1, 0, 3}},
      {EndPacket{0, "x"}, {'Z', 11, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'x'}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WritePacket(c.packet), c.bytes) << c.packet.index();
  // The keys are left out and take the packet's default; their two bytes are still part of the
  // size.
  StartPacket start{1, 1.0, 2, 3, 1, 2.0, 4, {9, 8}};
  const std::vector<uint8_t> bytes = WritePacket(start);
  // In order: magic and kind, tick, clock start, three single bytes, pause start, mission hash,
  // length of the world, the world, keys. That makes 45 bytes, and the offsets below follow from
  // it: the clock fills 10 to 17, the pause start 21 to 28.
  ASSERT_EQ(bytes.size(), 2u + 8 + 8 + 3 + 8 + 8 + 4 + 2 + 2);
  EXPECT_EQ(bytes[2], 1);
  // 1.0 is 0x3ff0000000000000 as a double, so its two highest bytes, 0x3f and 0xf0, stand at 17
  // and 16.
  EXPECT_EQ(bytes[17], 0x3f);  // 1.0 as an IEEE double, high byte last
  EXPECT_EQ(bytes[16], 0xf0);
  EXPECT_EQ(bytes[18], 2);  // players, delay, pause flags
  EXPECT_EQ(bytes[19], 3);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(bytes[28], 0x40);  // 2.0
  EXPECT_EQ(bytes[29], 4);     // mission hash
  // The length takes the four bytes 37 to 40, so the world begins at 41.
  EXPECT_EQ(bytes[37], 2);     // bytes of world, then the world
  EXPECT_EQ(bytes[41], 9);
  EXPECT_EQ(bytes[42], 8);
}

// Works on its own copy, so the packet passed in can serve for several cases.
std::vector<uint8_t> With(std::vector<uint8_t> bytes,
                          const std::vector<uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

// Takes bytes off the end of a copy. The count must not exceed the size: the subtraction is
// unsigned and would wrap to an enormous length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t by) {
  bytes.resize(bytes.size() - by);
  return bytes;
}

TEST(NetPackets, FaultyPacketsAreRefusedWithTheKindAndTheFault) {
  // The writer passes these on as they are, so it is the reader that has to refuse them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Eighteen bytes: two of header, eight of tick, eight of digest. Cutting 8 removes the digest
  // entirely, which reads as "before", while cutting 3 leaves five of its bytes, which reads as
  // "inside".
  const std::vector<uint8_t> digest = WritePacket(DigestPacket{1, 2});
  // The length at 37 to 40 becomes 01 00 08 00, that is 0x00080001 = 524289. The reader must
  // refuse the number it is told before it looks for that many bytes, or the fault would be named
  // as a missing end.
  std::vector<uint8_t> bigWorld = WritePacket(StartPacket{});
  bigWorld[37] = 0x01;  // MaxSnapshotBytes + 1, and none of it there
  bigWorld[38] = 0x00;
  bigWorld[39] = 0x08;
  // The text starts at 4, behind the header and its 16-bit length, so this replaces the b with an
  // escape character.
  std::vector<uint8_t> control = WritePacket(RefusePacket{"ab"});
  control[5] = 0x1b;
  // The tick takes 2 to 9 and the length 10 and 11, so byte 12 is the a.
  std::vector<uint8_t> high = WritePacket(EndPacket{0, "ab"});
  high[12] = 0x9b;
  // The error is the full message, not a part of it: the kind, where it is known, and the first
  // fault met.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The writer does not check ranges, so most faults are made by writing a bad packet. It does cap
  // lengths: 70000 characters go out as 65535, and 300 ticks as 255. What it would not write is
  // spelled out in bytes. Nine varint bytes carry 63 bits, so a tenth may add just one: 0x01 fits
  // and 0x02 does not. 0x85 0x00 is 5 in two bytes, refused so that a value has one spelling. The
  // 40-bit keys are 1 << 35; cut to 16 bits before the check they would pass as 0.
  const Case cases[] = {
      {"nothing", {}, "an empty packet"},
      {"another magic",
       {'Y', 8},
       "not a packet of the game (it starts with 0x59)"},
      {"no kind", {'Z'}, "a packet that ends before its kind"},
      {"kind 0", {'Z', 0}, "a packet of unknown kind 0x00"},
      {"kind 13", {'Z', 13, 0}, "a packet of unknown kind 0x0d"},
      {"a byte too many", With(digest, {0}),
       "Digest packet: 1 byte after its end"},
      {"bytes too many", With(digest, {1, 2, 3}),
       "Digest packet: 3 bytes after its end"},
      {"cut at a field", Cut(digest, 8),
       "Digest packet: ends before its digest"},
      {"cut in a field", Cut(digest, 3),
       "Digest packet: ends inside its digest"},
      {"welcome 1", WritePacket(WelcomePacket{1}),
       "Welcome packet: player 1 is not 2 to 4"},
      {"welcome 5", WritePacket(WelcomePacket{5}),
       "Welcome packet: player 5 is not 2 to 4"},
      {"left 1", WritePacket(LeftPacket{1, 0, ""}),
       "Left packet: player 1 is not 2 to 4"},
      {"left 5", WritePacket(LeftPacket{5, 0, ""}),
       "Left packet: player 5 is not 2 to 4"},
      {"desync 0", WritePacket(DesyncPacket{0, 0}),
       "Desync packet: player 0 is not 1 to 4"},
      {"desync 5", WritePacket(DesyncPacket{0, 5}),
       "Desync packet: player 5 is not 1 to 4"},
      {"lobby 0", WritePacket(LobbyPacket{0}),
       "Lobby packet: count of players 0 is not 1 to 4"},
      {"lobby 5", WritePacket(LobbyPacket{5}),
       "Lobby packet: count of players 5 is not 1 to 4"},
      {"hello, side -2", WritePacket(HelloPacket{1, "", 0, -2}),
       "Hello packet: allegiance -2 is not -1 to 3"},
      {"hello, side 4", WritePacket(HelloPacket{1, "", 0, 4}),
       "Hello packet: allegiance 4 is not -1 to 3"},
      {"hello, long version", WritePacket(HelloPacket{1, Printable(33), 0, 0}),
       "Hello packet: a version of 33 characters, more than 32"},
      {"hello, version cut",
       Cut(WritePacket(HelloPacket{1, "1.0.0", 0, 0}), 11),
       "Hello packet: ends inside its version"},
      {"refuse, long reason", WritePacket(RefusePacket{Printable(201)}),
       "Refuse packet: a reason of 201 characters, more than 200"},
      {"refuse, escape", control,
       "Refuse packet: the reason holds 0x1b, not a printable character"},
      {"end, a byte above ASCII", high,
       "End packet: the reason holds 0x9b, not a printable character"},
      {"end, longest text there is",
       WritePacket(EndPacket{0, std::string(70000, 'a')}),
       "End packet: a reason of 65535 characters, more than 200"},
      {"left, long reason", WritePacket(LeftPacket{2, 0, Printable(201)}),
       "Left packet: a reason of 201 characters, more than 200"},
      {"start, players 0",
       WritePacket(StartPacket{0, 0, 0, 0, 0, 0, 0, {}, 0x7ff}),
       "Start packet: count of players 0 is not 1 to 4"},
      {"start, players 5",
       WritePacket(StartPacket{0, 0, 5, 0, 0, 0, 0, {}, 0x7ff}),
       "Start packet: count of players 5 is not 1 to 4"},
      {"start, delay 31",
       WritePacket(StartPacket{0, 0, 2, 31, 0, 0, 0, {}, 0x7ff}),
       "Start packet: delay 31 is not 0 to 30"},
      {"start, pause flags 4",
       WritePacket(StartPacket{0, 0, 2, 0, 4, 0, 0, {}, 0x7ff}),
       "Start packet: pause flags 4 is not 0 to 3"},
      {"start, clock NaN",
       WritePacket(StartPacket{0, nan, 2, 0, 0, 0, 0, {}, 0x7ff}),
       "Start packet: clock start is not a finite number"},
      {"start, pause at infinity",
       WritePacket(StartPacket{0, 0, 2, 0, 0, -inf, 0, {}, 0x7ff}),
       "Start packet: pause start is not a finite number"},
      {"start, world too large",
       WritePacket(StartPacket{0, 0, 2, 0, 0, 0, 0, World(MaxSnapshotBytes + 1),
                               0x7ff}),
       "Start packet: 524289 bytes of world, more than 524288"},
      {"start, world too large said, not there", bigWorld,
       "Start packet: 524289 bytes of world, more than 524288"},
      {"start, world cut",
       Cut(WritePacket(StartPacket{0, 0, 2, 0, 0, 0, 0, World(9), 0x7ff}), 3),
       "Start packet: ends inside its world"},
      {"start, a key of no action",
       WritePacket(StartPacket{0, 0, 2, 0, 0, 0, 0, {}, 0x800}),
       "Start packet: keys 0x0800 hold a bit of no action"},
      {"screen, steps too many",
       WritePacket(ScreenPacket{{}, World(MaxScreenDeltaBytes + 1)}),
       "Screen packet: 128001 bytes of screen, more than 128000"},
      {"screen, palette cut", Cut(WritePacket(ScreenPacket{{}, {}}), 5),
       "Screen packet: ends inside its palette"},
      {"keys, 65 ticks", WritePacket(KeysPacket{0, 0, KeyRun(65)}),
       "Keys packet: 65 ticks of keys, more than 64"},
      {"keys, 300 ticks", WritePacket(KeysPacket{0, 0, KeyRun(300)}),
       "Keys packet: 255 ticks of keys, more than 64"},
      {"keys, a bit of no action", WritePacket(KeysPacket{0, 0, {1, 0x800}}),
       "Keys packet: keys 0x0800 hold a bit of no action"},
      {"keys, past the last tick", WritePacket(KeysPacket{Last, 0, KeyRun(2)}),
       "Keys packet: its ticks run past the last tick there is"},
      {"keys, one run missing",
       Cut(WritePacket(KeysPacket{0, 0, KeyRun(3)}), 2),
       "Keys packet: ends before its run"},
      {"keys, a run without its keys",
       Cut(WritePacket(KeysPacket{0, 0, KeyRun(3)}), 1),
       "Keys packet: ends before its keys"},
      {"keys, half of one", Cut(WritePacket(KeysPacket{0, 0, {1, 0x700}}), 1),
       "Keys packet: ends inside its keys"},
      {"keys, a varint of 65 bits",
       {'Z', 6, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02, 0,
        0},
       "Keys packet: its first tick has more than 64 bits"},
      {"keys, a varint of 11 bytes",
       {'Z', 6, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x81, 1,
        0, 0},
       "Keys packet: its first tick has more than 64 bits"},
      {"keys, a varint written long",
       {'Z', 6, 0x85, 0x00, 0, 0},
       "Keys packet: its first tick is written longer than it is"},
      {"keys, an acknowledged tick written long",
       {'Z', 6, 5, 0x80, 0x00, 0},
       "Keys packet: its acknowledged tick is written longer than it is"},
      {"keys, a varint cut",
       {'Z', 6, 0x85},
       "Keys packet: ends inside its first tick"},
      {"keys, keys written long",
       {'Z', 6, 0, 0, 1, 1, 0x81, 0x00},
       "Keys packet: its keys is written longer than it is"},
      {"keys, keys of 40 bits",
       {'Z', 6, 0, 0, 1, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
       "Keys packet: keys 0x800000000 hold a bit of no action"},
      {"keys, a run of none",
       {'Z', 6, 0, 0, 2, 0, 1},
       "Keys packet: a run of no ticks"},
      {"keys, a run past the count",
       {'Z', 6, 0, 0, 2, 3, 1},
       "Keys packet: a run of 3 ticks, 2 left"},
      {"keys, a second run past the count",
       {'Z', 6, 0, 0, 3, 2, 1, 2, 4},
       "Keys packet: a run of 2 ticks, 1 left"},
      {"keys, two runs of the same",
       {'Z', 6, 0, 0, 2, 1, 7, 1, 7},
       "Keys packet: two runs of the same keys side by side"},
      {"keys, a run after the count",
       {'Z', 6, 0, 0, 1, 1, 7, 1, 8},
       "Keys packet: 2 bytes after its end"},
      {"keys, a run past 65 bits",
       {'Z', 6, 0, 0, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
        0x7f, 0},
       "Keys packet: its run has more than 64 bits"},
      {"frames of 0", WritePacket(Frames(0, 0)),
       "Frames packet: count of players 0 is not 1 to 4"},
      {"frames of 5", WritePacket(Frames(5, 0)),
       "Frames packet: count of players 5 is not 1 to 4"},
      {"frames, delay 31", WritePacket(FramesPacket{0, 0, 1, 31, {}}),
       "Frames packet: delay 31 is not 0 to 30"},
      {"frames, 65 ticks", WritePacket(Frames(2, 65)),
       "Frames packet: 65 ticks of keys, more than 64"},
      {"frames, a bit of no action",
       WritePacket(FramesPacket{0, 0, 3, 0, {{0, 0, 0xf000, 0}}}),
       "Frames packet: keys 0xf000 hold a bit of no action"},
      {"frames, past the last tick",
       WritePacket(FramesPacket{Last - 1, 0, 1, 0, {{}, {}, {}}}),
       "Frames packet: its ticks run past the last tick there is"},
      {"frames, a row cut", Cut(WritePacket(Frames(3, 4)), 2),
       "Frames packet: ends before its keys"},
      {"frames, two runs of the same row",
       {'Z', 7, 0, 0, 2, 0, 3, 1, 5, 6, 2, 5, 6},
       "Frames packet: two runs of the same keys side by side"},
      {"frames, a run past the count",
       {'Z', 7, 0, 0, 2, 0, 3, 1, 5, 6, 3},
       "Frames packet: a run of 3 ticks, 2 left"},
      {"frames, a run of none",
       {'Z', 7, 0, 0, 1, 0, 1, 0, 5},
       "Frames packet: a run of no ticks"},
      {"frames, a bit of no action of a varint",
       {'Z', 7, 0, 0, 2, 0, 1, 1, 0, 0x80, 0x10},
       "Frames packet: keys 0x0800 hold a bit of no action"},
      {"frames, first tick written long",
       {'Z', 7, 0xff, 0x00, 0, 1, 0, 0},
       "Frames packet: its first tick is written longer than it is"},
  };
  // No case may yield a packet, and the text must match exactly, so rewording a message in the
  // reader means changing it here too.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadPacket(c.bytes, error).has_value()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(NetPackets, EveryCutOfEveryPacketIsRefused) {
  for (const Valid& v : ValidPackets()) {
    // The whole packet is valid, so a refusal below can come only from the missing end.
    const std::vector<uint8_t> bytes = WritePacket(v.packet);
    // The largest start is cut at its fields and in its world's first and
    // last bytes alone: every length of it would take minutes.
    for (size_t size = 0; size < bytes.size(); ++size) {
      // Lengths 0 to 64 and the last 64 are tried; a start of 1045 bytes skips 65 to 980. The
      // order of the two tests matters: for a packet shorter than 64 bytes the subtraction would
      // wrap, but size > 64 is false there and it is not reached.
      if (size > 64 && size < bytes.size() - 64)
        continue;
      // A copy of exactly this length, so the bytes cut off are not behind it for the reader to
      // find by mistake.
      const std::vector<uint8_t> cut(bytes.begin(),
                                     bytes.begin() + static_cast<long>(size));
      std::string error;
      EXPECT_FALSE(ReadPacket(cut, error).has_value())
          << v.name << " cut to " << size << " bytes";
      // With fewer than two bytes there is no kind to name, and the reader gives other messages:
      // "an empty packet" or "a packet that ends before its kind".
      if (size >= 2) {
        // The fault must be the end itself, either before or inside a field. Any other message
        // would mean that the reader judged a value it had not fully received.
        EXPECT_NE(error.find(" packet: ends "), std::string::npos)
            << v.name << " cut to " << size << ": " << error;
      }
    }
  }
}

}  // namespace
