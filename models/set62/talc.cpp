// Talc: Si-Al on T1, Al-Mg-Fe2 on M1, Mg-Fe2 on M2 and Na on A; four end-members in a
// symmetric formalism.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kTalcFormula;
  d.model_text = "mixing-on-sites model of MF2011";
  d.end_names[3] = "nta";
  return d;
}();
constexpr double kFerricTarget = 6.95;  // scaled below the 7 cations that start the estimate
enum { ta, fta, tats, nta, kEnd };
// J, end-member order ta, fta, tats, nta
constexpr InteractionMatrix<kEnd> kW{{
    {0, 12000, 10000, 8000},
    {0, 0, 12000, 12000},
    {0, 0, 0, 8000},
    {0, 0, 0, 0},
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1};
}  // namespace

ModelResult talc(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::TalcSites s = shared::talc_sites(wt, r, kFerricTarget);
  const double na_a = s.left[Na];
  const double v_a = 1 - s.left[Na];
  const double xfe = share(r.cats[Fe2], r.cats[Mg]);

  std::array<double, kEnd> p{};
  p[nta] = na_a;
  p[tats] = 2 * s.al_t1 - na_a;
  p[fta] = xfe + (na_a - 2 * s.al_t1) * xfe / 4;
  p[ta] = 1 - xfe - 2 * s.al_t1 - (na_a - 2 * s.al_t1) * xfe / 4;

  const int n = r.nsites;
  r.ln_a[ta] = safeln(n, v_a * s.mg_m1 * s.mg_m2 * s.mg_m2 * s.si_t1 * s.si_t1);
  r.ln_a[fta] = safeln(n, v_a * s.fe_m1 * s.fe_m2 * s.fe_m2 * s.si_t1 * s.si_t1);
  r.ln_a[tats] = safeln(n, 16 * v_a * s.mg_m1 * s.mg_m2 * s.al_m1 * s.al_t1 * s.si_t1);
  r.ln_a[nta] = safeln(n, 4 * na_a * s.mg_m1 * s.mg_m2 * s.mg_m2 * s.si_t1 * s.al_t1);
  for (int k = 0; k < kEnd; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
