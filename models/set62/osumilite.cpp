// Osumilite: mixing on A, B, C and T with a symmetric formalism over three end-members.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kOsumiliteFormula;
  d.model_text = "mixing: [K,Na] (Al,Mg,Fe, Fe3) Si10 [Al,Si]2 O30";
  d.end_names = {"osma", "osmm", "osfa"};
  return d;
}();
enum { osma, osmm, osfa };
constexpr std::size_t kEnds = 3;
constexpr InteractionMatrix<kEnds> kW{{
    // osma  osmm   osfa
    {0, 10000, 4000},
    {0, 0, 14000},
    {0, 0, 0},
}};
constexpr std::array<double, kEnds> kAlpha{1, 1, 1};
}  // namespace

ModelResult osumilite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::OsumiliteSites s = shared::osumilite_sites(wt, r);

  // These sum to 1 - Fe3 - xFe; the formalism normalises them.
  const std::array<double, kEnds> p{1 - r.cats[Fe3] - s.x_fe - 2 * s.si_t, 2 * s.si_t - s.x_fe,
                                    s.x_fe};
  const double mg_b2 = s.mg_b * s.mg_b;
  r.ln_a[osma] = safeln(3, mg_b2 * s.k_a * s.al_c * s.al_t * s.al_t);
  r.ln_a[osmm] = safeln(3, 4 * s.k_a * mg_b2 * s.mg_c * s.al_t * s.si_t);
  r.ln_a[osfa] = safeln(3, s.fe_b * s.fe_b * s.k_a * s.al_c * s.al_t * s.al_t);
  for (std::size_t k = 0; k < kEnds; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
