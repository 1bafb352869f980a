// Flight actions: which device keys press them, and the game's scan codes
// they stand for.
#include <algorithm>

#include "platform/kit_internal.h"
#include "platform/scan_codes.h"

namespace {

// The outer index is the numeric value of a FlightAction, so the rows must stay in that order.
// Codes within one row go down together, as LeftShift and R do.
const std::array<std::vector<int>, FlightActionCount>& GameCodes() {
  static const std::array<std::vector<int>, FlightActionCount> codes = {{
      {Scan::Up},
      {Scan::Down},
      {Scan::Left},
      {Scan::Right},
      {Scan::Alt},
      {Scan::Ctrl},
      {Scan::Minus},
      {Scan::Equals},
      {Scan::LeftShift, Scan::R},
      {Scan::P},
      {Scan::Esc},
  }};
  return codes;
}

// An empty chord has to be refused first: all_of over nothing is true and would keep its action
// pressed for good. Codes outside 0..127 count as not held.
bool ChordHeld(const KeyChord& chord, const KitDevices& devices) {
  if (chord.empty())
    return false;
  return std::all_of(chord.begin(), chord.end(), [&](int code) {
    return code >= 0 && code < 128 && devices.keys[code];
  });
}

}  // namespace

KeyBindings DefaultKeyBindings() {
  KeyBindings b;
  // Each action starts with one chord holding its whole row, so LeftShift and R are needed
  // together. The chords pushed below are alternatives to it.
  for (int a = 0; a < FlightActionCount; ++a)
    b[a] = {GameCodes()[a]};
  b[static_cast<int>(FlightAction::PreviousTarget)].push_back(
      {Scan::KeypadMinus});
  b[static_cast<int>(FlightAction::NextTarget)].push_back({Scan::KeypadPlus});
  b[static_cast<int>(FlightAction::Pause)].push_back({PauseKeyCode});
  return b;
}

void SetKeyBindings(const KeyBindings& bindings) {
  Kit().bindings = bindings;
}

const std::vector<int>& ActionScanCodes(FlightAction action) {
  return GameCodes()[static_cast<int>(action)];
}

void FlightKeys(bool on) {
  Kit().flightKeys = on;
}

// Rebuilds held from the device keys on each call. Chords are tested against devices.keys, so
// clearing held does not hide them, and all clearing comes before any setting, or one action could
// wipe a code another had just pressed.
void ApplyKeyBindings() {
  KitState& kit = Kit();
  auto& held = kit.input.held;
  held = kit.devices.keys;
  held[PauseKeyCode] = 0;  // not a key of the game's own
  // In a mission the keys of the actions, the game's and the player's, say
  // nothing but the actions they press.
  if (kit.flightKeys) {
    for (const auto& codes : GameCodes())
      for (int code : codes)
        held[code] = 0;
    for (const auto& chords : kit.bindings)
      for (const KeyChord& chord : chords)
        for (int code : chord)
          if (code >= 0 && code < 128)
            held[code] = 0;
  }
  // Pad actions count even when flightKeys is off; chords do not.
  for (int a = 0; a < FlightActionCount; ++a) {
    bool on = kit.devices.padActions & (1u << a);
    if (kit.flightKeys)
      for (const KeyChord& chord : kit.bindings[a])
        on = on || ChordHeld(chord, kit.devices);
    if (on)
      for (int code : GameCodes()[a])
        held[code] = 1;
  }
}

// Exactly 8000 either way still gives nothing. The axes are independent, so a diagonal sets two
// bits: x = -9000, y = 9000 gives TurnLeft and Slower.
uint32_t StickActions(int x, int y) {
  constexpr int DeadZone = 8000;
  uint32_t actions = 0;
  if (x < -DeadZone)
    actions |= ActionBit(FlightAction::TurnLeft);
  if (x > DeadZone)
    actions |= ActionBit(FlightAction::TurnRight);
  if (y < -DeadZone)
    actions |= ActionBit(FlightAction::Faster);
  if (y > DeadZone)
    actions |= ActionBit(FlightAction::Slower);
  return actions;
}
