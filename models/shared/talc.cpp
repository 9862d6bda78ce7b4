// Talc formula and site filling that both model sets use; the sets differ in end-members,
// mixing and the target of the ferric estimate.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kTalcFormula.oxygens;
constexpr double kFerricAbove = 7;  // the estimate runs above this total, whatever its target
constexpr double kMaxFerricRatio = 0.1;
constexpr double kT2Si = 2;  // the two Si of T2, outside the mixing
}  // namespace

TalcSites talc_sites(OxideVector& wt, ModelResult& r, double ferric_target) {
  oxnorm(wt, kOxygens, r);
  if (wt[Fe2O3] == 0 && r.cation_total > kFerricAbove && wt[FeO] > 0)
    ferric(wt, r, r.cation_total, ferric_target, kOxygens, kMaxFerricRatio);

  TalcSites s{};
  OxideVector& c = s.left;
  c = r.cats;
  c[Si] -= kT2Si;
  s.si_t1 = fillsite(c[Si], 2, 1);
  s.al_t1 = fillsite(c[Al], 2, 1 - s.si_t1);
  s.al_m1 = fillsite(c[Al], 1, 1);
  // Mn takes room on M2 without a fraction of its own.
  const SiteShare m2 = sharesite(c[Mg], c[Fe2], 2, 1 - c[Mn] / 2);
  s.mg_m2 = m2.a;
  s.fe_m2 = m2.b;
  // What M2 leaves goes to M1, not bounded by the room that Al leaves there.
  s.mg_m1 = c[Mg];
  s.fe_m1 = c[Fe2];
  return s;
}

}  // namespace dovrel::shared
