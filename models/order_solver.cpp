#include "models/order_solver.hpp"

#include <cmath>

namespace dovrel {

namespace {
constexpr int kMaxHalvings = 40;
}  // namespace

double ordereq(const OrderTerms& t, double q) {
  const double g = (1 - t.s) * (1 - t.f) - q / t.m1;
  const double h = t.s - q / t.m3;
  const double r = 1 - t.f - g - h;
  return t.m1 * t.m3 * kGasConstant * t.temperature_k *
             std::log((1 - g - t.f) * (1 - h) / (g * h)) +
         t.dh + ((t.m1 + t.m3) * t.e5 - t.m3 * t.e7 - t.m1 * t.e6) * t.f +
         ((t.m1 + t.m3) * t.wef - t.m1 * t.wcf) * g +
         ((t.m1 + t.m3) * t.wce - t.m3 * t.wcf) * h - (t.m3 * t.wef + t.m1 * t.wce) * r;
}

double RTBIS(const OrderTerms& terms, double x1, double x2, double xacc, Console& console) {
  const double fhi = ordereq(terms, x2);
  const double flo = ordereq(terms, x1);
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
    const double fmid = ordereq(terms, xmid);
    if (fmid <= 0) rtb = xmid;
    if (std::fabs(dx) < xacc || fmid == 0) return rtb;
  }
  console.line("pause in RTBIS - too many bisections");
  console.pause();
  return rtb;
}

}  // namespace dovrel
