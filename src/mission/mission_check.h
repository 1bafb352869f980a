// The mission checker: what a mission's tables hold that breaks the limits
// of the order and objective languages, or that looks like a slip, found
// line by line of the mission file. `zorv --check` prints the findings, the
// editor shows the one for its marked line, and the campaign's compiler
// refuses a mission with any finding under the stricter campaign rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct World;

enum class Severity : uint8_t { Warning, Error };

struct Finding {
  int line = 0;  // line of the mission file, 1..1571 (past it for lines the
                 // game ignores); 0 for the whole file
  Severity severity = Severity::Error;
  std::string where;  // "ship 4 line 3", "objective 2", "ship 4"; may be empty
  std::string text;   // "ATACK: did you mean ATTACK?"
};

// Author rules are those of the game: errors break a limit or make an
// objective that can never be met, warnings point at likely slips. The
// campaign's own missions keep stricter rules on top (every slot argument a
// ship of the mission, single blanks, named ships, ...), all of them errors.
enum class CheckRules : uint8_t { Author, Campaign };

// A line being typed in the editor, checked as if it were already stored:
// slot 0 for the objective line `line`, else order line `line` of `slot`.
struct TypedLine {
  int slot = 0;
  int line = 0;
  std::string text;
};

// The findings for a mission in the tables, in the order of the file's lines;
// with `onlyLine`, only those of that line of the file (what the editor
// shows for its marked line, every frame).
std::vector<Finding> CheckMission(const World& w,
                                  CheckRules rules = CheckRules::Author,
                                  const TypedLine* typed = nullptr,
                                  int onlyLine = 0);

// Loads the file as LoadMission does (".ZMS" added unless the name has an
// extension) and checks it; a file that cannot be read or is too short is
// one error. `shownName` receives the name of the file opened.
std::vector<Finding> CheckMissionFile(const std::string& name,
                                      std::string& shownName,
                                      CheckRules rules = CheckRules::Author);

// "FILE:LINE: error: ship 4 line 3: message", with every byte outside
// printable ASCII written out ("\x1b", "\0") and a backslash doubled, so
// that no text of a mission reaches a terminal as a command.
std::string FindingText(const std::string& file, const Finding& finding);

// Where fields lie in a mission file: field 1..31 of a slot's block (5..24
// its order lines), the objective lines, the player's class.
int SlotFieldLine(int slot, int field);
int OrderFileLine(int slot, int line);
int ObjectiveFileLine(int line);
constexpr int ClassFileLine = 1571;

// The keyword of `keywords` nearest to `word` in spelling (fewest letters
// added, dropped, changed or two neighbours swapped; the first of equals),
// or empty when none is near: at most one change in three letters of the
// keyword, and one always.
std::string NearestKeyword(const std::string& word,
                           const std::vector<std::string>& keywords);
