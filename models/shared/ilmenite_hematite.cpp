// Ilmenite-hematite scheme shared by both model sets: site B takes Ti, then Al and Fe3 share
// what Ti and Cr leave; site A takes the divalent cations and the Fe3 that B has no room for.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kIlmeniteHematiteFormula.oxygens;
constexpr double kCationSum = 2;
constexpr double kMaxFerricRatio = 0.99;
constexpr int kSites = kIlmeniteHematiteFormula.nsites;
}  // namespace

double ilmenite_hematite_ideal(OxideVector& wt, ModelResult& r, Fe2OnA fe2_on_a) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  OxideVector c = r.cats;
  const double ti_b = fillsite(c[Ti], 1, 1);
  // Cr is counted on B but not placed.
  const SiteShare b = sharesite(c[Al], c[Fe3], 1, 1 - ti_b - r.cats[Cr]);
  const double fe3_a = c[Fe3];
  const double fe2_a = fe2_on_a == Fe2OnA::BalancesTi ? ti_b - r.cats[Mn] - r.cats[Mg]
                                                      : r.cats[Fe2];

  r.ln_a[IlmHem::hem] = safeln(kSites, fe3_a * b.b);
  r.ln_a[IlmHem::ilm] = safeln(kSites, fe2_a * ti_b);
  r.ln_a[IlmHem::mn_titanate] = safeln(kSites, r.cats[Mn] * ti_b);
  r.ln_a[IlmHem::gei] = safeln(kSites, r.cats[Mg] * ti_b);
  return ti_b;
}

}  // namespace dovrel::shared
