// randmission: random battles for the cross-build check.
//   randmission SEED COUNT OUTDIR
// writes RND000.ZMS ... and, beside each, RND000.zin: the input script that
// flies it for 600 frames with random keys. A mission that the checker
// finds an error in is reported and the program fails.
#include <charconv>
#include <iostream>
#include <memory>
#include <string>

#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "cross/random_missions.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "mission/text_file.h"

namespace {

constexpr int Frames = 600;

bool Number(const char* text, long& value) {
  const std::string word = text;
  auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  long seed = 0, count = 0;
  if (argc != 4 || !Number(argv[1], seed) || !Number(argv[2], count) ||
      seed > 0xffffffffl || count > 1000) {
    std::cerr << "usage: randmission SEED COUNT OUTDIR (COUNT up to 1000)\n";
    return 2;
  }
  const std::string dir = argv[3];
  bool ok = true;
  try {
    for (int i = 0; i < count; ++i) {
      auto w = std::make_unique<World>();
      InitWorld(*w);
      RandomMission(*w, static_cast<uint32_t>(seed), i);
      const std::string name = RandomMissionName(i);
      for (const Finding& f : CheckMission(*w))
        if (f.severity == Severity::Error) {
          std::cerr << FindingText(name + ".ZMS", f) << "\n";
          ok = false;
        }
      SaveMission(*w, dir + "/" + name);
      ReplaceFile(
          dir + "/" + name + ".zin",
          RandomKeys(static_cast<uint32_t>(seed), i, name + ".ZMS", Frames));
    }
  } catch (const FatalError& e) {
    std::cerr << e.message << "\n";
    ok = false;
  }
  return ok ? 0 : 1;
}
