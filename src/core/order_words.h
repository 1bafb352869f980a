// The order language's first words: one table read both by the order
// interpreter, which runs a line by its first word, and by the mission
// checker, which knows a line's first word from it.
#pragma once

#include <string_view>

enum class Order {
  None,  // not a first word: the line waits
  IfDead,
  Multi,
  Attack,
  Return,
  Create,
  Skip,
  DockShip,
  Dock,
  Warp,
  Cargo,
  ChangeAllegiance,
  Activate,
  WarpTo,
  Move,
};

struct OrderWord {
  std::string_view word;
  Order order;
};

inline constexpr OrderWord OrderWords[] = {
    {"IFDEAD", Order::IfDead},
    {"MULTI", Order::Multi},
    {"ATTACK", Order::Attack},
    {"RETURN", Order::Return},
    {"CREATE", Order::Create},
    {"SKIP", Order::Skip},
    {"DOCKSHIP", Order::DockShip},
    {"DOCK", Order::Dock},
    {"WARP", Order::Warp},
    {"CARGO", Order::Cargo},
    {"CALG", Order::ChangeAllegiance},
    {"ACTIVATE", Order::Activate},
    {"WARPTO", Order::WarpTo},
    {"MOVE", Order::Move},
};

// The order a line's first word (already in upper case) names, or None.
constexpr Order OrderOf(std::string_view word) {
  for (const OrderWord& k : OrderWords) {
    if (k.word == word)
      return k.order;
  }
  return Order::None;
}
