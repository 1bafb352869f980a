// The keys that travel between the players of a network game: the flight
// actions held, read from the game's own scan codes and put back into them.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "runner/net_session.h"

namespace {

TEST(NetKeys, ReadsAnActionOnlyWhenAllItsKeysAreHeld) {
  KitInput input;
  EXPECT_EQ(ActionKeys(input), 0);
  input.held[Scan::Up] = 1;
  input.held[Scan::Alt] = 1;
  EXPECT_EQ(ActionKeys(input),
            ActionBit(FlightAction::Faster) | ActionBit(FlightAction::Bolt));
  // The status report is Left Shift with R: one of them is nothing.
  input = {};
  input.held[Scan::LeftShift] = 1;
  EXPECT_EQ(ActionKeys(input), 0);
  input.held[Scan::R] = 1;
  EXPECT_EQ(ActionKeys(input), ActionBit(FlightAction::StatusReport));
  // Keys of no action (F12, letters) travel as nothing.
  input = {};
  input.held[Scan::F12] = 1;
  input.held[Scan::Q] = 1;
  EXPECT_EQ(ActionKeys(input), 0);
}

TEST(NetKeys, PutsEveryMaskBackAsTheSameActionsAndLeavesOtherKeysAlone) {
  for (uint32_t keys = 0; keys < (1u << FlightActionCount); ++keys) {
    KitInput input;
    input.held[Scan::F12] = 1;  // the player's own screenshot key
    input.held[Scan::Esc] = 1;  // let go unless the mask holds it
    input.mouseX = 17;
    HoldActionKeys(input, static_cast<uint16_t>(keys));
    ASSERT_EQ(ActionKeys(input), keys);
    ASSERT_EQ(input.held[Scan::F12], 1);
    ASSERT_EQ(input.mouseX, 17);
  }
}

}  // namespace
