// The mission compiler and the campaign rules: a small sound mission passes,
// and each kind of fault is named.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "makemission/mission_source.h"
#include "mission/mission_check.h"

namespace {

const char* const Sound = R"(mission C1M4
class 3
ship 1
  name KESTREL
  type CON
  side 1
  at 100 0
  cargo ORE
  do MOVE 500 0 2
  do DOCK 50
  do WARP
ship 2
  name RAIDER
  type DEF
  side 2
  at 900 0
  do ATTACK 1 3
  do ATTACK Y 3
ship 3
  name LATE RAIDER
  type DEF
  hidden
  side 2
  at 900 400
  do ATTACK Y 4
objective COMPLETE 1
objective DESTROY 2
objective DESTROY 3
objective CREATE 10 3 1
briefing
GUARD THE KESTREL.
end
background
.
end
objectives
KESTREL WARPS OUT
end
)";

// The world is created with the struct, so it exists before InitWorld and the compiler write to
// it, and it lives as long as the result does.
struct Compiled {
  std::unique_ptr<World> w = std::make_unique<World>();
  MissionSource source;
};

// Each call starts from a freshly initialised world, so no ship or objective carries over between
// cases. "T.txt" is the name that compile errors quote; a FatalError passes through to the caller.
Compiled Compile(const std::string& text) {
  Compiled c;
  InitWorld(*c.w);
  c.source = CompileMissionSource(*c.w, text, "T.txt");
  return c;
}

