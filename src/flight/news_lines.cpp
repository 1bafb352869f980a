/*
 * Turns the events noted in one frame into upper-case text as a given viewer should read it. The
 * viewer is first reduced to a FiredBy value, and comparing that with each event decides between
 * "YOU" and a name, and whether a lock or shield event is told. The world and the events are only
 * read.
 */
#include "flight/news_lines.h"

#include <algorithm>

#include "core/ship_classes.h"
#include "core/upper_case.h"

namespace {

// The FiredBy value of the viewer's own craft; FiredByNobody for a crew
// member holding no ship, so that nobody's deeds are told as the viewer's.
int Own(const World& w, int viewer) {
  if (viewer <= 1 || viewer > MaxPlayers)
    return FiredByPlayer;
  return w.CrewSlot[static_cast<size_t>(viewer)];
}

// A fractional type is cut, not rounded: 1.5 is looked up as class 1.
std::string ShipCalled(const World& w, int slot, float type) {
  if (slot < 1 || slot > MaxShips)
    return "SHIP";
  const std::string& name = w.ShipName[static_cast<size_t>(slot)];
  // A name made only of blanks counts as none.
  if (name.find_first_not_of(' ') != std::string::npos)
    return UpperCase(name);
  // A type outside the classes (NaN too) is just a ship.
  const ShipClass* cls = type >= 1 && type <= LastShipClass
                             ? KnownClass(static_cast<int>(type))
                             : nullptr;
  const std::string label =
      cls != nullptr && cls->label[0] != '\0' ? cls->label : "SHIP";
  return label + " " + std::to_string(slot);
}

// Who did it, or who it happened to: `by` a FiredBy value.
std::string Called(const World& w, int by, int own, float type) {
  // Without the first test, a viewer holding no ship would match a FiredByNobody event and read
  // "YOU".
  if (by != FiredByNobody && by == own)
    return "YOU";
  if (by == FiredByPlayer)
    return "PLAYER 1";
  return ShipCalled(w, by, type);
}

float TypeAt(const World& w, int slot) {
  return slot >= 1 && slot <= MaxShips ? w.ShipType[static_cast<size_t>(slot)]
                                       : NoShip;
}

}  // namespace

std::vector<std::string> NewsLines(const World& w, const FlightNews& news,
                                   int viewer) {
  std::vector<std::string> lines;
  const int own = Own(w, viewer);
  // A count above the list's size is cut to it, which keeps the index in range.
  const int count = std::min(news.count, static_cast<int>(news.list.size()));
  for (int i = 0; i < count; ++i) {
    const NewsEvent& e = news.list[static_cast<size_t>(i)];
    switch (e.kind) {
      case NewsKind::Destroyed: {
        const std::string victim = Called(w, e.slot, own, e.type);
        // The event's type belongs to the ship destroyed, so the doer's is read from the world as
        // it now stands.
        if (e.by == FiredByNobody)
          lines.push_back(victim + " DESTROYED");
        else
          lines.push_back(Called(w, e.by, own, TypeAt(w, e.by)) +
                          " DESTROYED " + victim);
        break;
      }
      case NewsKind::TorpedoLock:
        if (e.by != FiredByNobody && e.by == own)
          lines.push_back("TORPEDO LOCKED ON " + ShipCalled(w, e.slot, e.type));
        break;
      case NewsKind::ShieldDown:
        // Slot 0 is compared as FiredByPlayer.
        if ((e.slot == 0 ? FiredByPlayer : e.slot) == own)
          lines.push_back("SHIELD DOWN");
        break;
    }
  }
  return lines;
}

std::string NewsNotice(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : " - ") + line;
  return text;
}
