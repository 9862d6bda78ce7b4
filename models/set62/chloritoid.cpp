// Chloritoid: Mg-Fe2-Mn on M2 (one position), Al-Fe3 on M1 (half a position, so its Al
// fraction enters as a square root); coefficients over four end-members, ctdo being the
// ferric one that is not reported.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr std::string_view kNegativeAlWarning =
    "** warning negative xAlM1, analysis unreliable **";
constexpr double kAlM1Floor = 0.0001;
enum { mctd, fctd, mnctd, ctdo, kEnd };
// J, end-member order mctd, fctd, mnctd, ctdo
constexpr InteractionMatrix<kEnd> kW{{
    {0, 4000, 2000, 5000},
    {0, 0, 1000, 0},
    {0, 0, 0, 1000},
    {0, 0, 0, 0},
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1};
}  // namespace

ModelResult chloritoid(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kChloritoidDescription);
  shared::chloritoid_formula(wt, r);
  const OxideVector c = r.cats;

  const double xfe = share(c[Fe2], c[Mg]);  // Mn not included
  const double mn_m2 = c[Mn];
  const double fe_m2 = xfe * (1 - c[Mn]);
  const double mg_m2 = (1 - xfe) * (1 - c[Mn]);
  double al_m1 = 1 - 2 * c[Fe3];
  if (al_m1 < 0) {
    al_m1 = kAlM1Floor;
    r.warning = kNegativeAlWarning;
  }

  // The ferric proportion is not floored with the Al; asfgamma normalises the sum 1 + 2 Fe3.
  const std::array<double, kEnd> p{mg_m2, fe_m2, c[Mn], 2 * c[Fe3]};
  const double root_al = std::sqrt(al_m1);
  r.ln_a[mctd] = safeln(1, root_al * mg_m2);
  r.ln_a[fctd] = safeln(1, root_al * fe_m2);
  r.ln_a[mnctd] = safeln(1, root_al * mn_m2);
  for (int k = 0; k < r.nend; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
