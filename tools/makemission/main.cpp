// makemission: compiles mission sources into the campaign's files.
//   makemission OUTDIR SOURCE...
// writes, for each source, its mission file (C1M3.ZMS) and its briefing file
// (ZORVB3.TX1) into OUTDIR. A source that does not compile, or a mission that
// breaks a rule for campaign missions, is reported and nothing of it is
// written.
#include <iostream>
#include <memory>
#include <string>

#include "core/fatal.h"
#include "core/world_init.h"
#include "core/world.h"
#include "makemission/mission_check.h"
#include "makemission/mission_source.h"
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
  std::vector<std::string> problems = CheckMission(*w);
  for (const auto& problem : problems)
    std::cerr << sourcePath << ": " << problem << "\n";
  if (!problems.empty())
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
