// Undefined arithmetic of a model evaluation, noted where it can happen: a logarithm of zero or
// less, a division by zero, a root of a negative number, an exponential or power that
// overflows. A model meeting any of them is not evaluated, even where a later floor or
// comparison would hide the NaN or infinity. The note is kept by the code itself rather than
// read from the floating-point exception flags, so that every build decides alike, WebAssembly
// (which has no such flags) among them.
#pragma once

#include <cmath>

namespace dovrel {

namespace arithmetic_detail {
inline thread_local bool undefined = false;
}

// Clears the note of the calling thread; evaluate_mineral calls it before each model.
inline void clear_undefined_arithmetic() { arithmetic_detail::undefined = false; }
// Whether this thread met undefined arithmetic since the note was last cleared.
inline bool met_undefined_arithmetic() { return arithmetic_detail::undefined; }
// Notes undefined arithmetic that a model detects itself.
inline void note_undefined_arithmetic() { arithmetic_detail::undefined = true; }

// The operations of <cmath> and `/`, each with the same value, noting where the result is not
// defined or not finite for finite arguments (a NaN argument, itself the mark of an earlier
// fault, is noted too).
inline double checked_log(double x) {
  if (!(x > 0)) note_undefined_arithmetic();
  return std::log(x);
}

inline double checked_exp(double x) {
  const double y = std::exp(x);
  if (!std::isfinite(y)) note_undefined_arithmetic();
  return y;
}

inline double checked_pow(double base, double exponent) {
  const double y = std::pow(base, exponent);
  if (!std::isfinite(y)) note_undefined_arithmetic();
  return y;
}

inline double checked_sqrt(double x) {
  if (!(x >= 0)) note_undefined_arithmetic();
  return std::sqrt(x);
}

inline double checked_div(double numerator, double denominator) {
  const double y = numerator / denominator;
  if (denominator == 0 || !std::isfinite(y)) note_undefined_arithmetic();
  return y;
}

}  // namespace dovrel
