// std::from_chars for double, where the C++ library has it, and otherwise (emscripten's
// libc++) the same grammar and results from strtod, so that every build reads a number alike.
#pragma once

#include <charconv>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars) || defined(__EMSCRIPTEN__)
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#endif

namespace dovrel {

#if defined(__cpp_lib_to_chars) && !defined(__EMSCRIPTEN__)

inline std::from_chars_result parse_double(const char* first, const char* last, double& value,
                                           std::chars_format format = std::chars_format::general) {
  return std::from_chars(first, last, value, format);
}

#else

namespace parse_double_detail {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether [at, last) starts with `word`, in any case.
inline bool starts_with_word(const char* at, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - at) < word.size()) return false;
  for (const char w : word) {
    const char c = *at++;
    if (c != w && c != w - 'a' + 'A') return false;
  }
  return true;
}

}  // namespace parse_double_detail

// The general and fixed formats of std::from_chars: an optional '-', then "inf", "infinity",
// "nan", "nan(chars)" in any case, or digits with an optional decimal point and, in the general
// format, an optional exponent. The longest such prefix is read, correctly rounded (musl's
// strtod, which always takes '.' as the decimal point); a value too large or too small for a
// double is result_out_of_range, and `value` is then left alone.
inline std::from_chars_result parse_double(const char* first, const char* last, double& value,
                                           std::chars_format format = std::chars_format::general) {
  using parse_double_detail::is_digit;
  using parse_double_detail::starts_with_word;
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;

  if (starts_with_word(at, last, "inf")) {
    at += starts_with_word(at, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return {at, std::errc()};
  }
  if (starts_with_word(at, last, "nan")) {
    at += 3;
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last && (is_digit(*close) || *close == '_' ||
                               (*close >= 'a' && *close <= 'z') || (*close >= 'A' && *close <= 'Z')))
        ++close;
      if (close != last && *close == ')') at = close + 1;
    }
    value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    return {at, std::errc()};
  }

  bool any_digit = false, nonzero_digit = false;
  for (; at != last && is_digit(*at); ++at) {
    any_digit = true;
    nonzero_digit = nonzero_digit || *at != '0';
  }
  if (at != last && *at == '.') {
    ++at;
    for (; at != last && is_digit(*at); ++at) {
      any_digit = true;
      nonzero_digit = nonzero_digit || *at != '0';
    }
  }
  if (!any_digit) return {first, std::errc::invalid_argument};
  if (format != std::chars_format::fixed && at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && is_digit(*exponent)) {
      while (exponent != last && is_digit(*exponent)) ++exponent;
      at = exponent;
    }
  }

  const std::string text(first, at);  // strtod needs the end marked
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (std::isinf(parsed) || (parsed == 0 && nonzero_digit)) return {at, std::errc::result_out_of_range};
  value = parsed;
  return {at, std::errc()};
}

#endif

}  // namespace dovrel
