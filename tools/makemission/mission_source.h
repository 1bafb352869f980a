// Mission sources: a mission and its briefing written compactly as text, one
// statement a line, and compiled into the world's tables (which SaveMission
// then writes as the 1571-line mission file) and the briefing file's lines.
//
//   mission C1M3              the mission's name: C1M3.ZMS and ZORVB3.TX1
//   class 2                   the player's craft, 1..4
//   ship 4                    starts the block of slot 4 (1..50)
//     name KESTREL            everything after the word, as written
//     type CON                a number 1..10 or DEF LIF GUN BSL BTL-SHP
//                             LGT-CRS DRP-CRY ROYAL CON WARHOG
//     hidden                  written as type 11: a CREATE brings it in
//     at 400 -200             position
//     heading 90              degrees, 0 up, 90 right
//     side 1                  allegiance 1..3
//     hull 100                default: the full hull of its type
//     shield 0                default 0
//     cargo MEDICAL           default: none
//     do MOVE 800 -200 2      the next order line, as written; "do" alone
//                             leaves an empty line
//   objective DESTROY 4       the next objective line, as written
//   briefing / background / objectives
//     ...lines...             one section of the briefing file; "." stands
//   end                       for a line of one blank (shown empty)
//
// A line whose first word begins with "#" is a comment; blank lines are
// ignored. Leading blanks are ignored everywhere, trailing blanks too.
#pragma once

#include <array>
#include <string>
#include <vector>

struct World;

struct MissionSource {
  std::string name;  // "C1M3"
  int number = 0;    // the mission number, from the name
  // The three briefing sections: briefing, background, objectives.
  std::array<std::vector<std::string>, 3> sections{};
};

// Compiles a source into the tables of a world that InitWorld has prepared
// (ShipClasses gives the default hulls). Slots without a block stay empty.
// A problem throws FatalError "fileName:line: what is wrong".
MissionSource CompileMissionSource(World& w, const std::string& text,
                                   const std::string& fileName);

// The bytes of the briefing file: each section's lines and an empty line
// after each section, every line ended by CR LF.
std::string BriefingFileText(const MissionSource& source);

// "ZORVB" + mission number + ".TX1".
std::string BriefingFileName(const MissionSource& source);
