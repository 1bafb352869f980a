// Where two runs of the same mission first part: their state dumps (the
// JSON lines of --dump-every) or their recordings, compared line by line,
// and at the first line that differs the tick and the fields that differ.
#pragma once

#include <string>

// Empty when the two texts are the same bytes; otherwise, e.g.
// "at tick 120: Ships[4].ShipX 12.5 / 12.500001, RndState 77 / 78" (the
// reference's value first) or, for a recording, "at tick 90: the world's
// digest, ship slots 4, 7".
std::string DescribeDifference(const std::string& reference,
                               const std::string& candidate);
