// Biotite: Si and Al on T1, Al ordered onto M1, Mg and Fe2 disordered over M1 and M2;
// symmetric formalism over five end-members.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kBiotiteFormula;
  d.parameter_line =
      "SF model parameters: Wpa=12, Wpe=10, Wae=15 (kJ), setting Qod=0";
  return d;
}();

// Reported end-members first, then the Ti and the Fe3 biotites.
enum { phl, ann, east, tbi, fbi, kPositions };
constexpr InteractionMatrix<kPositions> kW{{
    // phl  ann    east   tbi    fbi   (J)
    {0, 12000, 10000, 30000, 8000},  // phl
    {0, 0, 15000, 32000, 13600},     // ann
    {0, 0, 0, 40000, 1000},          // east
    {0, 0, 0, 0, 40000},             // tbi
    {0, 0, 0, 0, 0},                 // fbi
}};
constexpr std::array<double, kPositions> kAlpha{1, 1, 1, 1, 1};
}  // namespace

ModelResult biotite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::BiotiteFormula f = shared::biotite_formula(wt, r);
  const OxideVector& c = f.c;
  const double al = f.al;
  const double xfe = share(c[Fe2], c[Mg]);

  shared::BiotiteSites x{};
  x.k = c[K];
  // T1 Al balances the trivalent cations on M1.
  x.si_t1 = 0.5 - 0.5 * c[Fe3] - 0.5 * al;
  x.al_t1 = 0.5 + 0.5 * c[Fe3] + 0.5 * al;
  x.al_m1 = al;
  x.mg_m1 = (1 - xfe) * (1 - c[Fe3] - c[Ti] - al);
  x.fe_m1 = xfe * (1 - c[Fe3] - c[Ti] - al);
  x.mg_m2 = 1 - xfe;
  x.fe_m2 = xfe;

  std::array<double, kPositions> p{};
  p[phl] = x.mg_m1;
  p[ann] = xfe;
  p[east] = al;
  p[tbi] = c[Ti];
  p[fbi] = c[Fe3];

  shared::biotite_ln_a(x, r);
  for (int k : {phl, ann, east}) r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
