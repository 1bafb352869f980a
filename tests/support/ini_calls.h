// What an INI parse did with a text: every setting handed on, in order, and
// the line it returned. Lines are given as fgets gives them, so that a line
// longer than the reader's buffer arrives in pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_parse.h"

struct IniCalls {
  std::vector<std::string> settings;  // "[section] name = value"
  int result = 0;
  bool operator==(const IniCalls&) const = default;
};

// Refuses the settings whose value is "no", to show where faults are told.
inline IniCalls IniCallsOf(std::string_view text,
                           int (*parse)(IniLineReader, void*, IniSettingHandler,
                                        void*)) {
  struct Stream {
    std::string_view rest;
    IniCalls calls;
  } s{text, {}};
  const IniLineReader reader = [](char* buffer, int size,
                                  void* stream) -> char* {
    std::string_view& rest = static_cast<Stream*>(stream)->rest;
    if (rest.empty() || size < 2)
      return nullptr;
    size_t n = 0;
    while (n < rest.size() && n + 1 < static_cast<size_t>(size) &&
           (n == 0 || rest[n - 1] != '\n'))
      ++n;
    rest.copy(buffer, n);
    buffer[n] = '\0';
    rest.remove_prefix(n);
    return buffer;
  };
  const IniSettingHandler handler = [](void* user, const char* section,
                                       const char* name,
                                       const char* value) -> int {
    static_cast<Stream*>(user)->calls.settings.push_back(
        "[" + std::string(section) + "] " + name + " = " + value);
    return std::string_view(value) != "no";
  };
  s.calls.result = parse(reader, &s, handler, &s);
  return s.calls;
}
