// The two walkers of a world snapshot (runner/world_snapshot.cpp): they go
// over the state dump's own list of fields (runner/state_dump.cpp), so that
// the snapshot, the dump and the digest can never disagree about what a
// world is. The layout, field by field in the list's order:
// - integers little-endian in their own width, floats and doubles as the
//   bits of their IEEE value (so every value, NaN and infinity among them,
//   comes back to the bit);
// - a screen as one byte, its place in the enum;
// - a text as its length (4 bytes) and its bytes, at most MaxSnapshotText;
// - a table (a fixed array, the records of a pool, the listed file names)
//   as its count (2 bytes) and its entries; the reader takes only the count
//   the world has.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/bits.h"
#include "core/world.h"

// Longer than any text of a world that could travel: a whole snapshot
// larger than this is refused by the packets long before.
constexpr uint32_t MaxSnapshotText = 1u << 20;

struct SnapshotWriter {
  static constexpr bool listsEverything = true;
  std::vector<uint8_t> out;

  template <typename T>
  void Int(T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t b = 0; b < sizeof bits; ++b)
      out.push_back(static_cast<uint8_t>(bits >> (8 * b)));
  }
  void Count(size_t count) { Int(static_cast<uint16_t>(count)); }

  template <typename T>
  void operator()(const char*, const T& number) {
    if constexpr (std::is_same_v<T, float>)
      Int(BitsAs<uint32_t>(number));
    else if constexpr (std::is_same_v<T, double>)
      Int(BitsAs<uint64_t>(number));
    else
      Int(number);
  }
  void operator()(const char*, Screen screen) {
    Int(static_cast<uint8_t>(screen));
  }
  void operator()(const char*, const std::string& text) {
    Int(static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  template <typename T, size_t N>
  void operator()(const char* name, const std::array<T, N>& table) {
    Count(N);
    for (const T& e : table)
      (*this)(name, e);
  }
  void List(const char* name, const std::string* first, int count) {
    Count(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      (*this)(name, first[i]);
  }
  template <typename Each>
  void Records(const char*, int last, Each each) {
    Count(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i)
      each(i, *this);
  }
};

// Reads into the world it is given. The first fault is kept, with the name
// of the field it was found in, and stops all further reading: the fields
// after it keep what they held.
struct SnapshotReader {
  static constexpr bool listsEverything = true;
  const std::vector<uint8_t>& in;
  size_t at = 0;
  std::string error;  // empty while all is well

  explicit SnapshotReader(const std::vector<uint8_t>& bytes) : in(bytes) {}

  bool Failed() const { return !error.empty(); }
  void Fail(const std::string& why) {
    if (!Failed())
      error = why;
  }
  // The next `size` bytes, or null (and the fault) when they are not there.
  const uint8_t* Take(size_t size, const char* name) {
    if (Failed())
      return nullptr;
    if (in.size() - at < size) {
      Fail(std::string("cut short in ") + name);
      return nullptr;
    }
    const uint8_t* bytes = in.data() + at;
    at += size;
    return bytes;
  }
  template <typename T>
  bool Int(T& value, const char* name) {
    using U = std::make_unsigned_t<T>;
    const uint8_t* bytes = Take(sizeof(U), name);
    if (!bytes)
      return false;
    U bits = 0;
    for (size_t b = 0; b < sizeof bits; ++b)
      bits = static_cast<U>(bits | static_cast<U>(U{bytes[b]} << (8 * b)));
    value = static_cast<T>(bits);
    return true;
  }
  bool Count(size_t expected, const char* name) {
    uint16_t count = 0;
    if (!Int(count, name))
      return false;
    if (count != expected)
      Fail(std::string(name) + " has " + std::to_string(count) +
           " entries, not " + std::to_string(expected));
    return !Failed();
  }

  template <typename T>
  void operator()(const char* name, T& number) {
    if constexpr (std::is_same_v<T, float>) {
      uint32_t bits = 0;
      if (Int(bits, name))
        number = BitsAs<float>(bits);
    } else if constexpr (std::is_same_v<T, double>) {
      uint64_t bits = 0;
      if (Int(bits, name))
        number = BitsAs<double>(bits);
    } else {
      Int(number, name);
    }
  }
  void operator()(const char* name, Screen& screen) {
    uint8_t value = 0;
    if (!Int(value, name))
      return;
    if (value > static_cast<uint8_t>(Screen::LoadScreen))
      Fail(std::string(name) + " " + std::to_string(value) +
           " is not a screen");
    else
      screen = static_cast<Screen>(value);
  }
  void operator()(const char* name, std::string& text) {
    uint32_t size = 0;
    if (!Int(size, name))
      return;
    if (size > MaxSnapshotText) {
      Fail(std::string("a text of ") + std::to_string(size) + " bytes in " +
           name + " (at most " + std::to_string(MaxSnapshotText) + ")");
      return;
    }
    if (const uint8_t* bytes = Take(size, name))
      text.assign(reinterpret_cast<const char*>(bytes), size);
  }
  template <typename T, size_t N>
  void operator()(const char* name, std::array<T, N>& table) {
    if (!Count(N, name))
      return;
    for (T& e : table)
      (*this)(name, e);
  }
  void List(const char* name, std::string* first, int count) {
    if (!Count(static_cast<size_t>(count), name))
      return;
    for (int i = 0; i < count; ++i)
      (*this)(name, first[i]);
  }
  template <typename Each>
  void Records(const char* name, int last, Each each) {
    if (!Count(static_cast<size_t>(last) + 1, name))
      return;
    for (int i = 0; i <= last && !Failed(); ++i)
      each(i, *this);
  }
};

// The state dump's list walked for a snapshot: every field of it whatever
// its value (the dump leaves some out while they are 0), then the crew's
// tables. Defined beside the list, in runner/state_dump.cpp.
void VisitSnapshot(const World& w, SnapshotWriter& out);
void VisitSnapshot(World& w, SnapshotReader& in);
