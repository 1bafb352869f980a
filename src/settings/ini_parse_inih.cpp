// The desktop's INI reading: inih, set to the rules IniParseByRules keeps.
#include <ini.h>

#include "settings/ini_parse.h"

// The settings go in before ini_parse_stream is called, as it reads by them.
int IniParse(IniLineReader reader, void* stream, IniSettingHandler handler,
             void* user) {
  // Static, so that the prefix pointers set below still point at live text after this returns.
  static char startComments[] = ";#";
  static char inlineComments[] = ";";
  ini_allow_multiline = false;
  ini_allow_bom = true;
  ini_start_comment_prefixes = startComments;
  ini_allow_inline_comments = true;
  ini_inline_comment_prefixes = inlineComments;
  ini_max_line = IniMaxLine;
  // A refused line does not end the reading, so later settings still reach the handler.
  ini_stop_on_first_error = false;
  ini_allow_no_value = false;
  return ini_parse_stream(reader, stream, handler, user);
}
