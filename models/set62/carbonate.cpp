// Carbonate: ordered dolomite on two sites, or disordered calcite on one site with an
// asymmetric Ca-Mg-Fe-Mn solution.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr std::string_view kDolomiteText = "dolomite structure, 2 site mixing";
constexpr std::string_view kCalciteText = "disordered calcite structure, 1-site mixing";
constexpr double kWDolomite = 4000;  // J, Fe-Mg on the B site
// dol and ank index end_names, ln_a and gamma only in the dolomite branch; cc to rhc reuse the
// same slots from 0 in the calcite branch, so one result never mixes the two enums.
enum { dol, ank };
enum { cc, mag, sid, rhc };
constexpr std::size_t kCalciteEnds = 4;
constexpr InteractionMatrix<kCalciteEnds> kW{{
    //  cc   mag    sid    rhc
    {0, 23000, 18000, 15000},
    {0, 0, 4000, 18000},
    {0, 0, 0, 8000},
    {0, 0, 0, 0},
}};
constexpr std::array<double, kCalciteEnds> kAlpha{1, 1, 0.5, 1};
}  // namespace

ModelResult carbonate(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kCarbonateFormula);
  const shared::CarbonateSites s = shared::carbonate_sites(wt, r);
  // The site split picks the structure: a dolomite result returns here with two end-members and
  // keeps the description's site count, while the calcite path below resets nsites to 1.
  if (s.dolomite) {
    r.nend = 2;
    r.end_names[dol] = "dol";
    r.end_names[ank] = "ank";
    r.model_text = kDolomiteText;
    shared::dolomite_activities(s, kWDolomite, conditions.rt, dol, ank, r);
    return r;
  }

  r.nsites = 1;
  r.nend = kCalciteEnds;
  r.end_names[cc] = "cc";
  r.end_names[mag] = "mag";
  r.end_names[sid] = "sid";
  r.end_names[rhc] = "rhc";
  r.model_text = kCalciteText;
  // Halving the cations gives one-site fractions, so Ca 1.6 and Mg 0.4 give p = 0.8 for cc and 0.2
  // for mag; the same p feed both the ideal terms and asfgamma.
  const std::array<double, kCalciteEnds> p{r.cats[Ca] / 2, r.cats[Mg] / 2, r.cats[Fe2] / 2,
                                           r.cats[Mn] / 2};
  for (std::size_t k = 0; k < kCalciteEnds; ++k) r.ln_a[k] = safeln(1, p[k]);
  for (std::size_t k = 0; k < kCalciteEnds; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
