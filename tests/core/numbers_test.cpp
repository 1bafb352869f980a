#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"

namespace {

struct RoundCase {
  double in;
  double out;
};

TEST(Numbers, RoundHalfEvenTakesHalvesToTheEvenNeighbour) {
  const RoundCase cases[] = {
      {0.5, 0},       {1.5, 2},
      {2.5, 2},       {3.5, 4},
      {-0.5, -0.0},   {-1.5, -2},
      {-2.5, -2},     {2.4999999, 2},
      {2.5000001, 3}, {-2.6, -3},
      {7, 7},         {32767.5, 32768},
      {1e17, 1e17},   {4503599627370495.5, 4503599627370496},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

TEST(Numbers, RoundHalfEvenDoesNotDependOnTheRoundingMode) {
  std::fesetround(FE_UPWARD);
  double a = RoundHalfEven(2.5);
  double b = RoundHalfEven(-3.5);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, -4);
}

TEST(Numbers, ToInt16RoundsAndClampsInsteadOfOverflowing) {
  const struct {
    double in;
    int out;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {-1.5, -2},
      {32767, 32767},
      {32767.4, 32767},
      {32767.5, 32767},
      {40000, 32767},
      {1e30, 32767},
      {-32768, -32768},
      {-32768.5, -32768},
      {-1e30, -32768},
      {std::numeric_limits<double>::infinity(), 32767},
      {-std::numeric_limits<double>::infinity(), -32768},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
  }
}

// Halves, their neighbours, the 16-bit edges, huge, tiny and special values,
// and values spread over the whole range.
std::vector<double> RoundingCases() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                0.49999,
                                -0.49999,
                                1e-310,
                                -1e-310,
                                32767.5,
                                32768.5,
                                -32768.5,
                                -32769.5,
                                1e17,
                                -1e17,
                                4503599627370495.5,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan(""),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min()};
  for (int k = -70000; k <= 70000; ++k) {
    const double half = k + 0.5;
    values.insert(values.end(), {half, std::nextafter(half, 1e300),
                                 std::nextafter(half, -1e300), k * 0.1f + 0.0});
  }
  std::mt19937_64 rng(5);
  for (int i = 0; i < 100000; ++i) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
    values.push_back(static_cast<double>(static_cast<int64_t>(rng()) >> 40) /
                     (1 << (rng() % 12)));
  }
  return values;
}

// The processor's rounding and the portable one agree on every case: to the
// bit (the sign of a zero included) in the mode the game runs in, and by
// value in every other mode (there the portable way's own zeros take the
// mode's sign).
TEST(Numbers, FastRoundingGivesThePortableResultsToTheBit) {
  if (!FastRoundingAvailable())
    GTEST_SKIP() << "no fast rounding on this machine";
  const std::vector<double> values = RoundingCases();
  const auto bitsOf = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  struct ModeGuard {
    ~ModeGuard() {
      std::fesetround(FE_TONEAREST);
      UseFastRounding(true);
    }
  } guard;
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (double v : values) {
      UseFastRounding(false);
      const double slow = RoundHalfEven(v);
      UseFastRounding(true);
      const double fast = RoundHalfEven(v);
      if (std::isnan(v))
        ASSERT_TRUE(std::isnan(fast));
      else if (mode == FE_TONEAREST)
        ASSERT_EQ(bitsOf(fast), bitsOf(slow)) << v;
      else
        ASSERT_EQ(fast, slow) << v << " mode " << mode;
    }
  }
}

// ToInt16, the processor's way inline and the portable way, stores in every
// rounding mode what the portable rounding gives, clamped to 16 bits.
TEST(Numbers, ToInt16IsThePortableRoundingClampedInEveryMode) {
  const std::vector<double> values = RoundingCases();
  struct ModeGuard {
    ~ModeGuard() {
      std::fesetround(FE_TONEAREST);
      UseFastRounding(true);
    }
  } guard;
  const auto stored = [](double r) -> int16_t {
    if (std::isnan(r))
      return 0;
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
  };
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (double v : values) {
      UseFastRounding(false);
      const int16_t expected = stored(RoundHalfEven(v));
      ASSERT_EQ(ToInt16(v), expected) << v << " mode " << mode;
      UseFastRounding(true);
      ASSERT_EQ(ToInt16(v), expected) << v << " mode " << mode << " fast";
    }
  }
}

TEST(Numbers, IntPartRoundsDown) {
  EXPECT_EQ(IntPart(1.9), 1);
  EXPECT_EQ(IntPart(-1.5), -2);
  EXPECT_EQ(IntPart(-2), -2);
  EXPECT_EQ(IntPart(0.99999), 0);
}

struct TextCase {
  double in;
  const char* out;
};

