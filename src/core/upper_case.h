// Screen texts and the words of order lines are upper case; what is typed or
// read is brought there by one rule: a to z only, whatever the locale.
#pragma once

#include <string>

inline std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}
