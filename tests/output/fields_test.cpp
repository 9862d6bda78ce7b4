#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "output/fields.hpp"

namespace dovrel {
namespace {

std::string fixed(double v, int width, int decimals) {
  OutputBuffer out;
  append_fixed(out, v, width, decimals);
  return fmt::to_string(out);
}

TEST(FixedField, RoundsTheExactBinaryValueAndPadsOnTheLeft) {
  struct Case {
    double v;
    int width, decimals;
    const char* expected;
  };
  const Case cases[] = {
      {12.345678, 8, 3, "  12.346"},
      {0.125, 8, 2, "    0.12"},   // 1/8 exactly: a tie, to the even 2
      {0.375, 8, 2, "    0.38"},   // 3/8 exactly: a tie, to the even 8
      {2.5, 6, 0, "     2"},       // tie to even
      {3.5, 6, 0, "     4"},
      {0.015, 8, 2, "    0.01"},   // 0.01499999999999999944 in binary: below the tie
      {-1.005, 8, 2, "   -1.00"},  // -1.00499999999999989342
      {-0.0, 8, 2, "   -0.00"},    // the sign of a negative zero is kept
      {-0.001, 8, 2, "   -0.00"},  // so is that of a value rounded to zero
      {0.0000005, 12, 8, "  0.00000050"},
      {1234567.891, 8, 2, "1234567.89"},  // widened, never cut
      {0.9999, 5, 3, "1.000"},            // the carry reaches the integer part
      {5e-324, 8, 3, "   0.000"},         // the smallest subnormal
      {999999999.5, 4, 0, "1000000000"},  // tie to even at the top of the direct range
      {1e9, 4, 1, "1000000000.0"},
      {-2.5e12, 4, 2, "-2500000000000.00"},
      {0.5, 4, 12, "0.500000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.v, c.width, c.decimals), c.expected) << c.v;
}

TEST(FixedField, NonFiniteValuesAsFmtWritesThem) {
  EXPECT_EQ(fixed(std::numeric_limits<double>::infinity(), 8, 2), "     inf");
  EXPECT_EQ(fixed(-std::numeric_limits<double>::infinity(), 8, 2), "    -inf");
  EXPECT_EQ(fixed(std::numeric_limits<double>::quiet_NaN(), 6, 3), "   nan");
}

// fmt's own fixed-point formatting is exact; the direct writing must agree with it on every
// magnitude and number of decimals the outputs use, ties included.
TEST(FixedField, AgreesWithFmtOverMagnitudesAndDecimals) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-12, 10);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = i % 10;
    const int width = i % 13;
    const double v = i % 7 == 0
                         ? (static_cast<double>(i) + 0.5) / std::ldexp(1.0, i % 11)  // ties
                         : mantissa(random) * std::pow(10.0, power(random));
    ASSERT_EQ(fixed(v, width, decimals), fmt::format("{:>{}.{}f}", v, width, decimals))
        << fmt::format("{:a} {} {}", v, width, decimals);
  }
}

TEST(RightField, PadsButNeverCuts) {
  const struct {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {{"g", 4, "   g"}, {"mnctd", 4, "mnctd"}, {"", 2, "  "}, {"abc", 0, "abc"}};
  for (const auto& c : cases) {
    OutputBuffer out;
    append_right(out, c.text, c.width);
    EXPECT_EQ(fmt::to_string(out), c.expected);
  }
}

}  // namespace
}  // namespace dovrel
