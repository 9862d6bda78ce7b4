#include "models/order_solver.hpp"

#include <cmath>

#include "models/checked_arithmetic.hpp"

namespace dovrel {

namespace {
constexpr int kMaxHalvings = 40;
}  // namespace

double order_equation(const OrderTerms& t, double q) {
  const double m1 = t.first_multiplicity;
  const double m2 = t.second_multiplicity;
  const double f = t.fixed_fraction;
  // Proportions of the poor and the rich end-member; the ordered one takes the rest.
  const double g = (1 - t.mean_fraction) * (1 - f) - q / m1;
  const double h = t.mean_fraction - q / m2;
  const double r = 1 - f - g - h;
  // Outside the bracket where every proportion is positive the logarithm is undefined; the
  // bisection's comparisons would hide the NaN, so it is noted.
  const double ratio = checked_div((1 - g - f) * (1 - h), g * h);
  return m1 * m2 * kGasConstant * t.temperature_k * checked_log(ratio) +
         t.ordering_enthalpy +
         ((m1 + m2) * t.w_fixed_ordered - m2 * t.w_fixed_poor - m1 * t.w_fixed_rich) * f +
         ((m1 + m2) * t.w_poor_ordered - m1 * t.w_poor_rich) * g +
         ((m1 + m2) * t.w_rich_ordered - m2 * t.w_poor_rich) * h -
         (m2 * t.w_poor_ordered + m1 * t.w_rich_ordered) * r;
}

double bisect_order_parameter(const OrderTerms& terms, double x1, double x2, double xacc,
                              Console& console) {
  const double fhi = order_equation(terms, x2);
  const double flo = order_equation(terms, x1);
  // The two pause texts are kept word for word: users and their saved console logs know them.
  if (flo * fhi >= 0) {
    console.line("pause in RTBIS");
    console.line("Root must be bracketed for bisection.");
    console.pause();
  }
  // Walk from the end where the equation is negative towards the other.
  double rtb = flo < 0 ? x1 : x2;
  double dx = flo < 0 ? x2 - x1 : x1 - x2;
  for (int halving = 1; halving <= kMaxHalvings; ++halving) {
    dx /= 2;
    const double xmid = rtb + dx;
    const double fmid = order_equation(terms, xmid);
    if (fmid <= 0) rtb = xmid;
    if (std::fabs(dx) < xacc || fmid == 0) return rtb;
  }
  console.line("pause in RTBIS - too many bisections");
  console.pause();
  return rtb;
}

}  // namespace dovrel
