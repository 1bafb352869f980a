// The line panel, typing lines, the naming commands, destination markers and
// the property pages.
#include <gtest/gtest.h>

#include "core/codes.h"
#include "editor/editor_test_util.h"
#include "platform/scan_codes.h"

namespace {

// Drives the editor's line panel and property pages a frame at a time: keys are held in the kit,
// one frame runs, and the test then checks the world's tables or reads text back from the drawn
// layer. SetUp leaves a single typed ship, slot 2, selected, and several tests rely on no other
// slot being in use. KeyDelay links the frames: many keys set it and some wait for it, so a test
// runs it down with WaitForDelay or sets it to 0 before the next key that matters.
class EditorPanel : public EditorTest {
 protected:
  // The base SetUp has to come first, because it resets the kit and fills the world that the ship
  // is then placed in. World x -300 lands at screen x 70, well away from the pointer at (300,
  // 180).
  void SetUp() override {
    EditorTest::SetUp();
    PutShip(2, 3, -300, 0);
    w.EdSel = 2;
  }

  // Runs frames until the key delay has run out.
  void WaitForDelay() {
    // The keys tested here set a delay of 15 at most, so 20 frames are enough; the bound keeps a
    // delay that never runs down from hanging the test.
    for (int i = 0; i < 20 && w.KeyDelay > 0; ++i)
      FrameWith({});
  }

  // Enter to start a line, the text one key a frame, Enter to store it.
  void TypeLine(const std::string& text) {
    // Both waits matter: Enter sets the delay to 15 and another Enter is swallowed while it runs,
    // so a short or empty text would otherwise never be stored. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    WaitForDelay();
    FrameWith({Scan::Enter});
    ASSERT_EQ(w.EdTyping, 1);
    TypeKeys(text);
    WaitForDelay();
    FrameWith({Scan::Enter});
    ASSERT_EQ(w.EdTyping, 0);
  }

