// Mission files: any bytes either load or fail with a message naming the
// file, and a failed load leaves every table as it was. A mission that loads
// goes through the mission checker under both sets of rules, whose findings
// must name lines of the file, and is checked as a file, whose findings must
// print as plain text.
#include "core/fatal.h"
#include "fuzz_support.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "runner/state_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  static World w;
  fuzz::WriteFile("F.ZMS", data, size);
  const WorldDigest before = DigestWorld(w, 0);
  try {
    LoadMission(w, "F");
  } catch (const FatalError& e) {
    FUZZ_CHECK(e.message.rfind("F.ZMS: ", 0) == 0);
    FUZZ_CHECK(DigestWorld(w, 0) == before);
    return 0;
  }
  for (CheckRules rules : {CheckRules::Author, CheckRules::Campaign}) {
    for (const Finding& f : CheckMission(w, rules)) {
      FUZZ_CHECK(f.line >= 0 && f.line <= MissionLines);
      FUZZ_CHECK(!f.text.empty());
      FUZZ_CHECK(!FindingText("F.ZMS", f).empty());
    }
  }
  std::string shown;
  for (const Finding& f : CheckMissionFile("F", shown)) {
    for (char c : FindingText(shown, f))
      FUZZ_CHECK(c >= ' ' && c <= '~');
  }
  return 0;
}
