#include "output/fields.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace dovrel {

namespace {

constexpr int kMaxFastDecimals = 9;
// Below this magnitude the scaled value (|v| · 10^9 < 10^18) fits a 64-bit integer.
constexpr double kMaxFastMagnitude = 1e9;

constexpr std::array<std::uint64_t, kMaxFastDecimals + 1> kPowersOfTen{
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

constexpr std::string_view kBlanks = "                                ";

void pad(OutputBuffer& out, std::size_t length, int width) {
  auto missing = static_cast<std::size_t>(width > 0 ? width : 0);
  missing = missing > length ? missing - length : 0;
  for (; missing > kBlanks.size(); missing -= kBlanks.size()) out.append(kBlanks);
  out.append(kBlanks.substr(0, missing));
}

// "00" to "99": digits are written two at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last `count` digits of `value` (leading zeros included) ending before `last`;
// returns where they start and leaves the remaining leading part in `value`.
char* put_digits(char* last, std::uint64_t& value, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--last = kDigitPairs[pair + 1];
    *--last = kDigitPairs[pair];
  }
  if (count == 1) {
    *--last = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return last;
}

// |v| · 10^decimals rounded to the nearest integer, ties to even, computed exactly for
// |v| < 1e9: a double is m · 2^e with an integer m below 2^53 and here e < 0, so
// |v| · 10^d = m · 10^d / 2^-e, where m · 10^d stays below 2^83 and is exact in 128 bits.
std::uint64_t scaled_rounded(double v, int decimals) {
  const auto bits = __builtin_bit_cast(std::uint64_t, v);
  const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal
  if (biased_exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased_exponent - 1075;
  }
  const unsigned __int128 product =
      static_cast<unsigned __int128>(mantissa) * kPowersOfTen[static_cast<std::size_t>(decimals)];
  const int shift = -exponent;
  if (shift >= 128) return 0;  // below 2^-75 · 10^9: rounds to 0 with at most 9 decimals
  const unsigned __int128 quotient = product >> shift;
  const unsigned __int128 remainder = product - (quotient << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  const bool round_up = remainder > half || (remainder == half && (quotient & 1) != 0);
  return static_cast<std::uint64_t>(quotient) + (round_up ? 1 : 0);
}

}  // namespace

void append_fixed(OutputBuffer& out, double v, int width, int decimals) {
  if (!(std::abs(v) < kMaxFastMagnitude) || decimals < 0 || decimals > kMaxFastDecimals) {
    fmt::format_to(fmt::appender(out), "{:>{}.{}f}", v, width, decimals);
    return;
  }
  std::uint64_t scaled = scaled_rounded(v, decimals);
  // Digits from the last: the decimals, then the integer part (at least one digit).
  std::array<char, 32> text;  // filled from the end
  char* first = put_digits(text.end(), scaled, decimals);
  if (decimals > 0) *--first = '.';
  do first = put_digits(first, scaled, scaled >= 10 ? 2 : 1);
  while (scaled != 0);
  if (std::signbit(v)) *--first = '-';
  const auto length = static_cast<std::size_t>(text.end() - first);
  pad(out, length, width);
  out.append(first, text.end());
}

void append_right(OutputBuffer& out, std::string_view text, int width) {
  pad(out, text.size(), width);
  out.append(text);
}

std::string_view without_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace dovrel