  // ScanOf looks for the unshifted key, so the text is given in lower case although the line
  // collects capitals. FrameWith lets the keys go at each tick, which makes a doubled letter two
  // presses.
  void TypeKeys(const std::string& text) {
    for (char c : text)
      FrameWith({ScanOf(c)});
  }
};

TEST_F(EditorPanel, ShowsOrderLinesOrObjectivesWithTheMark) {
  w.ShipOrders[2][2] = "DOCK";
  w.Objective[4] = "DESTROY 2";
  w.EdLine = 3;
  FrameWith({});
  EXPECT_EQ(ReadText(10, 6, 71), "DOCK");
  EXPECT_EQ(ReadText(0, 12, 71), ">");
  EXPECT_EQ(ReadText(10, 18, 71), "");

  FrameWith({Scan::F1});
  EXPECT_EQ(w.EdShowObjectives, 1);
  EXPECT_EQ(w.KeyDelay, 15);
  FrameWith({});
  EXPECT_EQ(ReadText(10, 6, 71), "");
  EXPECT_EQ(ReadText(10, 18, 71), "DESTROY 2");
  EXPECT_EQ(ReadText(0, 12, 71), ">") << "the mark keeps its line";

  // Only one frame has passed since the delay was set to 15, so this press comes too early.
  FrameWith({Scan::F1});
  EXPECT_EQ(w.EdShowObjectives, 1) << "F1 waits for the delay";
  WaitForDelay();
  FrameWith({Scan::F1});
  EXPECT_EQ(w.EdShowObjectives, 0);
}

TEST_F(EditorPanel, EnterStartsAnEmptyLineAndItsOwnPressIsSwallowed) {
  w.EditText = "OLD";
  w.ShipOrders[2][1] = "DOCK";
  FrameWith({Scan::Enter});
  EXPECT_EQ(w.EdTyping, 1);
  EXPECT_EQ(w.EditText, "");
  EXPECT_EQ(w.KeyDelay, 15);
  // The starting press arrives as a character while the delay runs.
  FrameWith({Scan::Enter});
  EXPECT_EQ(w.EdTyping, 1);
  EXPECT_EQ(w.EditText, "");
  // Letters are taken while the delay still runs; it is the closing Enter that has to wait.
  TypeKeys("dock 4");
  EXPECT_EQ(w.EditText, "DOCK 4");
  FrameWith({});
  // The line being typed is drawn in colour 51 with a trailing underscore, stored lines in 71.
  // ReadText matches one colour, so two reads at the same place tell them apart.
  EXPECT_EQ(ReadText(10, 0, 51), "DOCK 4_");
  EXPECT_EQ(ReadText(10, 0, 71), "") << "the old line is not shown";
  EXPECT_EQ(w.ShipOrders[2][1], "DOCK") << "nothing stored before Enter";
  WaitForDelay();
  FrameWith({Scan::Enter});
  EXPECT_EQ(w.EdTyping, 0);
  EXPECT_EQ(w.ShipOrders[2][1], "DOCK 4");
  EXPECT_EQ(w.EditText, "DOCK 4") << "kept until the next Enter";
}

TEST_F(EditorPanel, BackspaceRemovesTheLastCharacterAndNothingFromNothing) {
  FrameWith({Scan::Enter});
  FrameWith({Scan::Backspace});
  EXPECT_EQ(w.EditText, "");
  TypeKeys("ab");
  FrameWith({Scan::Backspace});
  EXPECT_EQ(w.EditText, "A");
  FrameWith({Scan::Backspace});
  FrameWith({Scan::Backspace});
  EXPECT_EQ(w.EditText, "");
}

TEST_F(EditorPanel, WhileTypingEveryKeyGoesToTheLineEscIncluded) {
  FrameWith({Scan::Enter});
  EXPECT_FALSE(FrameWith({Scan::Esc})) << "Esc does not leave while typing";
  FrameWith({Scan::T});
  // The hex escape ends before T, which is no hex digit, so the string is two characters: Esc's
  // code 27 and the letter.
  EXPECT_EQ(w.EditText, "\x1bT");
  EXPECT_EQ(w.EdPage, 0) << "the page key went into the line";
}

// In a window, keys arrive as a frame is shown; one that arrives then
// belongs to the next frame, where the line being typed takes it first.
TEST_F(EditorPanel, EscArrivingAsAFrameIsShownGoesToTheLine) {
  FrameWith({Scan::Enter});
  ASSERT_EQ(w.EdTyping, 1);
  // Esc goes down at the first frame's tick, so only the second frame can read it; that frame's
  // tick lets it go again.
  RunScript({Press(Scan::Esc), ReleaseAll()});
  EXPECT_FALSE(EditorFrame(w)) << "Esc left the editor while typing";
  EXPECT_FALSE(EditorFrame(w));
  EXPECT_EQ(w.EditText, "\x1b");
  EXPECT_EQ(w.EdTyping, 1);
}

TEST_F(EditorPanel, ATypedLineStopsAtItsLengthLimit) {
  FrameWith({Scan::Enter});
  for (size_t i = 0; i < MaxTypedLength + 20; ++i)
    FrameWith({ScanOf('k')});
  EXPECT_EQ(w.EditText, std::string(MaxTypedLength, 'K'));
  // One Backspace shortens the line at once, so the 20 surplus keys were dropped and not kept
  // behind the limit.
  FrameWith({Scan::Backspace});
  EXPECT_EQ(w.EditText.size(), MaxTypedLength - 1);
}

// The slot is chosen when Enter stores the line, not when typing starts, so the text follows the
// selection from slot 2 to slot 7 and keeps its line number.
TEST_F(EditorPanel, ClickingAnotherShipWhileTypingStoresTheLineThere) {
  PutShip(7, 2, 300, 0);  // screen (250, 100)
  w.EdLine = 4;
  FrameWith({Scan::Enter});
  TypeKeys("dock");
  Kit().input.mouseX = 250;
  Kit().input.mouseY = 100;
  Kit().input.left = true;
  FrameWith({});
  // FrameWith releases keys only; the mouse button would stay down through the following frames.
  Kit().input.left = false;
  EXPECT_EQ(w.EdSel, 7);
  WaitForDelay();
  FrameWith({Scan::Enter});
  EXPECT_EQ(w.ShipOrders[7][4], "DOCK");
  EXPECT_EQ(w.ShipOrders[2][4], "");
}

// Slot 5 has type 0 and counts as in use only through its order line. Once that is empty, the next
// frame moves the selection to slot 2, the first still in use.
TEST_F(EditorPanel, AnEmptyLineStoredAsLineOneOfAnEmptySlotTakesItOutOfUse) {
  PutShip(5, 0, 0, 0);
  w.ShipOrders[5][1] = "DOCK";
  w.EdSel = 5;
  FrameWith({});
  EXPECT_EQ(w.EdSel, 5);
  TypeLine("");
  EXPECT_EQ(w.ShipOrders[5][1], "");
  EXPECT_FALSE(InUse(w, 5));
  FrameWith({});
  EXPECT_EQ(w.EdSel, 2);
}

TEST_F(EditorPanel, ObjectiveLinesAreTypedIntoTheMissionsObjectives) {
  w.EdShowObjectives = 1;
  w.EdLine = 20;
  TypeLine("destroy 2");
  EXPECT_EQ(w.Objective[20], "DESTROY 2");
  EXPECT_EQ(w.ShipOrders[2][20], "");
}

TEST_F(EditorPanel, WithNoSelectionAnOrderLineGoesNowhere) {
  PutShip(2, 0, 0, 0);  // nothing in use: EdSel stays 0
  w.EdSel = 0;
  w.ShipOrders[0][1] = "DOCK";  // slot 0 is no slot and is never shown
  FrameWith({});
  EXPECT_EQ(ReadText(10, 0, 71), "");
  TypeLine("move 1 1");
  EXPECT_EQ(w.EdSel, 0);
  EXPECT_EQ(w.ShipOrders[0][1], "DOCK");
  for (int s = 1; s <= 50; ++s)
    EXPECT_FALSE(InUse(w, s)) << s;
}

TEST_F(EditorPanel, TypedNameCommandNamesTheShipInTheNextFrame) {
  w.EdLine = 2;
  TypeLine("tn red five");
  EXPECT_EQ(w.ShipOrders[2][2], "TN RED FIVE") << "stored in capitals";
  // The command is still an ordinary order line at the end of the frame that stores it; the next
  // frame carries it out and clears it.
  EXPECT_EQ(w.ShipName[2], "");
  FrameWith({});
  EXPECT_EQ(w.ShipName[2], "RED FIVE");
  EXPECT_EQ(w.ShipOrders[2][2], "");
}

TEST_F(EditorPanel, NameAndCargoCommandsTakeTheLineFromItsFourthCharacter) {
  struct Case {
    const char* line;
    const char* name;   // after the frame
    const char* cargo;  // after the frame
    const char* left;   // the order line after the frame
  };
  // The text starts at the fourth character whatever stands there, so a second space becomes part
  // of the name, and a bare TN or TC gives an empty text. The lines are put straight into the
  // table, past the typing step that makes capitals.
  const Case cases[] = {
      {"TN BOB", "BOB", "ORE", ""},
      {"TN  BOB", " BOB", "ORE", ""},
      {"TN", "", "ORE", ""},
      {"tn bob", "bob", "ORE", ""},  // the word in capitals, the text as is
      {"TC GOLD BARS", "OLD", "GOLD BARS", ""},
      {"TC", "OLD", "", ""},
      {" TN BOB", "OLD", "ORE", " TN BOB"},  // first word empty
      {"TNT 4", "OLD", "ORE", "TNT 4"},
      {"TN A B C D E F G H I J K L", "A B C D E F G H I J K L", "ORE", ""},
  };
  for (const Case& c : cases) {
    w.ShipName[2] = "OLD";
    w.ShipCargo[2] = "ORE";
    w.ShipOrders[2][6] = c.line;
    FrameWith({});
    EXPECT_EQ(w.ShipName[2], c.name) << c.line;
    EXPECT_EQ(w.ShipCargo[2], c.cargo) << c.line;
    EXPECT_EQ(w.ShipOrders[2][6], c.left) << c.line;
  }
}

TEST_F(EditorPanel, NameCommandsWaitWhileTheObjectivesAreShown) {
  PutShip(9, 2, 0, 0);
  w.ShipOrders[9][1] = "TN NINE";  // not the selected ship
  w.ShipOrders[2][1] = "TN TWO";
  w.EdShowObjectives = 1;
  FrameWith({});
  EXPECT_EQ(w.ShipName[2], "");
  w.EdShowObjectives = 0;
  FrameWith({});
  EXPECT_EQ(w.ShipName[2], "TWO");
  EXPECT_EQ(w.ShipName[9], "");
  EXPECT_EQ(w.ShipOrders[9][1], "TN NINE");
}

// Counts over the whole layer, so a marker drawn in a wrong place is noticed too, which ReadText
// at one point would miss.
int CountColour(int colour) {
  int n = 0;
  for (uint8_t p : Kit().layers[Layers::Compose])
    n += p == colour;
  return n;
}

TEST_F(EditorPanel, DestinationsAreMarkedWithTheLineNumber) {
  FrameWith({});
  const int plain = CountColour(255);  // slot 2's own number
  // A destination at world (200, -100) is marked at (210, 68).
  struct Case {
    const char* line;
    bool marked;
  };
  // World (200, -100) is screen (160 + 60, 100 - 30) = (220, 70), and the number starts 10 left
  // and 2 above it, at (210, 68). DOCKSHIP rounds 5.4 to slot 5 and gets no marker for a number
  // outside the slots.
  const Case cases[] = {
      {"MOVE 200 -100", true},   {"WARPTO 200 -100", true},
      {"move 200 -100", true},   {"MOVE 200 -100 A B C D E F G H I J", true},
      {"DOCKSHIP 5", true},      {"DOCKSHIP 5.4", true},
      {" MOVE 200 -100", false}, {"DOCKSHIP 51", false},
      {"DOCKSHIP -1", false},    {"DOCKSHIP 99999", false},
      {"ATTACK 5", false},
  };
  // Slot 5 stands there but is not in use, so only a marker shows.
  w.ShipX[5] = 200;
  // The same point as in the MOVE lines, so every marked case can expect its number at one place.
  w.ShipY[5] = -100;
  for (const Case& c : cases) {
    w.ShipOrders[2][3] = c.line;
    FrameWith({});
    EXPECT_EQ(ReadText(210, 68, 255), c.marked ? " 3" : "") << c.line;
    if (!c.marked) {
      EXPECT_EQ(CountColour(255), plain) << c.line;
    }
  }
}

struct PageCase {
  int pageKey;
  int key;
  float type;     // before
  int16_t value;  // the field before (type page: unused)
  float typeAfter;
  int16_t valueAfter;
  int16_t delay;
};

// The field each page edits, as a whole number.
int16_t& Field(World& w, int pageKey, int s) {
  // The type page has no whole-number field, so its rows write and read back this dummy. It is
  // static because the function returns a reference that must outlive the call.
  static int16_t none = 0;
  if (pageKey == Scan::H)
    return w.ShipHealth[s];
  if (pageKey == Scan::L)
    return w.ShipAlleg[s];
  return none;
}

TEST_F(EditorPanel, PageKeysStepTheShownValue) {
  // Health steps down from any value above 0, so 3 becomes -2 and then stays; upward it stops at
  // 32767, the int16_t limit. Allegiance passes over 0 when stepping down from 1, but 0 itself
  // steps to -1.
  const PageCase cases[] = {
      // type: Z up, 11 to 1; X down, 1 and below to 11
      {Scan::T, Scan::Z, 0, 0, 1, 0, 5},
      {Scan::T, Scan::X, 0, 0, 11, 0, 5},
      {Scan::T, Scan::Z, 11, 0, 1, 0, 5},
      {Scan::T, Scan::Z, 10, 0, 11, 0, 5},
      {Scan::T, Scan::X, 1, 0, 11, 0, 5},
      {Scan::T, Scan::Z, 5, 0, 6, 0, 5},
      {Scan::T, Scan::X, 7, 0, 6, 0, 5},
      // health: Z +5, X -5 while above 0
      {Scan::H, Scan::X, 3, 3, 3, -2, 15},
      {Scan::H, Scan::X, 3, 0, 3, 0, 15},
      {Scan::H, Scan::X, 3, -2, 3, -2, 15},
      {Scan::H, Scan::Z, 3, 10, 3, 15, 15},
      {Scan::H, Scan::Z, 3, 32766, 3, 32767, 15},
      {Scan::H, Scan::Space, 3, 1, 3, 80, 0},
      {Scan::H, Scan::Space, 11, 44, 11, 0, 0},
      {Scan::H, Scan::Space, 0, 44, 0, 0, 0},
      {Scan::H, Scan::Space, 14, 44, 14, 0, 0},
      // allegiance: Z down with 0 to 3, X up with 4 to 1
      {Scan::L, Scan::Z, 3, 0, 3, -1, 15},
      {Scan::L, Scan::X, 3, 0, 3, 1, 15},
      {Scan::L, Scan::Z, 3, 1, 3, 3, 15},
      {Scan::L, Scan::X, 3, 3, 3, 1, 15},
      {Scan::L, Scan::Z, 3, 3, 3, 2, 15},
  };
  for (const PageCase& c : cases) {
    w.KeyDelay = 0;
    FrameWith({c.pageKey});
    // Values are set after the page is open, so the opening frame cannot change them. Type 0
    // leaves slot 2 out of use, yet it stays selected because no other slot is in use; a second
    // ship in SetUp would break those rows.
    w.ShipType[2] = c.type;
    Field(w, c.pageKey, 2) = c.value;
    w.KeyDelay = 0;
    FrameWith({c.key});
    EXPECT_EQ(w.ShipType[2], c.typeAfter)
        << "page " << c.pageKey << " key " << c.key << " type " << c.type;
    EXPECT_EQ(Field(w, c.pageKey, 2), c.valueAfter)
        << "page " << c.pageKey << " key " << c.key << " value " << c.value;
    EXPECT_EQ(w.KeyDelay, c.delay) << "page " << c.pageKey << " key " << c.key;
  }
}

TEST_F(EditorPanel, TheAnglePageStepsOneDegreeAndWrapsAt360) {
  struct Case {
    int key;
    float before, after;
  };
  // 0 and 360 are separate stops, so a full turn takes 361 presses. Here X raises the value and Z
  // lowers it, the reverse of the type and health pages.
  const Case cases[] = {{Scan::X, 359, 360}, {Scan::X, 360, 0},
                        {Scan::Z, 0, 360},   {Scan::Z, 10, 9},
                        {Scan::X, 0, 1},     {Scan::Z, 360, 359}};
  FrameWith({Scan::A});
  for (const Case& c : cases) {
    w.ShipAngle[2] = c.before;
    w.KeyDelay = 0;
    FrameWith({c.key});
    EXPECT_EQ(w.ShipAngle[2], c.after) << c.key << " on " << c.before;
    EXPECT_EQ(w.KeyDelay, 5);
  }
}

TEST_F(EditorPanel, SteppingWaitsForTheDelayButSpaceDoesNot) {
  FrameWith({Scan::H});
  w.ShipHealth[2] = 10;
  w.KeyDelay = 3;
  FrameWith({Scan::Z});
  EXPECT_EQ(w.ShipHealth[2], 10);
  // The delay set to 3 has not run out by this second frame, so Space is shown to work in spite of
  // it.
  FrameWith({Scan::Space});
  EXPECT_EQ(w.ShipHealth[2], 80);
}

TEST_F(EditorPanel, EachPageShowsItsTextWithTheValue) {
  w.ShipType[2] = 3;
  w.ShipHealth[2] = 40;
  w.ShipCargo[2] = "GOLD";
  w.ShipAngle[2] = 90;
  w.ShipName[2] = "BOB";
  w.ShipAlleg[2] = 2;
  struct Case {
    int key;
    const char* text;
  };
  // From x 160 there is room for 20 characters of 8 pixels. The health text has 21, so the last 0
  // of 80 is cut off.
  const Case cases[] = {
      {Scan::T, "SHIP TYPE: 3"},      {Scan::H, "SHIP HEALTH: 40 OF 8"},
      {Scan::C, "SHIPS CARGO: GOLD"}, {Scan::A, "SHIP ANGLE: 90"},
      {Scan::N, "SHIPS NAME: BOB"},   {Scan::L, "SHIPS ALG:  2"}};
  // The health text runs off the right edge of the screen.
  for (const Case& c : cases) {
    FrameWith({c.key});
    EXPECT_EQ(ReadText(160, 0, 51), c.text);
  }
  w.ShipAlleg[2] = -1;
  FrameWith({});
  EXPECT_EQ(ReadText(160, 0, 51), "SHIPS ALG: -1");
}

TEST_F(EditorPanel, YCyclesThePlayersClassThroughOneToFour) {
  // Five presses from class 1 include the wrap from 4 back to 1 and one step beyond it.
  const int16_t expected[] = {2, 3, 4, 1, 2};
  w.PlayerClass = 1;
  for (int16_t next : expected) {
    w.KeyDelay = 0;
    FrameWith({Scan::Y});
    EXPECT_EQ(w.PlayerClass, next);
    EXPECT_EQ(w.KeyDelay, 15);
  }
  FrameWith({Scan::Y});
  EXPECT_EQ(w.PlayerClass, 2) << "waits for the delay";
  w.PlayerClass = 9;  // from a file: starts again at 1
  w.KeyDelay = 0;
  FrameWith({Scan::Y});
  EXPECT_EQ(w.PlayerClass, 1);
}

TEST_F(EditorPanel, UpAndDownMoveTheMarkWithinTheTwentyLines) {
  struct Case {
    int key;
    int16_t from, to, delay;
  };
  // At either end the mark does not move and the delay stays 0: only a real step sets it to 5.
  const Case cases[] = {{Scan::Up, 1, 1, 0},
                        {Scan::Up, 5, 4, 5},
                        {Scan::Down, 20, 20, 0},
                        {Scan::Down, 19, 20, 5}};
  for (const Case& c : cases) {
    w.EdLine = c.from;
    w.KeyDelay = 0;
    FrameWith({c.key});
    EXPECT_EQ(w.EdLine, c.to);
    EXPECT_EQ(w.KeyDelay, c.delay);
  }
  w.EdLine = 5;
  w.KeyDelay = 0;
  w.EdTyping = 1;
  FrameWith({Scan::Up});
  EXPECT_EQ(w.EdLine, 5) << "not while typing";
}

}  // namespace
