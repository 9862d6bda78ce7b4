// Cordierite formula that both model sets use, and the ternary Mg-Fe2-Mn regular solution
// of the set-2 cordierite and chloritoid.
#include <cmath>

#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kCordieriteFormula.oxygens;
constexpr double kCationSum = 11;
constexpr double kMaxFerricRatio = 0.2;
}  // namespace

void cordierite_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

FeMgMn fe_mg_mn_fractions(const OxideVector& cats) {
  const double sum = cats[Fe2] + cats[Mg] + cats[Mn];
  return {cats[Mg] / sum, cats[Fe2] / sum, cats[Mn] / sum};
}

void fe_mg_mn_regular(double w_femg, double w_mgmn, double positions, const FeMgMn& x,
                      double rt, ModelResult& r) {
  const double mg = positions * (1 - x.mg) * (w_femg * x.fe + w_mgmn * x.mn);
  const double fe = positions * ((1 - x.fe) * w_femg * x.mg - w_mgmn * x.mg * x.mn);
  const double mn = positions * ((1 - x.mn) * w_mgmn * x.mg - w_femg * x.fe * x.mg);
  r.gamma[0] = std::exp(mg / rt);
  r.gamma[1] = std::exp(fe / rt);
  r.gamma[2] = std::exp(mn / rt);
}

}  // namespace dovrel::shared
