// The INI reading of the builds without inih (the browser, the headless-only
// build): the rules alone.
#include "settings/ini_parse.h"

int IniParse(IniLineReader reader, void* stream, IniSettingHandler handler,
             void* user) {
  return IniParseByRules(reader, stream, handler, user);
}
