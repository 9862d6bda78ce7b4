// Osumilite formula and sites, both sets: 30 oxygens, the ferric estimate to 18 cations, and
// the A (K, Na), B (2 Mg-Fe2), C (3 Al-Mg) and T (2 Si-Al beside Si10) fractions.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kOsumiliteFormula.oxygens;
constexpr double kCationSum = 18;
constexpr double kMaxFerricRatio = 0.4;
constexpr double kFixedSi = 10;
}  // namespace

OsumiliteSites osumilite_sites(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  const OxideVector& c = r.cats;
  OsumiliteSites s{};
  s.x_fe = share(c[Fe2], c[Mg]);
  s.si_t = (c[Si] - kFixedSi) / 2;
  s.al_t = 1 - s.si_t;
  s.al_c = (c[Al] - 2 * s.al_t) / 3;  // Al left after T, over the three C positions
  s.mg_c = (1 - s.al_c) * (1 - s.x_fe);
  s.mg_b = 1 - s.x_fe;
  s.fe_b = s.x_fe;
  s.k_a = c[K] / (c[K] + c[Na]);
  return s;
}

}  // namespace dovrel::shared
