// The packets as bytes: 'Z', a kind, then the packet's fields in the order
// they are declared, little-endian, those of Keys and Frames as varints
// and runs (docs/robustness.md, "Network packets").
// A count goes before what it counts and is checked against its cap before
// anything is taken, so that no packet makes the reader hold more than the
// packet itself.
#include "runner/net_packets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "core/bits.h"
#include "platform/kit.h"

namespace {

constexpr uint8_t Magic = 'Z';
// Hello's version: "1.0.0" and the like.
constexpr size_t MaxVersionLength = 32;
// Ticks between a key read and its frame: a second.
constexpr int MaxDelay = 30;
// The mission loop's pause: paused (bit 0), P held (bit 1).
constexpr int MaxPauseFlags = 3;
constexpr uint16_t KeyBits = (1u << FlightActionCount) - 1;

// The kind byte of each packet is its place in Packet, from 1.
constexpr const char* KindNames[] = {"Hello",  "Welcome", "Refuse", "Lobby",
                                     "Start",  "Keys",    "Frames", "Digest",
                                     "Desync", "Left",    "End",    "Screen"};
static_assert(std::size(KindNames) == std::variant_size_v<Packet>);

class Writer {
 public:
  template <typename T>
  void Uint(T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
      bytes_.push_back(
          static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
  }
  void Int8(int8_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void Double(double value) { Uint(BitsAs<uint64_t>(value)); }
  // A count too large for its field is written as the largest it holds,
  // with that many items: the reader refuses it, as it was never a packet.
  template <typename CountType>
  size_t Count(size_t count) {
    const size_t written =
        std::min<size_t>(count, std::numeric_limits<CountType>::max());
    Uint(static_cast<CountType>(written));
    return written;
  }
  // Seven bits a byte, low first; the top bit says another follows.
  void Varint(uint64_t value) {
    while (value >= 0x80) {
      bytes_.push_back(static_cast<uint8_t>(value | 0x80));
      value >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(value));
  }
  // A tick near another, as the step from it: modulo 2^64 and zigzagged,
  // so that a step back or forward of a few ticks takes a byte.
  void Step(uint64_t from, uint64_t to) {
    const uint64_t step = to - from;
    Varint((step << 1) ^ (0 - (step >> 63)));
  }
  void Text(const std::string& text) {
    const size_t n = Count<uint16_t>(text.size());
    bytes_.insert(bytes_.end(), text.begin(),
                  text.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Fail(const std::string& fault) {
    if (fault_.empty())
      fault_ = fault;
    return false;
  }
  const std::string& Fault() const { return fault_; }
  size_t Left() const { return bytes_.size() - at_; }

  template <typename T>
  bool Uint(T& value, const char* field) {
    if (!Has(sizeof(T), field))
      return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    value = static_cast<T>(v);
    at_ += sizeof(T);
    return true;
  }
  bool Double(double& value, const char* field) {
    uint64_t v = 0;
    if (!Uint(v, field))
      return false;
    value = BitsAs<double>(v);
    return std::isfinite(value) ||
           Fail(std::string(field) + " is not a finite number");
  }
  template <typename T>
  bool Within(T& value, int low, int high, const char* field) {
    int v = 0;
    if constexpr (std::is_same_v<T, int8_t>) {
      uint8_t raw = 0;
      if (!Uint(raw, field))
        return false;
      v = raw < 128 ? raw : raw - 256;
      value = static_cast<int8_t>(v);
    } else {
      if (!Uint(value, field))
        return false;
      v = value;
    }
    return (v >= low && v <= high) ||
           Fail(std::string(field) + " " + std::to_string(v) + " is not " +
                std::to_string(low) + " to " + std::to_string(high));
  }
  // Printable ASCII alone: a text may end up on a terminal, where a control
  // character from a stranger could do what it likes.
  bool Text(std::string& text, size_t cap, const char* field) {
    uint16_t n = 0;
    if (!Uint(n, field))
      return false;
    if (n > cap)
      return Fail(std::string("a ") + field + " of " + std::to_string(n) +
                  " characters, more than " + std::to_string(cap));
    if (!Has(n, field))
      return false;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = bytes_[at_ + i];
      if (c < 32 || c > 126) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", c);
        return Fail(std::string("the ") + field + " holds " + hex +
                    ", not a printable character");
      }
    }
    text.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return true;
  }
  template <typename CountType>
  bool Count(size_t& count, size_t cap, const char* what) {
    CountType n = 0;
    if (!Uint(n, what))
      return false;
    count = n;
    return count <= cap || Fail(std::to_string(count) + " " + what +
                                ", more than " + std::to_string(cap));
  }
  bool Bytes(std::vector<uint8_t>& out, size_t count, const char* field) {
    if (!Has(count, field))
      return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  bool Keys(uint16_t& keys, const char* field) {
    if (!Uint(keys, field))
      return false;
    if ((keys & ~KeyBits) == 0)
      return true;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04x", keys);
    return Fail(std::string("keys ") + hex + " hold a bit of no action");
  }
  // One way to write each number: a varint of more than 64 bits, or with
  // a last byte of 0 after others (a longer way to write a smaller one), is
  // refused, so that a packet read and written again is the same bytes.
  bool Varint(uint64_t& value, const char* field) {
    value = 0;
    for (int shift = 0;; shift += 7) {
      if (Left() == 0)
        return shift == 0 ? Has(1, field)
                          : Fail(std::string("ends inside its ") + field);
      const uint8_t byte = bytes_[at_++];
      if (shift == 63 && byte > 1)
        return Fail(std::string("its ") + field + " has more than 64 bits");
      value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0)
        return byte != 0 || shift == 0 ||
               Fail(std::string("its ") + field +
                    " is written longer than it is");
    }
  }
  bool Step(uint64_t from, uint64_t& to, const char* field) {
    uint64_t zigzag = 0;
    if (!Varint(zigzag, field))
      return false;
    to = from + ((zigzag >> 1) ^ (0 - (zigzag & 1)));
    return true;
  }
  bool VarKeys(uint16_t& keys, const char* field) {
    uint64_t v = 0;
    if (!Varint(v, field))
      return false;
    if ((v & ~static_cast<uint64_t>(KeyBits)) == 0) {
      keys = static_cast<uint16_t>(v);
      return true;
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%04llx",
                  static_cast<unsigned long long>(v));
    return Fail(std::string("keys ") + hex + " hold a bit of no action");
  }
  // A run of `left` ticks still to come: 1 to `left` long.
  bool Run(size_t& length, size_t left) {
    uint64_t n = 0;
    if (!Varint(n, "run"))
      return false;
    if (n == 0)
      return Fail("a run of no ticks");
    if (n > left)
      return Fail("a run of " + std::to_string(n) + " ticks, " +
                  std::to_string(left) + " left");
    length = static_cast<size_t>(n);
    return true;
  }
  // The ticks first .. first + count - 1 must all be ticks.
  bool Ticks(uint64_t first, size_t count) {
    return count == 0 ||
           first <= std::numeric_limits<uint64_t>::max() - (count - 1) ||
           Fail("its ticks run past the last tick there is");
  }

 private:
  bool Has(size_t n, const char* field) {
    if (Left() >= n)
      return true;
    return Fail(
        std::string(Left() == 0 ? "ends before its " : "ends inside its ") +
        field);
  }

  const std::vector<uint8_t>& bytes_;
  size_t at_ = 2;
  std::string fault_;
};

// ---- each packet, written and read -----------------------------------------

void Write(Writer& w, const HelloPacket& p) {
  w.Uint(p.protocol);
  w.Text(p.version);
  w.Uint(p.dataHash);
  w.Int8(p.allegiance);
}
bool Read(Reader& r, HelloPacket& p) {
  // Any protocol is read, so that the host can say the two differ.
  return r.Uint(p.protocol, "protocol") &&
         r.Text(p.version, MaxVersionLength, "version") &&
         r.Uint(p.dataHash, "data hash") &&
         r.Within(p.allegiance, -1, 3, "allegiance");
}

void Write(Writer& w, const WelcomePacket& p) {
  w.Uint(p.player);
}
bool Read(Reader& r, WelcomePacket& p) {
  return r.Within(p.player, 2, MaxPlayers, "player");
}

void Write(Writer& w, const RefusePacket& p) {
  w.Text(p.reason);
}
bool Read(Reader& r, RefusePacket& p) {
  return r.Text(p.reason, MaxReasonLength, "reason");
}

void Write(Writer& w, const LobbyPacket& p) {
  w.Uint(p.count);
}
bool Read(Reader& r, LobbyPacket& p) {
  return r.Within(p.count, 1, MaxPlayers, "count of players");
}

void Write(Writer& w, const StartPacket& p) {
  w.Uint(p.tick);
  w.Double(p.clockStart);
  w.Uint(p.players);
  w.Uint(p.delay);
  w.Uint(p.pauseFlags);
  w.Double(p.pauseSince);
  w.Uint(p.missionHash);
  const size_t n = w.Count<uint32_t>(p.world.size());
  for (size_t i = 0; i < n; ++i)
    w.Uint(p.world[i]);
  w.Uint(p.keys);
}
bool Read(Reader& r, StartPacket& p) {
  size_t n = 0;
  return r.Uint(p.tick, "tick") && r.Double(p.clockStart, "clock start") &&
         r.Within(p.players, 1, MaxPlayers, "count of players") &&
         r.Within(p.delay, 0, MaxDelay, "delay") &&
         r.Within(p.pauseFlags, 0, MaxPauseFlags, "pause flags") &&
         r.Double(p.pauseSince, "pause start") &&
         r.Uint(p.missionHash, "mission hash") &&
         r.Count<uint32_t>(n, MaxSnapshotBytes, "bytes of world") &&
         r.Bytes(p.world, n, "world") && r.Keys(p.keys, "keys");
}

// Keys and Frames go every tick: the first tick as a varint, the
// acknowledged one as its step from it, and the ticks' keys as runs of
// equal ones (a varint length, then the keys), since a player's keys stay
// the same for many ticks at a time.
template <typename Item, typename Same, typename Put>
void Runs(Writer& w, const std::vector<Item>& items, size_t n, Same same,
          Put put) {
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    while (end < n && same(items[i], items[end]))
      ++end;
    w.Varint(end - i);
    put(items[i]);
    i = end;
  }
}

// Fills `items` with runs; `take` reads one run's item. Two runs side by
// side of the same item are refused: they are one run.
template <typename Item, typename Same, typename Take>
bool ReadRuns(Reader& r, std::vector<Item>& items, Same same, Take take) {
  for (size_t at = 0; at < items.size();) {
    size_t length = 0;
    if (!r.Run(length, items.size() - at) || !take(items[at]))
      return false;
    if (at > 0 && same(items[at - 1], items[at]))
      return r.Fail("two runs of the same keys side by side");
    std::fill_n(items.begin() + static_cast<std::ptrdiff_t>(at), length,
                items[at]);
    at += length;
  }
  return true;
}

void Write(Writer& w, const KeysPacket& p) {
  w.Varint(p.first);
  w.Step(p.first, p.ack);
  const size_t n = w.Count<uint8_t>(p.keys.size());
  Runs(
      w, p.keys, n, [](uint16_t a, uint16_t b) { return a == b; },
      [&w](uint16_t keys) { w.Varint(keys); });
}
bool Read(Reader& r, KeysPacket& p) {
  size_t n = 0;
  if (!r.Varint(p.first, "first tick") ||
      !r.Step(p.first, p.ack, "acknowledged tick") ||
      !r.Count<uint8_t>(n, MaxTicksPerPacket, "ticks of keys") ||
      !r.Ticks(p.first, n))
    return false;
  p.keys.assign(n, 0);
  return ReadRuns(
      r, p.keys, [](uint16_t a, uint16_t b) { return a == b; },
      [&r](uint16_t& keys) { return r.VarKeys(keys, "keys"); });
}

// A row holds the masks of players 1..players alone.
void Write(Writer& w, const FramesPacket& p) {
  w.Varint(p.first);
  w.Step(p.first, p.ack);
  w.Uint(p.players);
  w.Uint(p.delay);
  const size_t n = w.Count<uint8_t>(p.keys.size());
  const size_t players = std::min<size_t>(p.players, MaxPlayers);
  using Row = std::array<uint16_t, MaxPlayers>;
  Runs(
      w, p.keys, n,
      [players](const Row& a, const Row& b) {
        return std::equal(a.begin(), a.begin() + players, b.begin());
      },
      [&w, players](const Row& row) {
        for (size_t player = 0; player < players; ++player)
          w.Varint(row[player]);
      });
}
bool Read(Reader& r, FramesPacket& p) {
  size_t n = 0;
  if (!r.Varint(p.first, "first tick") ||
      !r.Step(p.first, p.ack, "acknowledged tick") ||
      !r.Within(p.players, 1, MaxPlayers, "count of players") ||
      !r.Within(p.delay, 0, MaxDelay, "delay") ||
      !r.Count<uint8_t>(n, MaxTicksPerPacket, "ticks of keys") ||
      !r.Ticks(p.first, n))
    return false;
  p.keys.assign(n, {});
  using Row = std::array<uint16_t, MaxPlayers>;
  // Players past the count stay 0 in every row, so whole rows compare.
  return ReadRuns(
      r, p.keys, [](const Row& a, const Row& b) { return a == b; },
      [&r, &p](Row& row) {
        for (size_t player = 0; player < p.players; ++player)
          if (!r.VarKeys(row[player], "keys"))
            return false;
        return true;
      });
}

void Write(Writer& w, const DigestPacket& p) {
  w.Uint(p.tick);
  w.Uint(p.digest);
}
bool Read(Reader& r, DigestPacket& p) {
  return r.Uint(p.tick, "tick") && r.Uint(p.digest, "digest");
}

void Write(Writer& w, const DesyncPacket& p) {
  w.Uint(p.tick);
  w.Uint(p.player);
}
bool Read(Reader& r, DesyncPacket& p) {
  return r.Uint(p.tick, "tick") && r.Within(p.player, 1, MaxPlayers, "player");
}

void Write(Writer& w, const LeftPacket& p) {
  w.Uint(p.player);
  w.Uint(p.tick);
  w.Text(p.reason);
}
bool Read(Reader& r, LeftPacket& p) {
  return r.Within(p.player, 2, MaxPlayers, "player") &&
         r.Uint(p.tick, "tick") && r.Text(p.reason, MaxReasonLength, "reason");
}

void Write(Writer& w, const EndPacket& p) {
  w.Uint(p.tick);
  w.Text(p.reason);
}
bool Read(Reader& r, EndPacket& p) {
  return r.Uint(p.tick, "tick") && r.Text(p.reason, MaxReasonLength, "reason");
}

void Write(Writer& w, const ScreenPacket& p) {
  for (uint8_t c : p.palette)
    w.Uint(c);
  const size_t n = w.Count<uint32_t>(p.delta.size());
  for (size_t i = 0; i < n; ++i)
    w.Uint(p.delta[i]);
}
bool Read(Reader& r, ScreenPacket& p) {
  std::vector<uint8_t> palette;
  size_t n = 0;
  if (!r.Bytes(palette, p.palette.size(), "palette") ||
      !r.Count<uint32_t>(n, MaxScreenDeltaBytes, "bytes of screen") ||
      !r.Bytes(p.delta, n, "screen"))
    return false;
  std::copy(palette.begin(), palette.end(), p.palette.begin());
  return true;
}

template <size_t Index>
std::optional<Packet> ReadKind(Reader& r) {
  std::variant_alternative_t<Index, Packet> packet;
  if (!Read(r, packet))
    return std::nullopt;
  return Packet(std::in_place_index<Index>, std::move(packet));
}

template <size_t... Index>
std::optional<Packet> ReadKindAt(size_t index, Reader& r,
                                 std::index_sequence<Index...> /*kinds*/) {
  using ReadOne = std::optional<Packet> (*)(Reader&);
  static constexpr ReadOne readers[] = {&ReadKind<Index>...};
  return readers[index](r);
}

std::string Hex(uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", byte);
  return hex;
}

}  // namespace

std::vector<uint8_t> WritePacket(const Packet& packet) {
  Writer w;
  w.Uint(Magic);
  w.Uint(static_cast<uint8_t>(packet.index() + 1));
  std::visit([&w](const auto& p) { Write(w, p); }, packet);
  return w.Take();
}

std::optional<Packet> ReadPacket(const std::vector<uint8_t>& bytes,
                                 std::string& error) {
  if (bytes.empty()) {
    error = "an empty packet";
    return std::nullopt;
  }
  if (bytes[0] != Magic) {
    error = "not a packet of the game (it starts with " + Hex(bytes[0]) + ")";
    return std::nullopt;
  }
  if (bytes.size() < 2) {
    error = "a packet that ends before its kind";
    return std::nullopt;
  }
  const size_t kind = bytes[1];
  if (kind < 1 || kind > std::size(KindNames)) {
    error = "a packet of unknown kind " + Hex(bytes[1]);
    return std::nullopt;
  }
  Reader r(bytes);
  std::optional<Packet> packet = ReadKindAt(
      kind - 1, r, std::make_index_sequence<std::variant_size_v<Packet>>());
  if (packet && r.Left() > 0) {
    r.Fail(std::to_string(r.Left()) + (r.Left() == 1 ? " byte" : " bytes") +
           " after its end");
    packet.reset();
  }
  if (!packet)
    error = std::string(KindNames[kind - 1]) + " packet: " + r.Fault();
  return packet;
}
