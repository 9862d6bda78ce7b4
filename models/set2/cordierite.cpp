// Cordierite: Mg-Fe2-Mn on the two octahedral positions, anhydrous, with a ternary
// regular solution.
#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kCordieriteFormula;
  d.model_text = "2-site Mg-Fe-Mn mixing, anhydrous basis";
  d.parameter_line = "WFeMg=1.5, WMgMn=1.5, WFeMn=0 (kJ)";
  d.end_names = {"crd", "fcrd", "mncrd"};
  return d;
}();
constexpr double kWFeMg = 1500;  // J per position
constexpr double kWMgMn = 1500;  // J per position; Fe-Mn is ideal
constexpr double kPositions = 2;
enum { crd, fcrd, mncrd, kEnd };
}  // namespace

ModelResult cordierite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  shared::cordierite_formula(wt, r);
  const OxideVector c = r.cats;

  const shared::FeMgMn x = shared::fe_mg_mn_fractions(c);
  r.ln_a[crd] = safeln(r.nsites, x.mg * x.mg);
  r.ln_a[fcrd] = safeln(r.nsites, x.fe * x.fe);
  r.ln_a[mncrd] = safeln(r.nsites, x.mn * x.mn);
  shared::fe_mg_mn_regular(kWFeMg, kWMgMn, kPositions, x, conditions.rt, r);
  return r;
}

}  // namespace dovrel::set2
