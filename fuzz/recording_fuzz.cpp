// Recordings played back as --timedemo plays them: the bytes are the
// recording; the whole game runs headless from the main menu (or the
// mission a "fly" line names) for at most 300 frames, its digests checked
// against the recording's. A bad recording must be refused before the game
// starts, a drifting one reported, and neither may crash the game.
#include <filesystem>

#include "app/startup.h"
#include "core/fatal.h"
#include "flight/flight.h"
#include "fuzz_support.h"
#include "mission/mission_file.h"
#include "runner/options.h"
#include "runner/runner.h"

namespace fs = std::filesystem;

namespace {

std::ostream& Quiet() {
  static std::ofstream none("/dev/null");
  return none;
}

// The game as main() plays it.
void Play(World& w, const Options& options) {
  if (!StartUp(w, options, Quiet()))
    return;
  if (options.fly.empty()) {
    MainLoop(w);
    return;
  }
  LoadMission(w, options.fly);
  w.CurrentScreen = Screen::Mission;
  RunMission(w);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CopyIntoWorkDir(ZORV_GAMEDATA, "pristine");
  fuzz::CopyIntoWorkDir(ZORV_DATA, "pristine");
  // The timedemo figures would fill the fuzzer's output.
  if (!std::freopen("/dev/null", "w", stdout))
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each run starts from the game's own files: a run may save a mission
  // from the editor or raise the campaign log.
  const fs::path run = fuzz::WorkDir() / "run";
  fs::remove_all(run);
  fuzz::CopyTree(fuzz::WorkDir() / "pristine", run);
  fuzz::InWorkDir here(run);
  fuzz::WriteFile("F.ZRC", data, size);

  static World w;
  KitReset();
  Options options;
  options.timedemo = (run / "F.ZRC").string();
  options.frames = 300;
  bool setUp = false;
  try {
    RunnerSetUp(w, options);
    setUp = true;
    Play(w, options);
  } catch (const ProgramQuit&) {
  } catch (const FatalError& e) {
    FUZZ_CHECK(!e.message.empty());
    FUZZ_CHECK(setUp || e.exitStatus == 2);
  }
  try {
    RunnerFinish(w, options);
  } catch (const FatalError& e) {
    FUZZ_CHECK(!e.message.empty());
  }
  ShutDown();
  return 0;
}