// The source with its first `from` replaced by `to`.
std::string With(const std::string& from, const std::string& to) {
  std::string text = Sound;
  size_t at = text.find(from);
  // This only records a failure. With no match, the replace below then throws std::out_of_range,
  // so a case whose text is no longer in the fixture cannot pass unnoticed.
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// One finding per line, so an empty result means that the rules found nothing. Text that does not
// compile throws here instead of yielding a finding.
std::string Problems(const std::string& text) {
  Compiled c = Compile(text);
  std::string all;
  for (const auto& f : CheckMission(*c.w, CheckRules::Campaign))
    all += FindingText("T.ZMS", f) + "\n";
  return all;
}

TEST(MakeMissionSource, CompilesIntoTheTables) {
  Compiled c = Compile(Sound);
  World& w = *c.w;
  EXPECT_EQ(c.source.name, "C1M4");
  EXPECT_EQ(BriefingFileName(c.source), "ZORVB4.TX1");
  EXPECT_EQ(w.PlayerClass, 3);
  EXPECT_EQ(w.ShipType[1], 9);
  EXPECT_EQ(w.ShipHealth[1], 100);  // the full hull of a CON
  EXPECT_EQ(w.ShipX[1], 100);
  EXPECT_EQ(w.ShipCargo[1], "ORE");
  EXPECT_EQ(w.ShipOrders[1][2], "DOCK 50");
  // Order lines count from 1: ship 1 has three "do" lines, so the fourth is empty.
  EXPECT_EQ(w.ShipOrders[1][4], "");
  EXPECT_EQ(w.ShipType[3], 11);    // hidden
  EXPECT_EQ(w.ShipHealth[3], 50);  // with the hull of what it becomes
  EXPECT_EQ(w.ShipName[3], "LATE RAIDER");
  EXPECT_EQ(w.ShipType[4], 0);
  EXPECT_EQ(w.Objective[4], "CREATE 10 3 1");
  // An empty line closes each section. The background's "." therefore comes out as a line with a
  // single blank, which keeps that section from looking empty.
  EXPECT_EQ(BriefingFileText(c.source),
            "GUARD THE KESTREL.\r\n\r\n \r\n\r\nKESTREL WARPS OUT\r\n\r\n");
  // The unchanged fixture gives no findings, so whatever a fault case below reports comes from its
  // edit.
  EXPECT_EQ(Problems(Sound), "");
}

struct Fault {
  const char* from;
  const char* to;
  const char* problem;
  // A second change, where a fault takes two lines.
  const char* alsoFrom = nullptr;
  // Must be set whenever alsoFrom is; both stay null for a fault of one change.
  const char* alsoTo = nullptr;
};

class MakeMissionRules : public ::testing::TestWithParam<Fault> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Fault's namespace. A
// failing case is then shown by its replacement text instead of raw bytes.
void PrintTo(const Fault& f, std::ostream* out) {
  *out << f.to;
}

TEST_P(MakeMissionRules, NameTheFault) {
  const Fault& f = GetParam();
  std::string text = With(f.from, f.to);
  // The second change is searched for in the text that the first has already altered, so its lines
  // must survive that edit.
  if (f.alsoFrom)
    text.replace(text.find(f.alsoFrom), std::string(f.alsoFrom).size(),
                 f.alsoTo);
  // A substring is enough: one edit may break several rules, and the other findings do not matter.
  EXPECT_NE(Problems(text).find(f.problem), std::string::npos)
      << "expected \"" << f.problem << "\" among:\n"
      << Problems(text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MakeMissionRules,
    ::testing::Values(
        Fault{"do ATTACK Y 3", "do HOLD", "unknown order \"HOLD\""},
        Fault{"do ATTACK Y 3", "do attack Y 3", "upper case"},
        Fault{"do ATTACK Y 3", "do MULTI Y 1 1 1 1 1 1 1 1 1",
              "more than ten words"},
        Fault{"do ATTACK Y 3", "do MULTI Y 1 1 1 1 1 1 1 1",
              "MULTI takes 0..8"},
        Fault{"do ATTACK Y 3", "do ATTACK 7 3", "\"7\" is not a ship"},
        Fault{"do ATTACK Y 3", "do ATTACK 2 3", "attacks itself"},
        Fault{"do ATTACK Y 3", "do ATTACK Y 3 X", "H or nothing"},
        Fault{"do ATTACK Y 3", "do IFDEAD 51", "slot 51 is outside 0 to 50"},
        Fault{"do ATTACK Y 3", "do MOVE 10  20", "doubled blank"},
        Fault{"do ATTACK Y 3", "do MOVE 10 2O", "\"2O\" is not a number"},
        Fault{"do ATTACK Y 3", "do CALG 1 4", "allegiance 4 is outside 1 to 3"},
        Fault{"do ATTACK Y 3", "do CREATE 1 5", "not hidden"},
        Fault{"do ATTACK Y 3", "do CREATE 3 12", "type is 1..10"},
        Fault{"do ATTACK Y 3", "do CREATE 3 11", "type is 1..10"},
        Fault{"do ATTACK Y 3", "do DOCK 0", "DOCK counts"},
        Fault{"do ATTACK Y 3", "do\n  do ATTACK Y 3", "empty line inside"},
        Fault{"do WARP",
              "do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n"
              "  do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n"
              "  do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n  do SKIP\n"
              "  do SKIP\n  do SKIP\n  do DOCK 5",
              "past line 20"},
        Fault{"objective DESTROY 2", "objective DESTROY 1", "player's side"},
        // Changing to the side it has already is no change of sides.
        Fault{"do ATTACK Y 3", "do CALG 1 1", "player's side",
              "objective COMPLETE 1\nobjective DESTROY 2",
              "objective DESTROY 1"},
        Fault{"objective COMPLETE 1", "objective COMPLETE 2",
              "never warps out"},
        Fault{"objective DESTROY 2", "objective DESTROY 9",
              "\"9\" is not a ship"},
        Fault{"objective DESTROY 2", "objective DESTROY 2 F", "names one ship"},
        Fault{"objective DESTROY 2", "objective DESTORY 2",
              "unknown objective"},
        Fault{"objective CREATE 10 3 1", "objective CREATE 10 2 1",
              "not hidden"},
        Fault{"objective CREATE 10 3 1", "", "nothing creates"},
        Fault{"objective COMPLETE 1\nobjective DESTROY 2\nobjective DESTROY 3",
              "", "no DESTROY or COMPLETE"},
        Fault{"name RAIDER", "name Raider", "upper case"},
        Fault{"  side 2\n  at 900 0", "  side 2\n  hull 0\n  at 900 0",
              "no hull points"}));

// A ship whose allegiance changes may be a DESTROY objective of the player's
// side, and the twentieth line may keep the script in place.
TEST(MakeMissionChecks, AcceptDefectorsPickUpsAndScriptsThatStayOnLineTwenty) {
  std::string text = With("do ATTACK Y 3", "do CALG 1 2");
  // 40 is the length of both lines with the newline between them: 20 + 1 + 19. Ship 2's CALG moves
  // ship 1 to side 2, which makes it a valid target.
  text.replace(text.find("objective COMPLETE 1\nobjective DESTROY 2"), 40,
               "objective DESTROY 1");
  EXPECT_EQ(Problems(text), "");
  std::string filler;
  // MOVE, DOCK and WARP, sixteen SKIPs and the RETURN make exactly twenty lines.
  for (int k = 0; k < 16; ++k)
    filler += "\n  do SKIP";
  EXPECT_EQ(Problems(With("do WARP", "do WARP" + filler + "\n  do RETURN")),
            "");
  // A ship taken aboard by CREATE n 0 has left the area safely.
  std::string aboard = With("do ATTACK Y 3", "do CREATE 3 0");
  aboard.replace(aboard.find("objective COMPLETE 1"), 20,
                 "objective COMPLETE 3");
  // Ship 3 is now to be taken aboard, so it can't also be a target. DESTROY 2 then stands twice,
  // which the rules accept.
  aboard.replace(aboard.find("objective DESTROY 3"), 19, "objective DESTROY 2");
  EXPECT_EQ(Problems(aboard), "");
}

// Unlike a Fault, this stops the compiler itself, so no finding is ever made.
struct SourceError {
  const char* from;
  const char* to;
  const char* message;
};

class MakeMissionErrors : public ::testing::TestWithParam<SourceError> {};

TEST_P(MakeMissionErrors, NameTheFileAndLine) {
  const SourceError& e = GetParam();
  try {
    // Only FatalError is caught below; another exception, such as the one from a failed replace,
    // fails the test.
    Compile(With(e.from, e.to));
    ADD_FAILURE() << "no error for " << e.to;
  } catch (const FatalError& error) {
    EXPECT_NE(error.message.find(e.message), std::string::npos)
        << error.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MakeMissionErrors,
    ::testing::Values(
        SourceError{"type DEF\n  hidden", "type DEFENDER\n  hidden",
                    "T.txt:21: a ship type"},
        SourceError{"ship 3", "ship 51", "T.txt:19: ship slots are 1..50"},
        SourceError{"ship 3", "ship 2", "described twice"},
        SourceError{"class 3", "class 5", "T.txt:2: the player's class"},
        SourceError{"at 100 0", "at 100", "T.txt:7: expected 2 number"},
        SourceError{"  type CON\n", "", "ship 1 has no type"},
        SourceError{"mission C1M4", "mission C2M4", "C1M followed"},
        SourceError{"GUARD THE KESTREL.", "GUARD THE KESTREL, PILOT, WELL",
                    "at most 24 characters"},
        SourceError{"GUARD THE KESTREL.", "Guard", "upper case"},
        SourceError{"KESTREL WARPS OUT\nend", "KESTREL WARPS OUT",
                    "no \"end\""},
        SourceError{"objectives\nKESTREL WARPS OUT\nend\n", "",
                    "three sections"},
        SourceError{"  cargo ORE", "  cargo ORE\n  wings 2",
                    "unknown statement \"wings\""}));

}  // namespace
