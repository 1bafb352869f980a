// The program's entry: the command line, the kit set up for it, start-up and
// either the main loop or one mission flown on its own.
//
// Exit status: 0 a normal end (QUIT, a quit from the window or the input
// script, the frame limit, or a completed --fly mission); 1 start-up failed
// (kit or mouse) or a fatal error with its own status; 2 a bad command line;
// 3 a --fly mission that was not completed, however the run ended.
#include <iostream>

#include "app/page_probe.h"
#include "app/startup.h"
#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "flight/flight.h"
#include "mission/mission_check.h"
#include "mission/mission_file.h"
#include "platform/file_io.h"
#include "platform/game_dirs.h"
#include "runner/options.h"
#include "settings/settings.h"
// The one game-side file that sets the kit's simulated machine (no mouse, a
// failing kit) from the command line.
#include "platform/kit_internal.h"
#include "runner/net_session.h"
#include "runner/runner.h"

namespace {

// The folders of the game's files chosen and entered; false with the reason
// (and the exit status) when that cannot be done.
bool EnterFolders(Options& options, std::string& error, int& status) {
  GameDirs dirs;
  if (!ChooseGameDirs(MachineDirsInput(options.dataDir), dirs, error)) {
    status = 1;
    return false;
  }
  if (options.where) {
    std::cout << WhereText(dirs);
    status = 0;
    return false;
  }
  // Files named on the command line are taken from where zorv was started,
  // also once it has moved into another folder.
  if (dirs.kind != GameDirs::Kind::CurrentFolder)
    AnchorRunFiles(options);
  if (!EnterGameDirs(dirs, error)) {
    status = dirs.kind == GameDirs::Kind::DataOption ? 2 : 1;
    return false;
  }
  return true;
}

// What the command line asks of the kit itself.
void ApplyToKit(const Options& options) {
  if (options.noMouse)
    Kit().mousePresent = false;
  if (options.gfxError != 0)
    Kit().gfxInitResult = options.gfxError;
}

// --check: every finding of every file on standard output; 1 when one of
// them is an error.
int CheckFiles(const Options& options) {
  bool error = false;
  for (const std::string& file : options.checkFiles) {
    std::string shown;
    for (const Finding& f : CheckMissionFile(file, shown)) {
      std::cout << FindingText(shown, f) << "\n";
      error = error || f.severity == Severity::Error;
    }
  }
  return error ? 1 : 0;
}

int FailureStatus(const FatalError& e) {
  return e.exitStatus != 0 ? e.exitStatus : 1;
}

void Report(const FatalError& e) {
  (e.toStandardError ? std::cerr : std::cout) << e.message << "\n"
                                              << std::flush;
}

// The player's settings, read (or written with the defaults) in the folder
// the game runs in, by a game played live only. A fault is reported and the
// defaults are played.
void LoadSettings(Settings& settings, const Options& options) {
  if (PlaysLive(options)) {
    std::string message;
    SettingsLoad(SettingsFile(), settings, message);
    if (!message.empty())
      std::cerr << message << "\n";
  }
  SetKeyBindings(settings.keys);
  SetRunnerSound(settings.sound);
  SetRunnerNews(settings.news);
  // F9 turned sound on or off in a game played live: the choice is kept for
  // the next run at once. A script or a replay presses F9 as recorded and
  // changes nothing of the player's settings.
  if (PlaysLive(options) && !options.noSound)
    WhenRunnerSoundSwitched([&settings](bool on) {
      settings.sound = on;
      std::string error;
      if (!SettingsSave(SettingsFile(), settings, error))
        std::cerr << error << "\n";
    });
}

// A joiner of a network game flies the missions the host starts, each from
// the world the host sends, until the host ends the game.
int FlyHostsMissions(World& w) {
  FrameRateSet(30);
  MissionPause pause;
  while (AwaitHostsMission(w, pause))
    ResumeMission(w, pause);
  return 0;
}

int Play(World& w, const Options& options, Settings& settings) {
  LoadSettings(settings, options);
  if (!StartUp(w, options, std::cout))
    return 1;
  if (!options.join.empty())
    return FlyHostsMissions(w);
  if (options.fly.empty()) {
    MainLoop(w);
    return 0;
  }
  LoadMission(w, options.fly);
  // Paced like a mission flown from the menu, so that a window shows it at
  // the game's speed (and its sounds keep time with it).
  FrameRateSet(30);
  w.CurrentScreen = Screen::Mission;
  const uint64_t start = Kit().tick;
  // The frame limit, a quit in the input script or the window closed end
  // the run in the middle of the mission: the mission was not completed
  // then, and that is what the status and the pilot's line say.
  try {
    RunMission(w);
  } catch (const ProgramQuit&) {
  }
  // How an author sees that the pilot can win the mission, and how hard.
  if (options.autopilot)
    std::cout << MissionFileName(options.fly) << ": "
              << (w.MissionOutcome == Outcome::Completed
                      ? "completed in "
                      : "not completed after ")
              << Kit().tick - start << " frames, hull " << w.PlayerHull
              << " left\n";
  return w.MissionOutcome == Outcome::Completed ? 0 : 3;
}

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "zorv: " << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << OptionsHelp();
    return 0;
  }
  if (options.version) {
    std::cout << VersionText();
    return 0;
  }
  // Checking only reads mission files: they are named from where zorv was
  // started (or from --data DIR), and no player's folder is made for it.
  if (options.check && options.dataDir.empty())
    return CheckFiles(options);
  if (int status = 0; !EnterFolders(options, error, status)) {
    if (!error.empty())
      std::cerr << "zorv: " << error << "\n";
    return status;
  }
  ApplyToKit(options);
  if (options.check)
    return CheckFiles(options);
  // A save that was killed half way left its temporary file beside the
  // files written; the file it was replacing is whole, the temporary is not.
  // (Only the folders written: the installed files are never touched.)
  RemoveStaleTemporaries(".");
  for (const std::string& output : RunOutputFiles(options))
    RemoveStaleTemporariesBeside(output);

  // The world is large; it lives for the whole run.
  static World w;
  static Settings settings;
  ShowWorldToPage(w);
  try {
    RunnerSetUp(w, options);
  } catch (const FatalError& e) {
    Report(e);
    return FailureStatus(e);
  }

  int status = 0;
  try {
    status = Play(w, options, settings);
  } catch (const ProgramQuit&) {
    status = 0;
  } catch (const FatalError& e) {
    // Back to the text screen before the message, so that it stays readable.
    ShutDown();
    Report(e);
    status = FailureStatus(e);
  }
  // The runner's outputs (the last state dump, the end of a recording) are
  // written however the run ended.
  try {
    RunnerFinish(w, options);
  } catch (const FatalError& e) {
    Report(e);
    if (status == 0)
      status = FailureStatus(e);
  }
  ShutDown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return EndOfProgram(Run(argc, argv));
}
