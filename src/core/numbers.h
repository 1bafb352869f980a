// The number rules that every part shares: how values are rounded, how an
// integer part is taken, how a number is written as text and how the value
// of a word is read.
#pragma once

#include <cstdint>
#include <string>

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// Rounds half to even and stores into a 16-bit variable. Values beyond the
// 16-bit range are clamped to -32768 or 32767 instead of overflowing; not a
// number is 0.
inline int16_t ToInt16(double value);

// RoundHalfEven takes the processor's own instruction where it has one that
// rounds halves to even whatever its rounding mode (SSE4.1 on x86), and the
// portable way otherwise; both give the same numbers to the bit. Tests turn
// the fast way off to compare the two.
bool FastRoundingAvailable();
void UseFastRounding(bool on);  // on only where available

namespace numbers_detail {
// Whether the processor's rounding is in use (set once at start-up).
extern bool fastRounding;
int16_t ToInt16Portable(double value);

// 16-bit storage of a value already rounded.
inline int16_t StoreInt16(double r) {
  if (r != r)
    return 0;
  if (r < -32768.0)
    return -32768;
  if (r > 32767.0)
    return 32767;
  return static_cast<int16_t>(r);
}
}  // namespace numbers_detail

// Every frame stores thousands of values, so the processor's way is inline:
// roundsd with its rounding named in the instruction (nearest, halves to
// even, whatever mode the processor is left in), written as assembly so
// that no part of the game has to be built for SSE4.1; it only runs where
// the processor has it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
namespace numbers_detail {
inline double RoundSse41(double value) {
  asm("roundsd $8, %0, %0" : "+x"(value));
  return value;
}
}  // namespace numbers_detail
#endif

inline int16_t ToInt16(double value) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  if (numbers_detail::fastRounding)
    return numbers_detail::StoreInt16(numbers_detail::RoundSse41(value));
#endif
  return numbers_detail::ToInt16Portable(value);
}

// The largest whole number not above the value (-1.5 -> -2).
double IntPart(double value);

// The text of a number as the game shows and writes it: a leading blank when
// not negative (a minus sign otherwise), at most seven significant digits, no
// zero before the point (".5"). The plain form serves while the value is
// below ten million and its digits end within seven places after the point
// (".0000001", "123.4567"); beyond, the exponent form ("1E+07", "1.5E-07",
// "1.234568E-02"). Whole values carry no point.
std::string NumText(double value);
namespace numbers_detail {
// NumText from the value's seven significant digits, for every value: the
// reference that the shorter way for whole numbers is tested against.
std::string NumTextOfDigits(double value);
}  // namespace numbers_detail

// The text that a number field of a data file holds: NumText plus one
// trailing blank (" 160 ", "-5 ").
std::string NumField(double value);

// The value of a word: leading blanks (and tabs) skipped, then an optional
// sign, digits, a point and digits, and an optional exponent (E or D, either
// case); reading stops at the first character that cannot continue the
// number, and a word that holds no number is 0. Values beyond the single
// range stop at the largest single value of their sign.
double WordValue(const std::string& word);

// Whether the word is a number and nothing else, as WordValue reads it (no
// blanks): "-5", "1.5", ".5", "1E+07"; not "abc", "1,5" or "5OO".
bool IsNumberText(const std::string& word);
