// Carbonate: six end-members always; ordered dolomite on two sites, or disordered calcite on
// one site with a symmetric Ca-Mg-Fe ternary.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
// Chosen when carbonate_sites reports a dolomite structure, and then the only nonideal term is the
// Fe-Mg energy on the B site.
constexpr std::string_view kDolomiteText = "dolomite structure, 2 site mixing.  WFeMg=3 (kJ) ";
constexpr std::string_view kCalciteText =
    "disordered calcite structure, 1-site mixing.  WFeMg=4, WCaFe=18, WCaMg=22 (kJ)";
constexpr double kWDolomite = 3000;  // J, Fe-Mg on the B site
// Calcite structure, J.
constexpr double kWCaMg = 22000;
constexpr double kWCaFe = 18000;
constexpr double kWMgFe = 4000;
// Indices into end_names, ln_a and gamma, shared by both structure branches.
enum { mag, sid, cc, rho, dol, ank };
}  // namespace

ModelResult carbonate(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kCarbonateFormula);
  // Both branches report all six end-members, so the names are set before the branch is chosen.
  r.nend = 6;
  r.end_names[mag] = "mag";
  r.end_names[sid] = "sid";
  r.end_names[cc] = "cc";
  r.end_names[rho] = "rho";
  r.end_names[dol] = "dol";
  r.end_names[ank] = "ank";
  const shared::CarbonateSites s = shared::carbonate_sites(wt, r);
  if (s.dolomite) {
    r.model_text = kDolomiteText;
    // Single-cation end-members take a zero fraction on two sites, which leaves only dol and ank
    // computed from the site occupancies.
    for (const auto k : {cc, mag, sid, rho}) r.ln_a[k] = safeln(2, 0);
    shared::dolomite_activities(s, kWDolomite, conditions.rt, dol, ank, r);
    return r;
  }

  r.nsites = 1;
  r.model_text = kCalciteText;
  // The calcite branch mixes on one site, with cation amounts per two cations halved: Ca 1.6 gives
  // x_ca 0.8.
  const double x_ca = r.cats[Ca] / 2;
  const double x_mg = r.cats[Mg] / 2;
  const double x_fe = r.cats[Fe2] / 2;
  // Neither ordered end-member exists on a single disordered site, so both get a zero fraction.
  r.ln_a[ank] = safeln(1, 0);
  r.ln_a[dol] = safeln(1, 0);
  r.ln_a[cc] = safeln(1, x_ca);
  r.ln_a[mag] = safeln(1, x_mg);
  r.ln_a[sid] = safeln(1, x_fe);
  r.ln_a[rho] = safeln(1, r.cats[Mn] / 2);
  // Regular Ca-Mg-Fe ternary; Mn mixes ideally.
  const double rt = conditions.rt;
  // Regular ternary, RT ln γ_i = Σ W_ij x_j (1 − x_i) − W_jk x_j x_k; with x_ca 0.9, x_mg 0.1 and
  // x_fe 0 this gives 0.1·0.1·22000 = 220 J for cc. Mn is left out of the sums, and rho gets no
  // gamma here.
  r.gamma[cc] = std::exp(
      ((1 - x_ca) * x_mg * kWCaMg + (1 - x_ca) * x_fe * kWCaFe - x_fe * x_mg * kWMgFe) / rt);
  r.gamma[mag] = std::exp(
      ((1 - x_mg) * x_ca * kWCaMg - x_ca * x_fe * kWCaFe + x_fe * (1 - x_mg) * kWMgFe) / rt);
  r.gamma[sid] = std::exp(
      (-x_ca * x_mg * kWCaMg + (1 - x_fe) * x_ca * kWCaFe + (1 - x_fe) * x_mg * kWMgFe) / rt);
  return r;
}

}  // namespace dovrel::set2
