/*
 * Takes the program from command line to exit status; a menu quit and ProgramQuit both go on to
 * RunnerFinish, while FatalError skips it.
 */
#include <iostream>

#include "core/fatal.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/world.h"
#include "platform/kit.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "zorv: " << error << "\n";
    return 2;
  }
  static World w;
  try {
    RunnerSetUp(w, options);
    // No ShutDown here: StartUp has already closed the kit when it returns false.
    if (!StartUp(w, options, std::cout)) return 1;
    MainLoop(w);
  } catch (const ProgramQuit&) {
  } catch (const FatalError& e) {
    ShutDown();
    std::cout << e.message << "\n";
    return e.exitStatus;
  }
  RunnerFinish(w, options);
  ShutDown();
  return 0;
}
