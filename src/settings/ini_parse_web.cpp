// The browser's INI reading: the rules alone, as no inih is built for it.
#include "settings/ini_parse.h"

int IniParse(IniLineReader reader, void* stream, IniSettingHandler handler,
             void* user) {
  return IniParseByRules(reader, stream, handler, user);
}
