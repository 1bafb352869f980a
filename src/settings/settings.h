// The player's settings: sound and the news lines on or off, the keys of the
// flight actions, kept in an INI file that the game writes with its defaults
// and comments the first time it starts.
#pragma once

#include <string>

#include "platform/kit.h"

struct Settings {
  bool sound = true;
  bool news = true;  // what happened told in a line over the picture
  KeyBindings keys = DefaultKeyBindings();
  // False when the file could not be read as settings: the defaults above
  // are in force and SettingsSave leaves the player's file alone, so that
  // nothing the player wrote is lost before they mend it.
  bool fromFile = true;
};

// Where the settings file lives: the folder the game runs in.
std::string SettingsFile();

// Reads `file` into `settings`. A file that is missing is created with the
// defaults (true; `message` says so when it cannot be written). A file with
// a fault leaves the defaults in force, returns false and puts into
// `message` the file, the line and the fault, e.g.
// `zorv.ini:12: bolt: "Spcae" is not a key name`.
bool SettingsLoad(const std::string& file, Settings& settings,
                  std::string& message);

// The settings as text: the file that SettingsLoad reads back the same.
std::string SettingsText(const Settings& settings);

// Writes the settings into `file` (through a temporary file renamed into
// place). False with the reason when it cannot, or when the file on disk
// had a fault when it was read (`settings.fromFile` false).
bool SettingsSave(const std::string& file, const Settings& settings,
                  std::string& error);

// The names of the keys as the file writes them ("Space", "LeftShift",
// "KeypadPlus", "A", ...): the device scan code of a name, or 0 when it
// names no key; and the name of a code.
int KeyCodeNamed(const std::string& name);
std::string KeyName(int code);
