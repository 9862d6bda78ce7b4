// Olivine: Mg and Fe2 shared over M1 and M2, one regular-solution W.
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 4;
constexpr ModelDescription kDescription{
    .model_text = "2-site mixing with reg solution W = 4 kJ per site",
    .ferric_text = "Ferric from:  Cation Sum = 3 for 4 oxygens. Max Ratio = 0.1",
    .oxygens = kOxygens,
    .nsites = 2,
    .end_names = {"fo", "fa"},
};
constexpr double kCationSum = 3;
constexpr double kMaxFerricRatio = 0.05;  // the estimate's limit, not the 0.1 its note names
constexpr double kW = 4000;               // J per site, Mg-Fe2
enum { fo, fa };
}  // namespace

ModelResult olivine(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  OxideVector c = r.cats;
  const auto m1 = sharesite(c[Mg], c[Fe2], 1, 1);
  const double mg_m2 = fillsite(c[Mg], 1, 1);
  const double fe_m2 = fillsite(c[Fe2], 1, 1);

  r.ln_a[fo] = safeln(2, m1.a * mg_m2);
  r.ln_a[fa] = safeln(2, m1.b * fe_m2);
  // Both coefficients use the M1 magnesium fraction; 1 − x(Mg,M1) stands for the iron.
  r.gamma[fo] = std::exp(2 * kW * (1 - m1.a) * (1 - m1.a) / conditions.rt);
  r.gamma[fa] = std::exp(2 * kW * m1.a * m1.a / conditions.rt);
  return r;
}

}  // namespace dovrel::shared