TEST(Numbers, NumTextWritesSinglePrecisionValues) {
  const TextCase cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {160, " 160"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {0.05, " .05"},
      {1.25, " 1.25"},
      {123.4567, " 123.4567"},
      {0.1, " .1"},  // the single nearest 0.1 shows as .1
      {1.0 / 3, " .3333333"},
      {2.0 / 3, " .6666667"},
      {1234567.8, " 1234568"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {-10000000, "-1E+07"},
      {12345678, " 1.234568E+07"},
      {1.5e20, " 1.5E+20"},
      {0.0000001, " .0000001"},
      {0.000015, " .000015"},
      {0.00000015, " 1.5E-07"},
      {0.000000015, " 1.5E-08"},
      {0.01234567, " 1.234567E-02"},
      {0.012345678, " 1.234568E-02"},
      {0.1234567, " .1234567"},
      {1.99999988, " 2"},  // seven digits round up into a whole value
      {0.99999994, " .9999999"},
      {3.5e38, " 3.402823E+38"},  // beyond the single range
      {-3.5e38, "-3.402823E+38"},
      {std::nan(""), " 0"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(NumText(c.in), c.out) << c.in;
  }
}

// Whole numbers below ten million are written straight as their digits;
// every value comes out as from its seven significant digits: all whole
// numbers up to 70000 either way, the largest ones below ten million and
// the first above, and random singles of every size, whole or not.
TEST(Numbers, NumTextOfAWholeNumberIsTheTextOfItsDigits) {
  std::vector<float> values;
  for (int v = -70000; v <= 70000; ++v)
    values.push_back(static_cast<float>(v));
  for (float v = 9999000.0f; v <= 10000010.0f; v += 1.0f) {
    values.push_back(v);
    values.push_back(-v);
  }
  std::mt19937 rng(13);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    const uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
    values.push_back(std::round(f));
  }
  for (float v : {-0.0f, 0.5f, -0.5f, 9999999.5f, 1e7f, 16777216.0f,
                  std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()})
    values.push_back(v);
  for (float v : values)
    ASSERT_EQ(NumText(v), numbers_detail::NumTextOfDigits(v)) << v;
}

TEST(Numbers, NumFieldAddsTheTrailingBlank) {
  EXPECT_EQ(NumField(160), " 160 ");
  EXPECT_EQ(NumField(-5), "-5 ");
  EXPECT_EQ(NumField(0.5), " .5 ");
}

// Values of seven digits or fewer survive a write and a read.
TEST(Numbers, NumTextReadsBackThroughWordValue) {
  const float values[] = {0.1f,   -2.75f,   1234567.f, 3.141593f,
                          1e-20f, 6.02e23f, -0.00071f, 99999.99f};
  for (float v : values) {
    EXPECT_EQ(static_cast<float>(WordValue(NumText(v))), v) << NumText(v);
  }
}

struct WordCase {
  const char* in;
  double out;
  bool number = false;  // the word is a number and nothing else
};

// Plain decimals are read without the library where that is exact; every
// one reads to the bit as the library reads it, up to sixteen digits with
// the point anywhere, signs and leading zeros included.
TEST(Numbers, WordValueOfADecimalIsTheLibrarysToTheBit) {
  std::mt19937_64 rng(9);
  std::vector<std::string> words = {"0",
                                    "-0",
                                    "+0",
                                    ".5",
                                    "-.5",
                                    "5.",
                                    "007",
                                    "999999999999999",
                                    "0.1",
                                    "-0.3",
                                    "1.7",
                                    "123456789012345.6",
                                    "1.000000000000001"};
  for (int i = 0; i < 200000; ++i) {
    std::string w = i % 3 == 0 ? "-" : i % 7 == 0 ? "+" : "";
    const int n = 1 + static_cast<int>(rng() % 16);
    const int point = static_cast<int>(rng() % (n + 2)) - 1;
    for (int d = 0; d < n; ++d) {
      if (d == point)
        w += '.';
      w += static_cast<char>('0' + rng() % 10);
    }
    words.push_back(w);
  }
  for (const std::string& w : words) {
    const double mine = WordValue(w), library = std::strtod(w.c_str(), nullptr);
    uint64_t a, b;
    std::memcpy(&a, &mine, sizeof a);
    std::memcpy(&b, &library, sizeof b);
    ASSERT_EQ(a, b) << '"' << w << '"';
  }
}

// The value of every word, and whether the word holds nothing but it.
TEST(Numbers, WordValueReadsTheNumberAtTheStartOfAWord) {
  const WordCase cases[] = {
      {"", 0},
      {"ABC", 0},
      {"160", 160, true},
      {"  160", 160},
      {"\t7", 7},
      {"-5", -5, true},
      {"+5", 5, true},
      {".5", 0.5, true},
      {"-.5", -0.5, true},
      {"5.", 5, true},
      {".", 0},
      {"-", 0},
      {"--5", 0},
      {"- 5", 0},
      {"12AB", 12},
      {"1.5.3", 1.5},
      {"1E3", 1000, true},
      {"1e3", 1000, true},
      {"1D2", 100, true},
      {"1d-2", 0.01, true},
      {"2.5E+2", 250, true},
      {"1E", 1},
      {"1E+", 1},
      {"1EX", 1},
      {"3 4", 3},
      {"1,5", 1},
      {"007", 7, true},
      {"1E400", std::numeric_limits<float>::max(), true},
      {"-1E39", -std::numeric_limits<float>::max(), true},
      {"1E-400", 0, true},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(WordValue(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(IsNumberText(c.in), c.number) << '"' << c.in << '"';
  }
}

}  // namespace
