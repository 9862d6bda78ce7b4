// Staurolite: Fe2-Mg on the four X positions, Al with Fe3 and Ti on the two M positions;
// coefficients over four end-members, msto (ferric) and mstt (titanian) not reported.
// Ferric iron is a fixed share of the iron, written into the analysis itself.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kStauroliteFormula;
  d.model_text = "mixing model from Pembry et al 2014";
  d.ferric_text = "Ferric default:  5% ferric";
  return d;
}();
// 5 % of the iron as ferric: weight percent Fe2O3 per weight percent FeO, and the FeO kept.
constexpr double kFe2O3PerFeO = 0.055555;
constexpr double kFeOKept = 0.95;
enum { mst, fst, msto, mstt, kEnd };
// J, end-member order mst, fst, msto, mstt
constexpr InteractionMatrix<kEnd> kW{{
    {0, 16000, 2000, 20000},
    {0, 0, 18000, 36000},
    {0, 0, 0, 30000},
    {0, 0, 0, 0},
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1};
}  // namespace

ModelResult staurolite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  if (wt[Fe2O3] == 0) {
    wt[Fe2O3] = kFe2O3PerFeO * wt[FeO];
    wt[FeO] *= kFeOKept;
  }
  shared::staurolite_formula(wt, r);
  const OxideVector& c = r.cats;

  const double xfe = share(c[Fe2], c[Mg]);  // Mn not included
  const double ti_m = (4.0 / 3) * (c[Ti] / 2);
  const double al_m = 1 - c[Fe3] / 2 - ti_m;
  std::array<double, kEnd> p{};
  p[fst] = xfe;
  p[mst] = al_m - xfe;
  p[msto] = c[Fe3] / 2;
  p[mstt] = ti_m;

  r.ln_a[mst] = safeln(r.nsites, std::pow(1 - xfe, 4) * al_m * al_m);
  r.ln_a[fst] = safeln(r.nsites, std::pow(xfe, 4) * al_m * al_m);
  for (int k = 0; k < r.nend; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
