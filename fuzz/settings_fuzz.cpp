// The settings file (zorv.ini): any bytes either read as settings or are
// reported with the file and the line, the defaults then in force; settings
// that were read, written as the game writes them, read back the same. The
// browser's INI rules read the bytes exactly as inih does.
#include "fuzz_support.h"
#include "settings/settings.h"
#include "support/ini_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(IniCallsOf(bytes, IniParse) == IniCallsOf(bytes, IniParseByRules));
  fuzz::InWorkDir here(fuzz::WorkDir());
  fuzz::WriteFile("zorv.ini", data, size);
  Settings read;
  std::string message;
  if (!SettingsLoad("zorv.ini", read, message)) {
    FUZZ_CHECK(message.rfind("zorv.ini", 0) == 0);
    FUZZ_CHECK(!read.fromFile);
    FUZZ_CHECK(read.sound == Settings{}.sound && read.keys == Settings{}.keys);
    return 0;
  }
  const std::string text = SettingsText(read);
  fuzz::WriteFile("again.ini", reinterpret_cast<const uint8_t*>(text.data()),
                  text.size());
  Settings again;
  FUZZ_CHECK(SettingsLoad("again.ini", again, message));
  FUZZ_CHECK(again.sound == read.sound && again.keys == read.keys);
  FUZZ_CHECK(SettingsText(again) == text);
  return 0;
}
