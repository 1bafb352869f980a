// What happened in a frame, as the player is told it in a line over the
// picture: a ship destroyed and by whom, a torpedo sent after its target, a
// shield knocked down.
//
// The frame parts note these in World::News as they happen, beside what
// they note for the ears; the runner reads and empties the list once a
// frame. Like World::Heard, no rule reads it and it is neither dumped nor
// hashed, so a flight is the same flight whether anybody reads the news.
#pragma once

#include <array>
#include <cstdint>

// Who fired a projectile (World::ShotFiredBy): a ship slot 1..MaxShips, the
// player's own craft, or nobody known.
constexpr int16_t FiredByNobody = 0;
constexpr int16_t FiredByPlayer = -1;

enum class NewsKind : uint8_t {
  Destroyed,    // `slot` (of type `type`) destroyed by `by`
  TorpedoLock,  // `by` sent a torpedo after `slot`
  ShieldDown,   // the shield of `slot` (0: the player's craft) reached 0
};

struct NewsEvent {
  NewsKind kind;
  int16_t slot;  // the ship it happened to; 0 for the player's craft
  int16_t by;    // a FiredBy value: who did it
  float type;    // the ship's type as it was (a destroyed ship has none left)
};

struct FlightNews {
  // Past this many in one frame the rest are dropped, never written outside
  // the list.
  std::array<NewsEvent, 32> list{};
  int count = 0;
};

inline void Note(FlightNews& news, NewsKind kind, int slot, int by,
                 float type = 0) {
  if (news.count < static_cast<int>(news.list.size()))
    news.list[static_cast<size_t>(news.count++)] = {
        kind, static_cast<int16_t>(slot), static_cast<int16_t>(by), type};
}
