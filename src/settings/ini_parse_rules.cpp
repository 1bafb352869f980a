// INI reading by the rules listed in ini_parse.h, byte for byte what inih
// does with the settings we give it.
#include <algorithm>
#include <string>
#include <string_view>

#include "settings/ini_parse.h"

namespace {

constexpr size_t IniMaxSection = 50;  // with its NUL

// Compares the characters directly, so a byte above 127 needs no cast, as it would for isspace,
// and the locale has no say.
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// The result still points into the caller's text, so it is good only as long as that buffer is
// unchanged.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && Blank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Where the first of `stops` is, or a ; after a blank (an inline comment),
// or the end.
size_t StopOrComment(std::string_view s, std::string_view stops) {
  // False at the start, so a ; in first place is no comment here: "a=;b" gives the value ";b",
  // while "a= ;b" gives an empty one.
  bool afterBlank = false;
  size_t i = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (stops.find(c) != std::string_view::npos || (afterBlank && c == ';'))
      break;
    afterBlank = Blank(c);
  }
  return i;
}

}  // namespace

int IniParseByRules(IniLineReader reader, void* stream,
                    IniSettingHandler handler, void* user) {
  char buffer[IniMaxLine];
  std::string section;
  int line = 0;
  int fault = 0;
  // Keeps the first faulty line only; reading goes on, so the handler still gets the settings
  // after it.
  const auto faultAt = [&](int at) {
    if (fault == 0)
      fault = at;
  };
  while (reader(buffer, IniMaxLine, stream) != nullptr) {
    ++line;
    std::string_view text(buffer);
    if (line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
      text.remove_prefix(3);
    text = Trim(text);
    if (text.empty() || text.front() == ';' || text.front() == '#')
      continue;
    if (text.front() == '[') {
      const std::string_view inside = text.substr(1);
      // A comment that starts before the ] hides it: "[keys ;x]" is a fault, and the section
      // before stays in force.
      const size_t end = StopOrComment(inside, "]");
      if (end < inside.size() && inside[end] == ']')
        section = inside.substr(0, std::min(end, IniMaxSection - 1));
      else
        faultAt(line);
      continue;
    }
    const size_t equals = StopOrComment(text, "=:");
    // The stop may also be the ; of a comment, so the character is checked too: "sound ;= on" has
    // no usual separator and is a fault.
    if (equals == text.size() || (text[equals] != '=' && text[equals] != ':')) {
      faultAt(line);
      continue;
    }
    const std::string name(Trim(text.substr(0, equals)));
    std::string_view value = text.substr(equals + 1);
    value = Trim(value.substr(0, StopOrComment(value, "")));
    // The handler's strings are gone once this line or pass ends, so it must copy what it keeps.
    if (handler(user, section.c_str(), name.c_str(),
                std::string(value).c_str()) == 0)
      faultAt(line);
  }
  return fault;
}
