// Chloritoid: Mg-Fe2-Mn fractions of M2 in the ideal activities, Al-Fe3 on half a position
// of M1, and a ternary regular solution on the cation amounts.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr double kWFeMg = 1500;  // J
constexpr double kWMgMn = 1500;  // J; Fe-Mn is ideal
enum { mctd, fctd, mnctd };
}  // namespace

ModelResult chloritoid(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kChloritoidDescription);
  shared::chloritoid_formula(wt, r);
  const OxideVector c = r.cats;

  const shared::FeMgMn x = shared::fe_mg_mn_fractions(c);
  // No floor: above 0.5 Fe3 the square root is undefined and the analysis cannot be used.
  const double root_al = std::sqrt(1 - 2 * c[Fe3]);
  r.ln_a[mctd] = safeln(1, root_al * x.mg);
  r.ln_a[fctd] = safeln(1, root_al * x.fe);
  r.ln_a[mnctd] = safeln(1, root_al * x.mn);
  // On the amounts per formula unit, not on the fractions.
  shared::fe_mg_mn_regular(kWFeMg, kWMgMn, 1, {c[Mg], c[Fe2], c[Mn]}, conditions.rt, r);
  return r;
}

}  // namespace dovrel::set2
