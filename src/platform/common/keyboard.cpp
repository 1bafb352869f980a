// Characters of the keys (a US keyboard) and the wait for a typed key.
#include <cstring>

#include "platform/kit_internal.h"

namespace {

constexpr int LeftShift = 42;
constexpr int RightShift = 54;

// Runs of neighbouring scan codes and the characters they give.
struct KeyRow {
  int first;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow KeyRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Keys that give the same character shifted or not. Tab gives none, so that
// it cannot slip into a file name or an order line; of the keypad only the
// operators give characters, as its digits double as the cursor keys.
struct KeyOne {
  int scanCode;
  char c;
};
constexpr KeyOne KeyOnes[] = {{1, '\x1b'}, {14, '\x08'}, {28, '\r'}, {55, '*'},
                              {57, ' '},   {74, '-'},    {78, '+'}};

}  // namespace

std::string KeyCharacter(int scanCode, bool shifted) {
  for (const KeyRow& row : KeyRows) {
    const int i = scanCode - row.first;
    if (i >= 0 && i < static_cast<int>(std::strlen(row.plain)))
      return std::string(1, shifted ? row.shifted[i] : row.plain[i]);
  }
  for (const KeyOne& key : KeyOnes)
    if (key.scanCode == scanCode)
      return std::string(1, key.c);
  return "";
}

// The lowest held key wins when several are down. Shift counts as it stood
// when the wait began, so letting Shift go first still gives the capital.
// Each pass of the wait is a tick of the kit (input is read afresh and the
// runner's hook runs, which may end the program).
std::string KeyTyped() {
  const KitInput& input = Kit().input;
  int scanCode = 0;
  for (int k = 1; k < static_cast<int>(input.held.size()) && !scanCode; ++k)
    if (input.held[k] && k != LeftShift && k != RightShift)
      scanCode = k;
  if (!scanCode)
    return "";
  const bool shifted = input.held[LeftShift] || input.held[RightShift];
  while (Kit().input.held[scanCode])
    KitWait();
  return KeyCharacter(scanCode, shifted);
}
