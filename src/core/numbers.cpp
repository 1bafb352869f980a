#include "core/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

double RoundHalfEven(double value) {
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

int16_t ToInt16(double value) {
  double r = RoundHalfEven(value);
  if (std::isnan(r))
    return 0;
  if (r < -32768.0)
    return -32768;
  if (r > 32767.0)
    return 32767;
  return static_cast<int16_t>(r);
}

double IntPart(double value) {
  return std::floor(value);
}

std::string NumText(double value) {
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
}  // namespace

double WordValue(const std::string& word) {
  size_t i = 0;
  while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
    ++i;
  std::string number;
  if (i < word.size() && (word[i] == '-' || word[i] == '+'))
    number += word[i++];
  bool digits = false;
  while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) {
    number += word[i++];
    digits = true;
  }
  if (i < word.size() && word[i] == '.') {
    number += word[i++];
    while (i < word.size() &&
           std::isdigit(static_cast<unsigned char>(word[i]))) {
      number += word[i++];
      digits = true;
    }
  }
  if (!digits)
    return 0;
  if (i < word.size() &&
      (word[i] == 'E' || word[i] == 'e' || word[i] == 'D' || word[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < word.size() && (word[j] == '-' || word[j] == '+'))
      exponent += word[j++];
    bool expDigits = false;
    while (j < word.size() &&
           std::isdigit(static_cast<unsigned char>(word[j]))) {
      exponent += word[j++];
      expDigits = true;
    }
    if (expDigits)
      number += exponent;
  }
  return ClampToSingle(std::strtod(number.c_str(), nullptr));
}
