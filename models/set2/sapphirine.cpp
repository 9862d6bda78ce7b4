// Sapphirine: ideal mixing, Mg-Fe on M2 (3 positions), Mg-Al-Fe3 on M1 (2), Si-Al on T (2).
#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kSapphirineFormula;
  d.model_text = "ideal  mixing-on-sites: 2(Mg,Al)oct + 2(Al,Si)tet";
  d.end_names = {"sa221", "sa351"};
  return d;
}();
enum { sa221, sa351 };
}  // namespace

ModelResult sapphirine(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  shared::sapphirine_formula(wt, r);

  const OxideVector& c = r.cats;
  // The same Fe2-Mg share is applied on M1 and M2.
  const double x_fe = share(c[Fe2], c[Mg]);
  const double si_t = c[Si] / 2;
  // T holds Si and Al only, so al_t is 1 − si_t: c[Si] 1.5 gives si_t 0.75 and al_t 0.25.
  const double al_t = (2 - c[Si]) / 2;
  // With c[Al] 9 and c[Si] 1.5, al_m1 = (9 + 1.5 − 9)/2 = 0.75.
  const double al_m1 = (c[Al] + c[Si] - 9) / 2;
  // Mg on M1 is what Al and half the Fe3 leave, split by the Mg share.
  const double mg_m1 = (1 - al_m1 - c[Fe3] / 2) * (1 - x_fe);
  // M2 holds only Fe and Mg, so its Mg fraction is the Mg share.
  const double mg_m2 = 1 - x_fe;

  const double mg_m2_3 = mg_m2 * mg_m2 * mg_m2;
  r.ln_a[sa221] = safeln(4, 4 * mg_m2_3 * mg_m1 * al_m1 * si_t * si_t);
  r.ln_a[sa351] = safeln(4, 4 * mg_m2_3 * al_m1 * al_m1 * si_t * al_t);
  return r;
}

}  // namespace dovrel::set2
