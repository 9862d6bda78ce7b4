// Sapphirine: Mg-Fe on M2 (3 positions), Mg-Fe2-Al-Fe3 on M1, Si-Al on T; symmetric
// formalism over five end-members, of which the first three are reported.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kSapphirineFormula;
  d.model_text = "mixing-on-sites: 2(Mg,Al)oct + 2(Al,Si)tet";
  d.parameter_line = "mixing terms from Dresco & Fennow 2014, J Met Geol";
  d.end_names = {"spr4", "spr5", "fspr"};  // spro and ospr are mixed, not reported
  return d;
}();
enum { spr4, spr5, fspr, spro, ospr };
constexpr std::size_t kEnds = 5;
constexpr InteractionMatrix<kEnds> kW{{
    // spr4  spr5   fspr   spro   ospr
    {0, 10000, 16000, 12000, 8000},
    {0, 0, 19000, 22000, 1000},
    {0, 0, 0, 4000, 17600},
    {0, 0, 0, 0, 20000},
    {0, 0, 0, 0, 0},
}};
constexpr std::array<double, kEnds> kAlpha{1, 1, 1, 1, 1};
}  // namespace

ModelResult sapphirine(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  shared::sapphirine_formula(wt, r);

  const OxideVector& c = r.cats;
  const double x_fe = share(c[Fe2], c[Mg]);
  const double al_t = 2 - c[Si];
  const double si_t = c[Si] - 1;
  const double al_m1 = c[Al] - 8 - al_t;
  // Fe3 is its own fraction of M1; Fe-Mg is disordered between M1 and M2.
  const double femg_m1 = 1 - c[Fe3] - al_m1;
  const double mg_m1 = (1 - x_fe) * femg_m1;
  const double fe_m1 = x_fe * femg_m1;
  const double mg_m2 = 1 - x_fe;
  const double fe_m2 = x_fe;

  const std::array<double, kEnds> p{1 - c[Fe3] - x_fe - al_m1, al_m1, x_fe * femg_m1,
                                    x_fe * (c[Fe3] + al_m1), c[Fe3]};
  const double mg_m2_3 = mg_m2 * mg_m2 * mg_m2;
  r.ln_a[spr4] = safeln(4, mg_m2_3 * mg_m1 * si_t);
  r.ln_a[spr5] = safeln(4, mg_m2_3 * al_m1 * al_t);
  r.ln_a[fspr] = safeln(4, fe_m2 * fe_m2 * fe_m2 * fe_m1 * si_t);
  for (const auto k : {spr4, spr5, fspr})
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
