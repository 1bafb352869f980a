// A value's bits as a value of another type of the same size, as
// std::bit_cast gives them; the browser build's library has no bit_cast.
#pragma once

#include <cstring>
#include <type_traits>

template <typename To, typename From>
To BitsAs(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  static_assert(std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
