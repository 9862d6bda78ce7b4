// Formula and site fractions common to the feldspar models of both sets.
#include "models/shared/feldspar.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kFeldsparFormula.oxygens;
}  // namespace

FeldsparSite feldspar_site(const OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  const OxideVector& c = r.cats;
  const double sum = c[Ca] + c[Na] + c[K];
  return {c[Ca] / sum, c[Na] / sum, c[K] / sum};
}

double plagioclase_transition(double x_an) { return 2632 * (x_an - 0.12); }

}  // namespace dovrel::shared
