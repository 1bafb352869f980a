// The editor's map: drawing the ships, selecting, moving, adding and
// deleting them, scrolling, and the frame's own bookkeeping.
#include <gtest/gtest.h>

#include "editor/editor_test_util.h"
#include "platform/scan_codes.h"

namespace {

// World x 300 lands at screen x 250, y 0 at 100 (zoom 0.3, view at 0, 0).
constexpr float ShipWX = 300;
constexpr int ShipSX = 250;
constexpr int ShipSY = 100;

using EditorMap = EditorTest;

TEST_F(EditorMap, WithNoSlotInUseTheSelectionStaysAndEqualsPicksSlotOne) {
  EXPECT_FALSE(FrameWith({}));
  EXPECT_EQ(w.EdSel, 0);
  FrameWith({Scan::Minus});
  EXPECT_EQ(w.EdSel, 0) << "minus finds nothing and leaves the selection";
  w.KeyDelay = 0;
  FrameWith({Scan::Equals});
  EXPECT_EQ(w.EdSel, 1);
  EXPECT_EQ(w.KeyDelay, 5);
  FrameWith({});
  EXPECT_EQ(w.EdSel, 1) << "an empty slot 1 stays selected while none is used";
}

TEST_F(EditorMap, EqualsAndMinusStepThroughSlotsInUseAndWrap) {
  PutShip(3, 2, 0, 0);
  PutShip(7, 0, 0, 0);  // only order lines: still in use
  w.ShipOrders[7][1] = "DOCK";
  PutShip(12, 5, 0, 0);
  w.EdSel = 3;
  struct Case {
    int key;
    int16_t from, to;
  };
  const Case cases[] = {{Scan::Equals, 3, 7},  {Scan::Equals, 7, 12},
                        {Scan::Equals, 12, 1}, {Scan::Minus, 12, 7},
                        {Scan::Minus, 7, 3},   {Scan::Minus, 3, 12},
                        {Scan::Equals, 50, 1}};
  for (const Case& c : cases) {
    w.EdSel = c.from;
    w.KeyDelay = 0;
    FrameWith({c.key});
    // Slot 1 is not in use, so a step onto it is undone by the next frame's
    // check; the step itself lands there.
    EXPECT_EQ(w.EdSel, c.to == 1 ? 3 : c.to)
        << "key " << c.key << " from " << c.from;
  }
}

TEST_F(EditorMap, StepKeysWaitForTheDelayAndAreIgnoredWhileTyping) {
  PutShip(3, 2, 0, 0);
  PutShip(4, 2, 0, 0);
  w.EdSel = 3;
  w.KeyDelay = 2;  // one left after this frame's count
  FrameWith({Scan::Equals});
  EXPECT_EQ(w.EdSel, 3);
  EXPECT_EQ(w.KeyDelay, 1);
  FrameWith({Scan::Equals});  // the delay reaches 0 in this frame
  EXPECT_EQ(w.EdSel, 4);

  w.EdTyping = 1;
  w.KeyDelay = 0;
  FrameWith({Scan::Minus});
  EXPECT_EQ(w.EdSel, 4);
  EXPECT_EQ(w.EditText, "-") << "the typing step takes the key";
}

TEST_F(EditorMap, ASelectedSlotOutOfUseGivesWayToTheFirstInUse) {
  PutShip(9, 3, 0, 0);
  PutShip(20, 3, 0, 0);
  w.EdSel = 5;
  FrameWith({});
  EXPECT_EQ(w.EdSel, 9);
  w.EdSel = 77;  // not a slot: treated as no selection
  FrameWith({});
  EXPECT_EQ(w.EdSel, 9);
}

struct DrawCase {
  float type;
  int16_t side;
  int centre;  // colour at the ship's centre
};

TEST_F(EditorMap, EachTypeDrawsItsPictureOrShape) {
  // Shape 7 holds a triangle here so that type 11 would show if drawn.
  w.ShapeTable[7][1] = {0, 0, 60, 157, 120, 60, 157, 240, 60, 157};
  const DrawCase cases[] = {
      {1, 1, CraftColour + 1},
      {2, 2, CraftColour + 2},
      {3, 3, CraftColour + 7},
      {4, 0, CraftColour + 8},
      {5, 1, ShapeColour + 1},
      {10, 3, ShapeColour + 6},
      {11, 1, 157},  // the shape after the last: drawn when it has triangles
  };
  for (const DrawCase& c : cases) {
    PutShip(5, c.type, ShipWX, 0, c.side);
    w.EdSel = 9;  // no selection circle on slot 5
    PutShip(9, 1, -300, 0);
    FrameWith({});
    EXPECT_EQ(PixelAt(ShipSX, ShipSY), c.centre)
        << "type " << c.type << " side " << c.side;
    EXPECT_EQ(PixelAt(ShipSX + 10, ShipSY), 91) << "circle of radius 10";
    EXPECT_EQ(ReadText(240, 98, 255), " 5") << "slot number";
  }
}

TEST_F(EditorMap, AnEmptySlotWithOrdersIsDrawnAndSteppedToButNotClicked) {
  for (int16_t side : {1, 3}) {
    PutShip(6, 0, ShipWX, 0, side);
    w.ShipOrders[6][1] = "MOVE 0 0";
    PutShip(2, 3, -300, 0);
    w.EdSel = 2;
    FrameWith({});
    // Picture 0 is picture 1; the other sides take type + 4.
    EXPECT_EQ(PixelAt(ShipSX, ShipSY), CraftColour + (side == 1 ? 1 : 4));
    EXPECT_EQ(PixelAt(ShipSX + 10, ShipSY), 91);

    Kit().input.mouseX = ShipSX;
    Kit().input.mouseY = ShipSY;
    Kit().input.left = true;
    FrameWith({});
    EXPECT_EQ(w.EdSel, 2) << "the mouse never picks a slot of type 0";
    Kit().input.left = false;
    Kit().input.mouseX = 300;
    Kit().input.mouseY = 180;

    w.KeyDelay = 0;
    FrameWith({Scan::Equals});
    EXPECT_EQ(w.EdSel, 6);
  }
}

TEST_F(EditorMap, TheSelectedShipHasACircleAndThePointerLineAimsAtIt) {
  struct Case {
    float x, y;
    int lineX, lineY;  // a point in the middle of the short line
  };
  const Case cases[] = {{ShipWX, 0, 185, 100},  // right
                        {0, 300, 160, 125},     // below
                        {-300, 0, 135, 100},    // left
                        {0, -300, 160, 75}};    // above
  for (const Case& c : cases) {
    PutShip(4, 2, c.x, c.y);
    w.EdSel = 4;
    FrameWith({});
    EXPECT_EQ(PixelAt(c.lineX, c.lineY), 51) << c.x << "," << c.y;
  }
  PutShip(4, 2, ShipWX, 0);
  FrameWith({});
  EXPECT_EQ(PixelAt(ShipSX + 15, ShipSY), 51) << "selection circle";
}

TEST_F(EditorMap, MoveModeLeavesInertShipsOutAndCarriesTheSelectedOne) {
  w.ShapeTable[7][1] = {0, 0, 60, 157, 120, 60, 157, 240, 60, 157};
  PutShip(1, 2, ShipWX, 0);
  PutShip(2, 11, -300, 0);  // screen (70, 100)
  w.EdSel = 1;
  FrameWith({Scan::M});
  EXPECT_EQ(w.EdMoving, 1);

  // The ships are drawn before the mouse is read, so the picture lands at
  // the pointer of the frame before.
  Kit().input.mouseX = 160;
  Kit().input.mouseY = 160;
  FrameWith({});
  FrameWith({});
  // The picture and the selection circle follow the pointer...
  EXPECT_EQ(PixelAt(160, 160), CraftColour + 2);
  EXPECT_EQ(PixelAt(175, 160), 51);
  EXPECT_EQ(ReadText(160, 190, 15), "RIGHT CLICK TO PLACE")
      << "the rest runs off the screen";
  // ...while the circle and the number stay at the old place.
  EXPECT_EQ(PixelAt(ShipSX, ShipSY), 0);
  EXPECT_EQ(PixelAt(ShipSX + 10, ShipSY), 91);
  EXPECT_EQ(PixelAt(ShipSX + 15, ShipSY), 0);
  EXPECT_EQ(ReadText(240, 98, 255), " 1");
  // The inert ship shows only its circle and number.
  EXPECT_EQ(PixelAt(70, 100), 0);
  EXPECT_EQ(PixelAt(80, 100), 91);
  EXPECT_EQ(ReadText(60, 98, 255), " 2");

  Kit().input.right = true;
  FrameWith({});
  EXPECT_EQ(w.EdMoving, 0);
  EXPECT_NEAR(w.ShipX[1], 0, 0.01);
  EXPECT_NEAR(w.ShipY[1], 200, 0.01);
  Kit().input.right = false;
  FrameWith({});
  EXPECT_EQ(PixelAt(70, 100), 157) << "inert ships are back after placing";
}

TEST_F(EditorMap, AnInertSelectedShipIsNotDrawnAtThePointerButIsPlaced) {
  PutShip(2, 11, -300, 0);
  w.EdSel = 2;
  w.EdMoving = 1;
  Kit().input.mouseX = 200;
  Kit().input.mouseY = 50;
  FrameWith({});
  EXPECT_EQ(PixelAt(215, 50), 0) << "no selection circle at the pointer";
  Kit().input.right = true;
  FrameWith({});
  EXPECT_EQ(w.EdMoving, 0);
  EXPECT_NEAR(w.ShipX[2], 40 / 0.3f, 0.01);
  EXPECT_NEAR(w.ShipY[2], -50 / 0.3f, 0.01);
}

TEST_F(EditorMap, ThePointerAtAnEdgeScrollsTwentyUnitsEveryFrame) {
  struct Case {
    int x, y;
    float dx, dy;
  };
  const Case cases[] = {
      {0, 100, -20, 0}, {319, 100, 20, 0},  {160, 0, 0, -20}, {160, 199, 0, 20},
      {0, 0, -20, -20}, {319, 199, 20, 20}, {1, 198, 0, 0}};
  for (const Case& c : cases) {
    w.CamX = w.CamY = 0;
    Kit().input.mouseX = c.x;
    Kit().input.mouseY = c.y;
    for (int frame = 1; frame <= 3; ++frame)
      FrameWith({});
    EXPECT_FLOAT_EQ(w.CamX, 3 * c.dx) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(w.CamY, 3 * c.dy) << c.x << "," << c.y;
  }
}

TEST_F(EditorMap, ALeftClickPicksTheHighestSlotWithinThirtyPixels) {
  PutShip(3, 2, ShipWX, 0);
  PutShip(8, 2, ShipWX + 50, 0);    // 15 pixels right of slot 3
  PutShip(30, 2, ShipWX + 200, 0);  // 60 pixels right: out of reach
  PutShip(40, 0, ShipWX, 0);        // empty: never picked
  w.ShipOrders[40][1] = "DOCK";
  w.EdSel = 30;
  Kit().input.mouseX = ShipSX + 5;
  Kit().input.mouseY = ShipSY;
  Kit().input.left = true;
  FrameWith({});
  EXPECT_EQ(w.EdSel, 8);

  // The distance is taken to the unrounded position: 20.6 across and down is
  // 29.1 away, within reach, where the rounded 21 and 21 would be 29.7 and
  // round to 30.
  PutShip(8, 0, 0, 0);
  w.ShipX[3] = (ShipSX - 160 + 20.6f) / 0.3f;
  w.ShipY[3] = 20.6f / 0.3f;
  Kit().input.mouseX = ShipSX;
  w.EdSel = 30;
  FrameWith({});
  EXPECT_EQ(w.EdSel, 3);

  // A rounded distance of exactly 30 is out of reach: 30 across, and 29.6
  // across, which rounds to 30.
  for (float across : {30.0f, 29.6f}) {
    w.ShipX[3] = (ShipSX - 160 + across) / 0.3f;
    w.ShipY[3] = 0;
    w.EdSel = 30;
    FrameWith({});
    EXPECT_EQ(w.EdSel, 30) << across;
  }
}

TEST_F(EditorMap, DeleteClearsTheSlotAndSelectsTheNextInUse) {
  PutShip(4, 7, 10, 20, 2);
  w.ShipAngle[4] = 90;
  w.ShipOrders[4][1] = "MOVE 1 1";
  w.ShipOrders[4][5] = "DOCK";  // the current line, so the state stands
  w.ShipCargo[4] = "ORE";
  w.ShipName[4] = "HULK";
  w.ShipHealth[4] = 33;
  w.ShipPc[4] = 5;
  w.ShipOrderState[4] = 9;
  w.ShipShield[4] = 12.5f;
  PutShip(2, 1, 0, 0);
  PutShip(6, 1, 0, 0);
  w.EdSel = 4;
  FrameWith({Scan::Delete});
  EXPECT_EQ(w.ShipType[4], 0);
  EXPECT_EQ(w.ShipX[4], 0);
  EXPECT_EQ(w.ShipY[4], 0);
  EXPECT_EQ(w.ShipAngle[4], 0);
  for (int line = 1; line <= 20; ++line)
    EXPECT_EQ(w.ShipOrders[4][line], "");
  EXPECT_EQ(w.ShipCargo[4], "");
  EXPECT_EQ(w.ShipName[4], "");
  EXPECT_EQ(w.ShipHealth[4], 0);
  EXPECT_EQ(w.ShipPc[4], 1);
  EXPECT_EQ(w.ShipAlleg[4], 0);
  EXPECT_EQ(w.ShipOrderState[4], 9);
  EXPECT_FLOAT_EQ(w.ShipShield[4], 12.5f);
  EXPECT_EQ(w.EdSel, 6);
  EXPECT_EQ(w.KeyDelay, 15);

  // Nothing in use after it: slot 1, which the next frame corrects.
  w.KeyDelay = 0;
  FrameWith({Scan::Delete});
  EXPECT_EQ(w.EdSel, 1);
  FrameWith({});
  EXPECT_EQ(w.EdSel, 2);
}

TEST_F(EditorMap, InsertTakesTheFirstUntypedSlotEvenOneWithOrders) {
  PutShip(1, 3, 5, 5);
  PutShip(2, 0, 70, 80, 3);
  w.ShipOrders[2][1] = "MOVE 9 9";
  w.ShipOrders[2][7] = "DOCK";
  w.ShipCargo[2] = "WATER";
  w.ShipName[2] = "OLD";
  w.ShipHealth[2] = 50;
  w.ShipAngle[2] = 45;
  w.ShipPc[2] = 7;
  w.ShipOrderState[2] = 3;
  w.ShipShield[2] = 4;
  w.EdSel = 1;
  FrameWith({Scan::Insert});
  EXPECT_EQ(w.EdSel, 2);
  EXPECT_EQ(w.ShipType[2], 1);
  EXPECT_EQ(w.ShipX[2], 0);
  EXPECT_EQ(w.ShipY[2], 0);
  EXPECT_EQ(w.ShipAngle[2], 0);
  EXPECT_EQ(w.ShipOrders[2][1], "");
  EXPECT_EQ(w.ShipOrders[2][7], "");
  EXPECT_EQ(w.ShipHealth[2], 0) << "no hull until the health page gives it";
  EXPECT_EQ(w.ShipPc[2], 1);
  EXPECT_EQ(w.ShipAlleg[2], 1);
  EXPECT_EQ(w.ShipName[2], "");
  EXPECT_EQ(w.ShipCargo[2], "WATER");
  EXPECT_EQ(w.ShipOrderState[2], 3);
  EXPECT_EQ(w.ShipShield[2], 4);
  EXPECT_EQ(w.KeyDelay, 15);
}

TEST_F(EditorMap, InsertWithEverySlotTypedAddsNothing) {
  for (int s = 1; s <= 50; ++s)
    PutShip(s, 11, 0, 0);
  w.ShipAlleg[7] = 2;
  w.EdSel = 10;
  FrameWith({Scan::Insert});
  EXPECT_EQ(w.EdSel, 10);
  EXPECT_EQ(w.KeyDelay, 15);
  for (int s = 1; s <= 50; ++s) {
    EXPECT_EQ(w.ShipType[s], 11);
    EXPECT_EQ(w.ShipAlleg[s], s == 7 ? 2 : 1);
  }
}

TEST_F(EditorMap, PositionTextsShowTheViewAndTheWorldPointUnderThePointer) {
  w.CamX = 100;
  w.CamY = -40;
  Kit().input.mouseX = 161;
  Kit().input.mouseY = 95;
  FrameWith({});
  EXPECT_EQ(ReadText(0, 100, 15), " 100-40");
  // INT((161 + 30 - 160) / 0.3) = 103, INT((95 - 12 - 100) / 0.3) = -57:
  // INT(-12.0) of -40 x 0.3 and INT rounding down the negative result.
  EXPECT_EQ(ReadText(0, 110, 15), " 103-57");
}

TEST_F(EditorMap, TheLineCheckRestartsScriptsAtAnEmptyOrUnknownLine) {
  struct Case {
    int16_t pc;
    const char* line;  // at that line number when it is one
    int16_t pcAfter, stateAfter;
  };
  const Case cases[] = {{2, "MOVE 1 1", 2, 7}, {3, "", 1, 0},
                        {0, "", 1, 0},         {21, "", 1, 0},
                        {-4, "", 1, 0},        {30000, "", 1, 0}};
  for (const Case& c : cases) {
    PutShip(5, 2, 0, 0);
    w.ShipPc[5] = c.pc;
    w.ShipOrderState[5] = 7;
    if (c.pc >= 1 && c.pc <= 20)
      w.ShipOrders[5][c.pc] = c.line;
    FrameWith({});
    EXPECT_EQ(w.ShipPc[5], c.pcAfter) << "pc " << c.pc;
    EXPECT_EQ(w.ShipOrderState[5], c.stateAfter) << "pc " << c.pc;
  }
}

TEST_F(EditorMap, EscAtTheEndOfAFrameEndsTheEditor) {
  // No hook: the key stays held to the end of the frame.
  Kit().input.held[Scan::Esc] = 1;
  EXPECT_TRUE(EditorFrame(w));
}

TEST_F(EditorMap, EscArrivingAsAFrameIsShownEndsTheNextFrame) {
  RunScript({Press(Scan::Esc)});
  EXPECT_FALSE(EditorFrame(w));
  EXPECT_TRUE(EditorFrame(w));
}

TEST_F(EditorMap, RunEditorStartsFromItsOwnViewAndReturnsOnEsc) {
  w.Zoom = 1;
  w.CamX = 500;
  w.CamY = -20;
  w.KeyDelay = 9;
  w.EdTyping = 1;
  w.EdLine = 7;
  w.EdShowObjectives = 1;
  w.EdSel = 4;
  w.EdPage = 3;
  PutShip(4, 1, 0, 0);
  Kit().input.held[Scan::Esc] = 1;
  RunEditor(w);
  EXPECT_FLOAT_EQ(w.Zoom, 0.3f);
  EXPECT_EQ(w.CamX, 0);
  EXPECT_EQ(w.CamY, 0);
  EXPECT_EQ(w.KeyDelay, 0);
  EXPECT_EQ(w.EdTyping, 0);
  EXPECT_EQ(w.EdLine, 1);
  EXPECT_EQ(w.EdShowObjectives, 0);
  EXPECT_EQ(w.EdSel, 4) << "kept from the last visit";
  EXPECT_EQ(w.EdPage, 3) << "kept from the last visit";
  EXPECT_EQ(w.CurrentScreen, Screen::Editor);
  EXPECT_EQ(Kit().tick, 1u) << "one frame shown";
}

TEST_F(EditorMap, ThePlayersStartIsDrawnAtTheOriginInItsClass) {
  w.PlayerClass = 3;
  FrameWith({});
  EXPECT_EQ(PixelAt(160, 100), CraftColour + 3);
  EXPECT_EQ(ReadText(160, 100, 51), "X");
}

}  // namespace
