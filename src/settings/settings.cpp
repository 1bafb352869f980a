// Reading and writing the player's settings file (INI).
#include "settings/settings.h"

#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/file_io.h"
#include "settings/ini_parse.h"

namespace {

// One table serves both ways: Handle matches a line's name against `name` to find the action's
// index, and SettingsText writes the same `name` back, with `help` as the comment line above it.
// The index is also the place in Settings::keys, so an entry out of order would bind keys to the
// wrong action.
struct ActionName {
  const char* name;
  const char* help;
};
// In the order of FlightAction.
constexpr ActionName ActionNames[FlightActionCount] = {
    {"faster", "speed up"},
    {"slower", "slow down"},
    {"turn_left", "turn left"},
    {"turn_right", "turn right"},
    {"bolt", "fire a bolt"},
    {"torpedo", "fire a torpedo at the target"},
    {"previous_target", "previous target"},
    {"next_target", "next target"},
    {"status_report", "status report of the target"},
    {"pause", "pause and go on"},
    {"abandon", "abandon the mission"},
};

// The INI reader reads lines through this, so that the handler knows the line
// it is given and a line too long or holding a NUL byte is a fault, not a
// split.
struct Reading {
  std::string text;
  // Offset in `text` of the first character not yet handed to the reader.
  size_t at = 0;
  // Number of the line last handed out, counted from 1; Handle uses it to place its faults.
  int line = 0;
  std::string fault;  // the first one, with its line
  int faultLine = 0;
  // Starts as the defaults, so a setting the file leaves out keeps its default. SettingsLoad
  // copies it out only when the whole file had no fault, so a half-changed value here does no
  // harm.
  Settings got;
};

void Fault(Reading& r, int line, const std::string& why) {
  if (r.faultLine == 0) {
    r.faultLine = line;
    r.fault = why;
  }
}

char* ReadLine(char* buffer, int size, void* stream) {
  Reading& r = *static_cast<Reading*>(stream);
  // A size below 3 would wrap around in the unsigned subtraction of 3 below.
  if (r.at >= r.text.size() || size < 3)
    return nullptr;
  ++r.line;
  size_t end = r.text.find('\n', r.at);
  // The newline stays with its line; a last line without one runs to the end of the text.
  end = end == std::string::npos ? r.text.size() : end + 1;
  std::string line = r.text.substr(r.at, end - r.at);
  r.at = end;
  if (line.find('\0') != std::string::npos)
    Fault(r, r.line, "a NUL byte: this is not a text file");
  // The characters before the line end count: room is kept for a CR LF and
  // the NUL, so that the same lines are taken whatever the line ends are.
  const size_t longest = static_cast<size_t>(size) - 3;
  size_t length = line.size();
  if (length > 0 && line[length - 1] == '\n')
    --length;
  if (length > 0 && line[length - 1] == '\r')
    --length;
  if (length > longest) {
    Fault(r, r.line,
          "the line is longer than " + std::to_string(longest) + " characters");
    // An empty line takes its place, so the reader goes on and its own line count stays in step
    // with r.line.
    line = "\n";
  }
  // This fits exactly at worst: with a size of 200, 197 characters, CR LF and the NUL fill all 200
  // bytes.
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return buffer;
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Letter case is ignored, so [Keys], BOLT and On are taken like [keys], bolt and on.
bool SameWord(const char* a, const char* b) {
  return strcasecmp(a, b) == 0;
}

// "LeftShift+R, Space": chords separated by commas, keys of a chord by +.
bool ParseBinding(const std::string& value, std::vector<KeyChord>& chords,
                  std::string& why) {
  // A name given twice is replaced by its later line, not added to.
  chords.clear();
  std::stringstream list(value);
  std::string chordText;
  while (std::getline(list, chordText, ',')) {
    KeyChord chord;
    std::stringstream keys(chordText);
    std::string key;
    while (std::getline(keys, key, '+')) {
      key = Trim(key);
      const int code = KeyCodeNamed(key);
      if (code == 0) {
        why = key.empty() ? "a key name is missing"
                          : "\"" + key + "\" is not a key name";
        return false;
      }
      chord.push_back(code);
    }
    // An empty piece, as between the commas of "A,,B", never enters the inner loop and so is
    // caught only here.
    if (chord.empty() || Trim(chordText).empty()) {
      why = "a key name is missing";
      return false;
    }
    chords.push_back(chord);
  }
  if (chords.empty()) {
    why = "no key: give at least one";
    return false;
  }
  // getline yields no empty piece after a final separator: "Space," reads as one whole chord, so
  // the dangling comma or plus has to be looked for in the value itself.
  if (!value.empty() && (value.back() == ',' || value.back() == '+')) {
    why = "a key name is missing";
    return false;
  }
  return true;
}

// Called by the reader for each name and value; returns 1 when the setting is taken and 0 when it
// is refused, having first noted the reason with Fault.
int Handle(void* user, const char* section, const char* name,
           const char* value) {
  Reading& r = *static_cast<Reading*>(user);
  const std::string where = std::string(name) + ": ";
  if (SameWord(section, "game")) {
    bool* setting = SameWord(name, "sound")  ? &r.got.sound
                    : SameWord(name, "news") ? &r.got.news
                                             : nullptr;
    if (setting == nullptr) {
      Fault(r, r.line, "\"" + std::string(name) + "\" is not a setting");
      return 0;
    }
    if (SameWord(value, "on") || SameWord(value, "off")) {
      *setting = SameWord(value, "on");
      return 1;
    }
    Fault(r, r.line, where + "\"" + value + "\" is neither on nor off");
    return 0;
  }
  if (SameWord(section, "keys")) {
    for (int a = 0; a < FlightActionCount; ++a) {
      if (!SameWord(name, ActionNames[a].name))
        continue;
      std::string why;
      if (!ParseBinding(value, r.got.keys[a], why)) {
        Fault(r, r.line, where + why);
        return 0;
      }
      return 1;
    }
    Fault(r, r.line, "\"" + std::string(name) + "\" is not a flight action");
    return 0;
  }
  // An empty section name means the line came before any [section].
  Fault(r, r.line,
        section[0] ? "[" + std::string(section) + "] is not a section"
                   : "a setting outside the [game] and [keys] sections");
  return 0;
}

// The reverse of ParseBinding: the chords {LeftShift, R} and {Space} become "LeftShift+R, Space".
// No chords give an empty text, which ParseBinding would refuse.
std::string BindingText(const std::vector<KeyChord>& chords) {
  std::string text;
  for (const KeyChord& chord : chords) {
    if (!text.empty())
      text += ", ";
    for (size_t i = 0; i < chord.size(); ++i)
      text += (i ? "+" : "") + KeyName(chord[i]);
  }
  return text;
}

}  // namespace

std::string SettingsFile() {
  return "zorv.ini";
}

bool SettingsLoad(const std::string& file, Settings& settings,
                  std::string& message) {
  // Every way out below starts from the defaults, whatever the caller passed in; the failing ones
  // then only have to clear fromFile.
  settings = Settings{};
  message.clear();
  std::error_code ec;
  // When the check itself fails, the file is not taken as missing and overwritten; the read below
  // is tried instead and gives the reason.
  if (!std::filesystem::exists(file, ec) && !ec) {
    std::string error;
    if (!SettingsSave(file, settings, error))
      message = error;
    return true;
  }
  Reading r;
  if (const FileResult read = ReadWholeFile(file, r.text); !read) {
    settings.fromFile = false;
    message = file + ": " + read.reason + "; the default settings are used";
    return false;
  }
  // The same Reading is both the stream and the handler's user data, which is how Handle knows the
  // line ReadLine last gave.
  const int result = IniParse(ReadLine, &r, Handle, &r);
  // The reader gives the first line it could not take; a line it took and
  // we refused (or one too long to give it) may come later.
  if (result > 0 && (r.faultLine == 0 || result < r.faultLine)) {
    r.faultLine = result;
    r.fault = "not a [section] or a \"name = value\" line";
  }
  if (result != 0 || r.faultLine != 0) {
    settings.fromFile = false;
    message = file + ":" + std::to_string(r.faultLine) + ": " + r.fault +
              "; the default settings are used";
    return false;
  }
  settings = r.got;
  return true;
}

// The key names listed in the text are plain words, not drawn from KeyCodeNamed, so a change to
// the names must be made here too. The settings themselves are written with the words Handle
// accepts.
std::string SettingsText(const Settings& settings) {
  std::string t =
      "; zorv's settings. zorv wrote this file with its defaults the first\n"
      "; time it started; change it as you like. A line starting with ; is a\n"
      "; comment. If a line cannot be read, zorv says which and plays with\n"
      "; the defaults until it is mended.\n"
      "\n"
      "[game]\n"
      "; on or off\n"
      "sound = " +
      std::string(settings.sound ? "on" : "off") +
      "\n"
      "; what happened (a ship destroyed and by whom, a torpedo locked on,\n"
      "; the shield down) told in a line over the picture: on or off\n"
      "news = " +
      std::string(settings.news ? "on" : "off") +
      "\n"
      "\n"
      "[keys]\n"
      "; The keys of each action in a mission. Give one or more keys\n"
      "; separated by commas; keys to be held together are joined by +.\n"
      "; Key names: A to Z, 0 to 9, F1 to F12, Up, Down, Left, Right, Space,\n"
      "; Enter, Esc, Tab, Backspace, Alt, Ctrl, LeftShift, RightShift,\n"
      "; Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe,\n"
      "; Backquote, Backslash, Comma, Period, Slash, Insert, Delete, Home,\n"
      "; End, PageUp, PageDown, KeypadMinus, KeypadPlus, KeypadMultiply,\n"
      "; Keypad5, CapsLock, NumLock, ScrollLock, Pause. The keypad's digits\n"
      "; are the cursor keys. A gamepad works beside the keys.\n";
  // Each action gives two lines, such as "; fire a bolt" and then "bolt = " with its keys.
  for (int a = 0; a < FlightActionCount; ++a)
    t += std::string("; ") + ActionNames[a].help + "\n" + ActionNames[a].name +
         " = " + BindingText(settings.keys[a]) + "\n";
  return t;
}

bool SettingsSave(const std::string& file, const Settings& settings,
                  std::string& error) {
  if (!settings.fromFile) {
    error = file + ": not written, as it has a fault to mend first";
    return false;
  }
  if (const FileResult written = WriteWholeFile(file, SettingsText(settings));
      !written) {
    error = file + ": " + written.reason;
    return false;
  }
  return true;
}
