// The INI reader under the settings file. The desktop reads with inih; the
// browser, which has no build of inih, reads with IniParseByRules, the same
// rules written out here and checked against inih line for line by the
// tests and the settings fuzz target.
#pragma once

// An fgets-style source of lines: at most `size` - 1 bytes and a NUL into
// `buffer`, or null at the end.
using IniLineReader = char* (*)(char* buffer, int size, void* stream);
// Takes one "name = value" of `section`; zero refuses it.
using IniSettingHandler = int (*)(void* user, const char* section,
                                  const char* name, const char* value);

// The longest line the reader is asked for, its line end and NUL included.
constexpr int IniMaxLine = 200;

// Reads every line of `stream` and hands each setting to `handler`. 0, or
// the number of the first line that is neither a comment, a [section] nor a
// setting, or whose setting `handler` refused; reading goes on after a
// fault. A line starting with blanks is a line of its own, never the
// continuation of the one above.
int IniParse(IniLineReader reader, void* stream, IniSettingHandler handler,
             void* user);

// The same reading with no library under it:
// - a UTF-8 byte order mark before the first line is skipped;
// - blanks around a line, a name and a value are dropped;
// - a line starting with ; or # is a comment, and so is the rest of a line
//   from a ; that follows a blank;
// - "[name]" opens a section (names past 49 bytes are cut there);
// - "name = value" or "name: value" is a setting; anything else is a fault.
int IniParseByRules(IniLineReader reader, void* stream,
                    IniSettingHandler handler, void* user);
