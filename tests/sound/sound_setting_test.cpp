// The player's sound setting through a run: the setting given is in force
// from the first frame, F9 turns it and --no-sound keeps sound off. (Which
// runs read the settings file: tests/app/settings_use_test.cpp.)
#include <gtest/gtest.h>

#include <vector>

#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "runner/options.h"
#include "runner/runner.h"

namespace {

TEST(SoundSetting, TheRunHoldsItAndF9TurnsIt) {
  for (bool noSound : {false, true}) {
    KitReset();
    auto w = std::make_unique<World>();
    InitWorld(*w);
    Options o;
    o.headless = true;
    o.noSound = noSound;
    RunnerSetUp(*w, o);
    std::vector<bool> told;
    WhenRunnerSoundSwitched([&told](bool on) { told.push_back(on); });
    EXPECT_EQ(RunnerSound(), !noSound);
    SetRunnerSound(false);
    EXPECT_FALSE(RunnerSound());
    EXPECT_FALSE(SoundOn());
    SetRunnerSound(true);
    EXPECT_EQ(RunnerSound(), !noSound) << "--no-sound keeps sound off";
    EXPECT_EQ(SoundOn(), !noSound);
    Kit().input.held[Scan::F9] = 1;
    AdvanceTick();
    EXPECT_FALSE(RunnerSound()) << noSound;
    Kit().input.held[Scan::F9] = 0;
    AdvanceTick();
    Kit().input.held[Scan::F9] = 1;
    AdvanceTick();
    EXPECT_EQ(RunnerSound(), !noSound) << "F9 does nothing under --no-sound";
    // Told at the F9 presses only, not at the settings given at start-up.
    const std::vector<bool> f9Turns = {false, true};
    EXPECT_EQ(told, noSound ? std::vector<bool>() : f9Turns);
    RunnerFinish(*w, o);
    EXPECT_FALSE(RunnerSound()) << "no run, no setting";
  }
  KitReset();
}

}  // namespace
