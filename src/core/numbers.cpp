#include "core/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

double RoundPortable(double value) {
  // Worked out by hand rather than through the floating-point rounding mode,
  // which a library could leave changed. Taking off the whole part of a
  // double is exact, so the half is seen exactly.
  if (!std::isfinite(value))
    return value;
  double whole = std::floor(value);
  double fraction = value - whole;
  if (fraction > 0.5)
    return whole + 1;
  if (fraction < 0.5)
    return whole;
  double half = whole * 0.5;  // exact
  return half == std::floor(half) ? whole : whole + 1;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ZORV_ROUND_SSE41 1

double RoundHalfEvenSse41(double value) {
  const double r = numbers_detail::RoundSse41(value);
  // The instruction keeps the sign of a negative value that rounds to zero;
  // the portable way gives +0 for those, and only -0 itself stays -0.
  return r == 0 && value != 0 ? 0.0 : r;
}

bool HasSse41() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1");
}
// Asked once: the processor does not change under a running game.
const bool hasSse41 = HasSse41();
#endif

}  // namespace

namespace numbers_detail {
#if defined(ZORV_ROUND_SSE41)
bool fastRounding = hasSse41;
#else
bool fastRounding = false;
#endif

int16_t ToInt16Portable(double value) {
  return StoreInt16(RoundPortable(value));
}
}  // namespace numbers_detail

using numbers_detail::fastRounding;

bool FastRoundingAvailable() {
#if defined(ZORV_ROUND_SSE41)
  return hasSse41;
#else
  return false;
#endif
}

void UseFastRounding(bool on) {
#if defined(ZORV_ROUND_SSE41)
  fastRounding = on && hasSse41;
#else
  (void)on;
#endif
}

double RoundHalfEven(double value) {
#if defined(ZORV_ROUND_SSE41)
  if (fastRounding)
    return RoundHalfEvenSse41(value);
#endif
  return RoundPortable(value);
}

double IntPart(double value) {
  return std::floor(value);
}

namespace numbers_detail {
std::string NumTextOfDigits(double value) {
  // Single precision, as the game's numbers are.
  float f = static_cast<float>(value);
  if (std::isnan(f))
    return " 0";
  if (std::isinf(f)) {
    f = std::copysign(std::numeric_limits<float>::max(), f);
  }
  std::string sign = std::signbit(f) && f != 0 ? "-" : " ";
  double a = std::fabs(static_cast<double>(f));
  if (a == 0)
    return " 0";

  // Seven significant digits: d.dddddd e exponent.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", a);
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, buf + 8);
  int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  int n = static_cast<int>(digits.size());

  // Plain form while the digits fit seven places after the point and the
  // value is below ten million; exponent form beyond.
  std::string body;
  if (exponent >= 7 || exponent - (n - 1) < -7) {
    // Exponent form: the mantissa with its point after the first digit.
    body = digits.substr(0, 1);
    if (n > 1)
      body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    body += e;
  } else if (exponent >= 0) {
    if (n <= exponent + 1) {
      body = digits + std::string(exponent + 1 - n, '0');
    } else {
      body = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else {
    body = "." + std::string(-exponent - 1, '0') + digits;
  }
  return sign + body;
}
}  // namespace numbers_detail

std::string NumText(double value) {
  // A whole number below ten million is written as its digits, whichever
  // way: those are the seven significant digits with nothing to round. The
  // cockpit writes one every frame, so these skip the library's formatting.
  const float f = static_cast<float>(value);
  const float a = std::fabs(f);
  if (a < 1e7f && a == std::floor(a)) {
    char text[9];
    text[0] = f < 0 ? '-' : ' ';
    const auto end =
        std::to_chars(text + 1, text + sizeof text, static_cast<int32_t>(a));
    return std::string(text, end.ptr);
  }
  return numbers_detail::NumTextOfDigits(value);
}

std::string NumField(double value) {
  return NumText(value) + " ";
}

namespace {
// Words hold single-precision numbers; a value beyond the single range would
// become infinite when stored, so it stops at the largest single instead.
double ClampToSingle(double v) {
  const double most = std::numeric_limits<float>::max();
  if (v > most)
    return most;
  if (v < -most)
    return -most;
  return v;
}
// The value of a plain decimal ([sign] digits [. digits], no exponent) of at
// most fifteen digits, without the library: its digits make a whole number
// below 2^53 and its power of ten is exact, so one division rounds exactly
// as strtod does. False for anything else.
bool ExactDecimal(std::string_view number, double& out) {
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3, 1e4,  1e5,
                                      1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = !number.empty() && number[0] == '-';
  if (!number.empty() && (number[0] == '-' || number[0] == '+'))
    ++i;
  int64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (; i < number.size(); ++i) {
    const char ch = number[i];
    if (ch == '.' && !point) {
      point = true;
      continue;
    }
    if (ch < '0' || ch > '9' || ++count > 15)
      return false;
    digits = digits * 10 + (ch - '0');
    decimals += point;
  }
  const double v = static_cast<double>(digits) / Powers[decimals];
  out = negative ? -v : v;
  return true;
}

}  // namespace

namespace {

// Where the number that starts at `start` of the word ends: the end of its
// mantissa and of its exponent, if it has one; nothing without a digit.
struct NumberSpan {
  bool digits = false;
  size_t mantissaEnd = 0;
  size_t end = 0;
};

bool IsDigitAt(const std::string& word, size_t i) {
  return i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]));
}

NumberSpan ScanNumber(const std::string& word, size_t start) {
  NumberSpan span;
  size_t i = start;
  if (i < word.size() && (word[i] == '-' || word[i] == '+'))
    ++i;
  for (; IsDigitAt(word, i); ++i)
    span.digits = true;
  if (i < word.size() && word[i] == '.') {
    for (++i; IsDigitAt(word, i); ++i)
      span.digits = true;
  }
  span.mantissaEnd = span.end = i;
  if (span.digits && i < word.size() &&
      (word[i] == 'E' || word[i] == 'e' || word[i] == 'D' || word[i] == 'd')) {
    size_t j = i + 1;
    if (j < word.size() && (word[j] == '-' || word[j] == '+'))
      ++j;
    const size_t expDigits = j;
    while (IsDigitAt(word, j))
      ++j;
    if (j > expDigits)
      span.end = j;
  }
  return span;
}

}  // namespace

double WordValue(const std::string& word) {
  size_t i = 0;
  while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
    ++i;
  // The number's sign, digits and point stand together in the word, so they
  // are read in place; only a number with an exponent is copied out.
  const NumberSpan span = ScanNumber(word, i);
  if (!span.digits)
    return 0;
  const std::string_view mantissa(word.data() + i, span.mantissaEnd - i);
  std::string exponent;
  if (span.end > span.mantissaEnd)
    exponent = "e" + word.substr(span.mantissaEnd + 1,
                                 span.end - span.mantissaEnd - 1);
  double exact = 0;
  if (exponent.empty() && ExactDecimal(mantissa, exact))
    return ClampToSingle(exact);
  const std::string number = std::string(mantissa) + exponent;
  return ClampToSingle(std::strtod(number.c_str(), nullptr));
}

bool IsNumberText(const std::string& word) {
  const NumberSpan span = ScanNumber(word, 0);
  return span.digits && span.end == word.size();
}
