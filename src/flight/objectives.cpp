// The mission's objective lines, checked at the end of every frame: marks
// the lines just met, fires the scheduled appearances and counts what is
// still open.
#include <string>

#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"
#include "flight/flight.h"

namespace {

enum class Goal { Leave, Destroy };

// The slot that a word names. A number beyond the ship tables names no ship
// at all (-1).
int SlotOf(const std::string& word) {
  double n = RoundHalfEven(WordValue(word));
  if (n < 0 || n > MaxShips)
    return -1;
  return static_cast<int>(n);
}

bool Met(const World& w, int n, Goal goal) {
  if (n < 0)
    return false;  // a ship that cannot exist never leaves or dies
  if (w.ShipType[n] != NoShip)
    return false;
  return goal == Goal::Leave ? w.ShipHealth[n] > 0 : w.ShipHealth[n] <= 0;
}

// COMPLETE n / DESTROY n. The mark is written into the line itself, but the
// count goes by the words as they were split: a line met in this frame is
// still open in this frame.
void CheckGoal(World& w, int b, Goal goal) {
  if (w.Tok[3].empty() && Met(w, SlotOf(w.Tok[2]), goal)) {
    w.Objective[b] = w.Tok[1] + " " + w.Tok[2] + " F";
  }
  if (w.Tok[3] != "F")
    w.OpenObjectives = ToInt16(w.OpenObjectives + 1);
}

// CREATE t n y: once the mission clock has passed second t, slot n gets type
// y, and the line is emptied so that it fires once. A slot beyond the ship
// tables gets nothing, but the line is used up all the same.
void CheckCreate(World& w, int b) {
  double t = RoundHalfEven(WordValue(w.Tok[2]));
  if (!(t < w.MissionSecs))
    return;
  int n = SlotOf(w.Tok[3]);
  if (n >= 0) {
    const float before = w.ShipType[n];
    w.ShipType[n] = static_cast<float>(WordValue(w.Tok[4]));
    HearTypeChange(w.Heard, n, before, w.ShipType[n], w.ShipX[n], w.ShipY[n]);
  }
  w.Objective[b].clear();
}

}  // namespace

void CheckObjectives(World& w) {
  for (int b = 1; b <= MaxObjectives; ++b) {
    SplitWords(w, w.Objective[b]);
    if (w.Tok[1] == "COMPLETE")
      CheckGoal(w, b, Goal::Leave);
    if (w.Tok[1] == "DESTROY")
      CheckGoal(w, b, Goal::Destroy);
    if (w.Tok[1] == "CREATE")
      CheckCreate(w, b);
  }
}
