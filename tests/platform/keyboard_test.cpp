/*
 * Checks how scan codes become text: KeyCharacter maps one code and the Shift state to a
 * character, and KeyTyped waits for a held key to be let go and returns its character. No real
 * keyboard is involved. Tests set the kit's held flags, and a hook run after each tick clears them
 * at planned ticks, so the tick count afterwards shows how long KeyTyped waited.
 */
#include "kit_test_util.h"

namespace {

struct CharCase {
  int scanCode;
  bool shifted;
  const char* expected;
};

TEST(Keyboard, KeyCharactersOfAUsKeyboard) {
  // Keys without a character give an empty string, and so do codes outside the keyboard, such as
  // -1 and 1000.
  const CharCase cases[] = {
      {30, false, "a"},  {30, true, "A"},     {50, true, "M"},
      {16, false, "q"},  {25, true, "P"},     {2, false, "1"},
      {2, true, "!"},    {11, false, "0"},    {11, true, ")"},
      {12, true, "_"},   {13, false, "="},    {26, true, "{"},
      {27, false, "]"},  {39, true, ":"},     {40, false, "'"},
      {40, true, "\""},  {41, true, "~"},     {43, false, "\\"},
      {43, true, "|"},   {51, true, "<"},     {52, false, "."},
      {53, true, "?"},   {14, false, "\x08"}, {14, true, "\x08"},
      {28, false, "\r"}, {1, false, "\x1b"},  {57, true, " "},
      {15, false, ""},   {29, false, ""},     {42, false, ""},
      {56, false, ""},   {59, false, ""},     {72, false, ""},
      {83, false, ""},   {0, false, ""},      {-1, false, ""},
      {127, true, ""},   {1000, false, ""},
  };
  for (const CharCase& c : cases)
    EXPECT_EQ(KeyCharacter(c.scanCode, c.shifted), c.expected)
        << c.scanCode << (c.shifted ? " shifted" : "");
}

// Holds keys, releases them at the given ticks and counts the ticks.
class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    // The limit of 100 ticks turns an endless wait into an exception, so a missing release can't
    // hang the run.
    Kit().afterTick = [this](uint64_t tick) {
      for (auto [key, at] : releases_)
        if (tick == at)
          Kit().input.held[key] = 0;
      if (tick > 100)
        throw ProgramQuit{};  // a key that is never let go
    };
  }
  void Hold(int key, uint64_t releasedAt) {
    Kit().input.held[key] = 1;
    releases_.push_back({key, releasedAt});
  }
  std::vector<std::pair<int, uint64_t>> releases_;
};

TEST_F(Typing, NothingHeldReturnsAtOnce) {
  EXPECT_EQ(KeyTyped(), "");
  EXPECT_EQ(Kit().tick, 0u);
}

TEST_F(Typing, ShiftAloneIsNotAKey) {
  Hold(42, 5);
  Hold(54, 5);
  EXPECT_EQ(KeyTyped(), "");
  EXPECT_EQ(Kit().tick, 0u);
}

TEST_F(Typing, WaitsForTheReleaseWithTheShiftOfThePress) {
  for (int shift : {42, 54}) {  // left and right
    SCOPED_TRACE(shift);
    // Release ticks are absolute and the second round starts at tick 3, so they are counted from
    // here.
    const uint64_t start = Kit().tick;
    Hold(30, start + 3);
    Hold(shift, start + 1);  // Shift let go before the letter
    EXPECT_EQ(KeyTyped(), "A");
    EXPECT_EQ(Kit().tick, start + 3);
    EXPECT_FALSE(KeyDown(30));
    EXPECT_EQ(KeyTyped(), "");  // one character per press
  }
}

TEST_F(Typing, ControlCharacters) {
  const std::pair<int, int> keys[] = {{14, 8}, {28, 13}, {1, 27}, {57, 32}};
  for (auto [key, code] : keys) {
    Hold(key, Kit().tick + 2);
    const std::string c = KeyTyped();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], code);
  }
}

TEST_F(Typing, LowestOfSeveralKeysAndKeysWithoutCharacters) {
  Hold(44, 6);
  Hold(31, 4);
  EXPECT_EQ(KeyTyped(), "s");  // 31 before 44
  EXPECT_EQ(Kit().tick, 4u);
  EXPECT_EQ(KeyTyped(), "z");  // still held: waits on
  EXPECT_EQ(Kit().tick, 6u);
  // Even a key without a character is waited for: the call starts at tick 6 and returns at 9.
  Hold(72, 9);
  EXPECT_EQ(KeyTyped(), "");  // the cursor key has no character
  EXPECT_EQ(Kit().tick, 9u);
}

TEST_F(Typing, EndsWhenTheProgramIsToldToQuit) {
  // The flag is set directly, with no planned release, so the hook throws once the tick passes 100
  // and KeyTyped must let the exception through.
  Kit().input.held[30] = 1;
  EXPECT_THROW(KeyTyped(), ProgramQuit);
}

}  // namespace
