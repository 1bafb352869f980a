// The key names of the settings file, by device scan code.
#include <cctype>

#include "settings/settings.h"

namespace {

// One table serves both directions, so a name that is read and the name written for its code
// cannot drift apart. No code written out here is 0, which KeyCodeNamed returns for an unknown
// name.
struct NamedKey {
  const char* name;
  int code;
};

// clang-format off
constexpr NamedKey NamedKeys[] = {
    {"Esc", 1}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7},
    {"7", 8}, {"8", 9}, {"9", 10}, {"0", 11}, {"Minus", 12}, {"Equals", 13},
    {"Backspace", 14}, {"Tab", 15},
    {"Q", 16}, {"W", 17}, {"E", 18}, {"R", 19}, {"T", 20}, {"Y", 21},
    {"U", 22}, {"I", 23}, {"O", 24}, {"P", 25}, {"LeftBracket", 26},
    {"RightBracket", 27}, {"Enter", 28}, {"Ctrl", 29},
    {"A", 30}, {"S", 31}, {"D", 32}, {"F", 33}, {"G", 34}, {"H", 35},
    {"J", 36}, {"K", 37}, {"L", 38}, {"Semicolon", 39}, {"Apostrophe", 40},
    {"Backquote", 41}, {"LeftShift", 42}, {"Backslash", 43},
    {"Z", 44}, {"X", 45}, {"C", 46}, {"V", 47}, {"B", 48}, {"N", 49},
    {"M", 50}, {"Comma", 51}, {"Period", 52}, {"Slash", 53},
    {"RightShift", 54}, {"KeypadMultiply", 55}, {"Alt", 56}, {"Space", 57},
    {"CapsLock", 58},
    {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62}, {"F5", 63}, {"F6", 64},
    {"F7", 65}, {"F8", 66}, {"F9", 67}, {"F10", 68},
    {"NumLock", 69}, {"ScrollLock", 70}, {"Home", 71}, {"Up", 72},
    {"PageUp", 73}, {"KeypadMinus", 74}, {"Left", 75}, {"Keypad5", 76},
    {"Right", 77}, {"KeypadPlus", 78}, {"End", 79}, {"Down", 80},
    {"PageDown", 81}, {"Insert", 82}, {"Delete", 83},
    {"F11", 87}, {"F12", 88}, {"Pause", PauseKeyCode},
};
// clang-format on

bool SameName(const std::string& a, const char* b) {
  // The casts matter: tolower is undefined for a negative char, which a byte above 127 in the
  // player's file can be.
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  // Both names must end together. "F1" against "F11" leaves the loop at i = 2 with a '1' still to
  // come in b, so they differ.
  return i == a.size() && !b[i];
}

}  // namespace

// Case is ignored but blanks are not, so ParseBinding trims a name before it asks here.
int KeyCodeNamed(const std::string& name) {
  for (const NamedKey& k : NamedKeys)
    if (SameName(name, k.name))
      return k.code;
  return 0;
}

// Gives the table's own spelling, whatever the player typed: "leftshift" is read as 42 and written
// back as "LeftShift".
std::string KeyName(int code) {
  for (const NamedKey& k : NamedKeys)
    if (k.code == code)
      return k.name;
  return "";
}
