/*
 * Site-filling and activity helpers for the mineral models. `sharesite` divides a site between two
 * amounts by calling `fillsite`. `safeln` and `actsd` give floored logarithms and floored
 * uncertainties.
 */
#include "formula/sites.hpp"

#include <cmath>

namespace dovrel {

double fillsite(double& avail, double multiplicity, double capacity) {
  if (avail <= 0 || capacity <= 0) {
    if (avail < 0) avail = 0;
    return 0;
  }
  if (multiplicity * capacity > avail) {
    // With avail 1.5, multiplicity 2 and capacity 1, the site would need 2, so 0.75 is placed and
    // nothing is left.
    const double placed = avail / multiplicity;
    avail = 0;
    return placed;
  }
  avail -= multiplicity * capacity;
  return capacity;
}

SiteShare sharesite(double& a, double& b, double multiplicity, double capacity) {
  if (a <= 0) return {0, fillsite(b, multiplicity, capacity)};
  if (b <= 0) return {fillsite(a, multiplicity, capacity), 0};
  const double ratio = b / a;
  double room = capacity / (1 + ratio);
  // The first species' share of the site is capped at all of it that remains, a/multiplicity.
  const double xa = fillsite(room, 1, a / multiplicity);
  a -= multiplicity * xa;
  const double xb = xa * ratio;
  b -= multiplicity * xb;
  return {xa, xb};
}

double safeln(int n, double x) {
  if (x < 1e-20) return -30;
  const double y = std::log(x);
  // With n = 1, any x below about 0.01 gives −30.
  return y < -4.6 * n ? -30 : y;
}

double share(double a, double b) { return a == 0 && b == 0 ? 0 : a / (a + b); }

double actsd(double x, int nsites) {
  // The reciprocal of the site count is taken in single precision, as the rule was set.
  const double reciprocal = static_cast<double>(1.0F / static_cast<float>(nsites));
  const double site_term = std::exp(std::log(x) * reciprocal);
  double relative = 0.15 * (1 - site_term) * (1 - site_term);
  // The relative uncertainty never falls below 2.5 %.
  if (relative < 0.025) relative = 0.025;
  return nsites * x * relative;
}

}  // namespace dovrel
