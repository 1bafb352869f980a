// makemission: compiles mission sources into the campaign's files.
//   makemission OUTDIR SOURCE...
// writes, for each source, its mission file (C1M3.ZMS) and its briefing file
// (ZORVB3.TX1) into OUTDIR. A source that does not compile, or a mission that
// breaks a rule for campaign missions (mission/mission_check.h), is reported
// and nothing of it is written.
#include <iostream>
#include <memory>
#include <string>

#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "makemission/mission_source.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "mission/text_file.h"

namespace {

bool MakeOne(const std::string& outDir, const std::string& sourcePath) {
  std::string text;
  if (const FileResult read = ReadWholeFile(sourcePath, text); !read) {
    std::cerr << sourcePath << ": " << read.reason << "\n";
    return false;
  }
  auto w = std::make_unique<World>();
  InitWorld(*w);
  MissionSource source = CompileMissionSource(*w, text, sourcePath);
  // A campaign mission keeps the stricter rules, and a warning refuses it
  // as an error does.
  std::vector<Finding> findings = CheckMission(*w, CheckRules::Campaign);
  for (const auto& finding : findings)
    std::cerr << sourcePath << ": "
              << FindingText(source.name + ".ZMS", finding) << "\n";
  if (!findings.empty())
    return false;
  SaveMission(*w, outDir + "/" + source.name);
  ReplaceFile(outDir + "/" + BriefingFileName(source),
              BriefingFileText(source));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: makemission OUTDIR SOURCE...\n";
    return 2;
  }
  bool ok = true;
  for (int k = 2; k < argc; ++k) {
    try {
      ok = MakeOne(argv[1], argv[k]) && ok;
    } catch (const FatalError& e) {
      std::cerr << e.message << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
