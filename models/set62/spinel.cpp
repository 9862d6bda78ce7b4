// Spinel: the three cation sites as one pool, asymmetric-formalism coefficients with all
// alpha 1 (symmetric).
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
// Serves both as the description's site count and as the site count given to every safeln call
// below, so the two stay equal.
constexpr int kSites = 3;
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kSpinelFormula;
  d.model_text = "3-site mixing, Zelmar & Orvane 1990";
  d.nsites = kSites;
  d.end_names = {"sp", "herc", "mt", "pcr"};
  return d;
}();
constexpr double kSiteScale = 6.75;  // 27/4: each end-member's own composition has activity 1
enum { sp, herc, mt, pcr, kEnd };

// J.
constexpr InteractionMatrix<kEnd> kW{{
    //  sp  herc     mt    pcr
    {{0, 4000, 56000, 39000}},  // sp
    {{0, 0, 32000, 27000}},     // herc
    {{0, 0, 0, 36000}},         // mt
    {{0, 0, 0, 0}},             // pcr
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1};
}  // namespace

ModelResult spinel(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  shared::spinel_formula(wt, r);

  const OxideVector& c = r.cats;
  // Each cation over 3 is its fraction of the three pooled positions.
  const double mg = c[Mg] / 3, al = c[Al] / 3, fe2 = c[Fe2] / 3, fe3 = c[Fe3] / 3,
               cr = c[Cr] / 3;
  const double f = share(c[Fe2], c[Mg]);

  std::array<double, kEnd> p{};
  // Proportions for asfgamma: Cr and Fe3 each enter at half their cations, the Fe-Mg split f moves
  // weight from sp to herc, and herc gives up Fe3/2 to mt.
  p[sp] = 1 - c[Cr] / 2 - f;
  p[herc] = f - c[Fe3] / 2;
  p[mt] = c[Fe3] / 2;
  p[pcr] = c[Cr] / 2;

  // Scaled so a pure end-member's product is 1: Al 2 and Mg 1 give al = 2/3 and mg = 1/3, and 6.75
  // × 4/9 × 1/3 = 1.
  r.ln_a[sp] = safeln(kSites, kSiteScale * al * al * mg);
  r.ln_a[herc] = safeln(kSites, kSiteScale * al * al * fe2);
  r.ln_a[mt] = safeln(kSites, kSiteScale * fe3 * fe3 * fe2);
  r.ln_a[pcr] = safeln(kSites, kSiteScale * cr * cr * mg);
  for (int k = 0; k < kEnd; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
