// A gamepad in a mission: SDL's virtual joystick under the dummy display,
// read by the window backend into the same scan codes the keys give.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "flight/flight_fixture.h"
#include "platform/scan_codes.h"

namespace {

// The tests change the state of a virtual pad, let a tick carry it to the kit, and then look at
// the scan codes or at the world. SDL has to be running before the pad is attached, so GfxInit
// comes first in SetUp.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these settings when it starts up, so they must be set before GfxInit.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy display has no window focus to give the pad's events.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    w = MakeFlightWorld();
    SelectBackend(WindowBackend());
    ASSERT_EQ(GfxInit(4, 2), 0);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "zorv test pad";
    // This is a device index, the kind that SDL_JoystickOpen and SDL_JoystickDetachVirtual take;
    // -1 marks that nothing is attached.
    index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    Tick();  // the pad arrives as a device-added event
    FlightKeys(true);
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed halfway, hence the two checks. The
  // stick is closed before its device is detached, and both happen while SDL is still up.
  void TearDown() override {
    if (stick)
      SDL_JoystickClose(stick);
    if (index >= 0)
      SDL_JoystickDetachVirtual(index);
    GfxClose();
    KitReset();
  }
  static void Tick() { KitWait(); }
  // This only stores the new state in the virtual device; a Tick is needed before KeyDown can show
  // it.
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick, a, value);
  }
  // A mission frame's controls on what the pad holds now.
  void Controls() {
    Tick();
    PlayerControls(*w);
  }

  std::unique_ptr<World> w;
  int index = -1;
  SDL_Joystick* stick = nullptr;
};

TEST_F(VirtualPad, StickAndButtonsTurnThrottleAndFire) {
  w->PlayerClass = 1;
  w->PlayerAngle = 90;
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);   // right
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // forward: faster
  Controls();
  EXPECT_TRUE(KeyDown(Scan::Right));
  EXPECT_TRUE(KeyDown(Scan::Up));
  // One frame to the right turns the ship by 3, from 90 to 93.
  EXPECT_EQ(w->PlayerAngle, 93);
  EXPECT_EQ(w->PlayerSpeed, 2);

  // Inside the dead zone the stick is at rest.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -5000);
  Controls();
  EXPECT_EQ(w->PlayerAngle, 93);
  EXPECT_EQ(w->PlayerSpeed, 2);

  // The stick is centred so that the d-pad alone steers: one frame to the left takes 93 back to
  // 90.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Controls();
  EXPECT_EQ(w->PlayerAngle, 90);
  EXPECT_EQ(ShotsInFlight(*w), 1);
  EXPECT_EQ(w->ShotTarget[1], 0);  // a bolt
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Button(SDL_CONTROLLER_BUTTON_A, false);

  // The delay is cleared so that nothing left from the previous shot can hold back the torpedo in
  // this single frame.
  w->KeyDelay = 0;
  const int16_t torps = w->PlayerTorps = 6;
  Button(SDL_CONTROLLER_BUTTON_B, true);
  Controls();
  EXPECT_EQ(w->PlayerTorps, torps - 1);
  Button(SDL_CONTROLLER_BUTTON_B, false);
}

TEST_F(VirtualPad, ButtonsGiveTheKeysOfTheirActions) {
  struct Case {
    SDL_GameControllerButton button;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {Scan::Minus}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {Scan::Equals}},
      {SDL_CONTROLLER_BUTTON_Y, {Scan::LeftShift, Scan::R}},
      {SDL_CONTROLLER_BUTTON_START, {Scan::P}},
      {SDL_CONTROLLER_BUTTON_BACK, {Scan::Esc}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Scan::Down}},
  };
  // Each button is let go before the next is pressed, so a code still down can't come from an
  // earlier case. Y has to press and release both of its codes.
  for (const Case& c : cases) {
    Button(c.button, true);
    Tick();
    for (int code : c.codes)
      EXPECT_TRUE(KeyDown(code)) << c.button << " " << code;
    Button(c.button, false);
    Tick();
    for (int code : c.codes)
      EXPECT_FALSE(KeyDown(code)) << c.button << " " << code;
  }
}

// The pad goes away with A still held and the test sends no release, so the backend has to let go
// of Alt by itself.
TEST_F(VirtualPad, UnpluggedPadLetsGo) {
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Tick();
  EXPECT_TRUE(KeyDown(Scan::Alt));
  SDL_JoystickClose(stick);
  // Clearing stick and index keeps TearDown from closing and detaching a second time.
  stick = nullptr;
  SDL_JoystickDetachVirtual(index);
  index = -1;
  Tick();
  EXPECT_FALSE(KeyDown(Scan::Alt));
}

}  // namespace

namespace {

// Both backends read a stick through one rule: past a quarter of its travel.
TEST(StickActions, PushedPastAQuarterOfItsTravel) {
  struct Case {
    int x, y;
    uint32_t actions;
  };
  const uint32_t left = ActionBit(FlightAction::TurnLeft);
  const uint32_t right = ActionBit(FlightAction::TurnRight);
  const uint32_t faster = ActionBit(FlightAction::Faster);
  const uint32_t slower = ActionBit(FlightAction::Slower);
  const Case cases[] = {
      {0, 0, 0},
      // The dead zone is the same on both sides of each axis: 8000 is in it.
      {8000, -8000, 0},
      {-8000, 8000, 0},
      {7999, -7999, 0},
      {-7999, 7999, 0},
      {8001, 0, right},
      {-8001, 0, left},
      {0, -8001, faster},
      {0, 8001, slower},
      {-32767, 32767, left | slower},
      {32767, -32767, right | faster},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StickActions(c.x, c.y), c.actions) << c.x << ", " << c.y;
}

}  // namespace
