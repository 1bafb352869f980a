#include "core/world.h"
#include "flight/flight.h"

void UpdateShips(World&) {}

bool SplitLine(World& w, const std::string& line) {
  for (int n = 1; n <= MaxWords; ++n) w.Tok[n].clear();
  return line.empty();
}
