// Spinel: an aluminous spinel (Al above 1) as a ternary regular solution, or an inverse
// spinel with ideal mixing.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
// Aluminous spinel.
constexpr std::string_view kAluminousText = "3-site mixing for disordered aluminous spinels";
constexpr std::string_view kAluminousEnergies = "Whs=2.0, Whm=39, Wms=41 (kJ)";
constexpr int kAluminousSites = 3;
enum { sp, herc, mt_al };
constexpr double kWhs = 2000;   // J, sp-herc
constexpr double kWms = 41000;  // J, sp-mt
constexpr double kWhm = 39000;  // J, herc-mt

// Inverse spinel: no model text.
constexpr std::string_view kInverseNote = "ideal mixing in inverse spinels ";
constexpr int kInverseSites = 2;
enum { mt, usp, cmt };

constexpr int kEnd = 3;
}  // namespace

ModelResult spinel(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kSpinelFormula);
  shared::spinel_formula(wt, r);
  r.gamma.fill(1);
  r.nend = kEnd;
  const OxideVector& c = r.cats;

  if (c[Al] > 1) {
    r.nsites = kAluminousSites;
    r.end_names[sp] = "sp";
    r.end_names[herc] = "herc";
    r.end_names[mt_al] = "mt";
    r.model_text = kAluminousText;
    r.warning = kAluminousEnergies;
    // Proportions of sp (m), mt (y) and herc (z).
    const double m = c[Mg];
    const double y = c[Fe3] / 2;
    const double z = 1 - m - y;
    const double oct = (2 - 2 * y) * (2 - 2 * y);
    r.ln_a[sp] = safeln(kAluminousSites, oct * m / 4);
    r.ln_a[herc] = safeln(kAluminousSites, oct * (1 - m) / 4);
    r.ln_a[mt_al] = safeln(kAluminousSites, (2 * y) * (2 * y) * (1 - m) / 4);
    const double rt = conditions.rt;
    r.gamma[sp] = std::exp((kWhs * (1 - m) * z + kWms * (1 - m) * y - kWhm * z * y) / rt);
    r.gamma[herc] = std::exp((kWhs * m * (1 - z) + kWhm * y * (1 - z) - kWms * m * y) / rt);
    r.gamma[mt_al] = std::exp((kWms * m * (1 - y) + kWhm * z * (1 - y) - kWhs * m * z) / rt);
  } else {
    r.model_text = {};
    r.warning = kInverseNote;
    r.nsites = kInverseSites;
    r.end_names[mt] = "mt";
    r.end_names[usp] = "usp";
    r.end_names[cmt] = "cmt";
    // What Al, Cr and Ti leave of the magnetite term.
    const double mt_rest = 1 - c[Al] - c[Cr] / 2 - c[Ti];
    r.ln_a[mt] = safeln(kInverseSites, mt_rest * mt_rest * (1 - c[Mg]));
    r.ln_a[usp] = safeln(kInverseSites, c[Ti] * c[Ti] * (1 - c[Mg]));
    r.ln_a[cmt] = safeln(kInverseSites, (1 - c[Mg]) * (c[Cr] / 2) * (c[Cr] / 2));
  }
  return r;
}

}  // namespace dovrel::set2
