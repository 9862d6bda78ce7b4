// Formula, ferric estimate, tetrahedral filling and ideal activities of the biotite models.
#include "formula/sites.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kBiotiteFormula.oxygens;
constexpr double kFerricTarget = 6.9;  // tetrahedral + octahedral cations
constexpr double kMaxFerricRatio = 0.15;
constexpr double kFixedSi = 2;  // Si on the fixed tetrahedral site
enum { phl, ann, east };
}  // namespace

BiotiteFormula biotite_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  mica_ferric(wt, r, kFerricTarget, kMaxFerricRatio);

  BiotiteFormula f{};
  f.c = r.cats;
  f.c[Si] -= kFixedSi;
  f.si_t1 = fillsite(f.c[Si], 2, 1);
  f.al_t1 = fillsite(f.c[Al], 2, 1 - f.si_t1);
  f.al = f.c[Al];
  return f;
}

void biotite_ln_a(const BiotiteSites& x, ModelResult& r) {
  r.ln_a[phl] = safeln(3, 4 * x.k * x.mg_m1 * x.mg_m2 * x.mg_m2 * x.si_t1 * x.al_t1);
  r.ln_a[ann] = safeln(3, 4 * x.k * x.fe_m1 * x.fe_m2 * x.fe_m2 * x.si_t1 * x.al_t1);
  r.ln_a[east] = safeln(3, x.k * x.al_m1 * x.mg_m2 * x.mg_m2 * x.al_t1 * x.al_t1);
}

}  // namespace dovrel::shared
