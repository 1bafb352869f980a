// The rules that a campaign mission keeps, checked on the tables as a mission
// file leaves them: every ship and line is well-formed, stays within what the
// order language can hold, and every objective can be met. The game itself
// accepts anything; this is for mission authors (makemission refuses to
// write a mission that breaks a rule, and the campaign's tests run it over
// the files in data/).
#pragma once

#include <string>
#include <vector>

struct World;

// The problems found, one text each ("ship 4 line 2: ..."); empty when the
// mission keeps every rule.
std::vector<std::string> CheckMission(const World& w);
