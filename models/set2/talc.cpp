// Talc: Si-Al on T1, Al-Mg-Fe2 on M1, Mg-Fe2 on M2; three end-members, ideal mixing.
#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kTalcFormula;
  d.model_text = "ideal mixing-on-sites model of MF90 (p100)";
  return d;
}();
constexpr double kFerricTarget = 7;
enum { ta, fta, tats, kEnd };
}  // namespace

ModelResult talc(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  const shared::TalcSites s = shared::talc_sites(wt, r, kFerricTarget);
  const int n = r.nsites;
  r.ln_a[ta] = safeln(n, s.mg_m2 * s.mg_m2 * s.mg_m1 * s.si_t1 * s.si_t1);
  r.ln_a[fta] = safeln(n, s.fe_m2 * s.fe_m2 * s.fe_m1 * s.si_t1 * s.si_t1);
  r.ln_a[tats] = safeln(n, 4 * s.al_m1 * s.mg_m2 * s.mg_m2 * s.al_t1 * s.si_t1);
  return r;
}

}  // namespace dovrel::set2
