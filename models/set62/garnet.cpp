// Garnet of model set 62: py, gr, alm, kho, spss; Mg and Fe2 share the X room that Ca and
// Mn leave; asymmetric formalism with a large grossular.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
enum { py, gr, alm, kho, spss, kEnd };
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kGarnetDescription;
  d.end_names = {"py", "gr", "alm", "kho", "spss"};
  return d;
}();
// J, end-member order; only i < j is read.
constexpr InteractionMatrix<kEnd> kW{{
    //  py   gr      alm   kho     spss
    {0, 31000, 2500, 5400, 2000},      // py
    {0, 0, 5000, -15300, 0},           // gr
    {0, 0, 0, 22600, 2000},            // alm
    {0, 0, 0, 0, 29400},               // kho
    {0, 0, 0, 0, 0},                   // spss
}};
constexpr std::array<double, kEnd> kAlpha{1, 2.7, 1, 1, 1};
}  // namespace

ModelResult garnet(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::GarnetY y = shared::garnet_formula(wt, r);
  const OxideVector& c = r.cats;
  const double al_y = 1 - y.fe3 - y.cr;

  // Mg and Fe2 share the X room left by Ca and Mn in the ratio of their amounts; with
  // neither in the analysis, neither takes any of it.
  const double ca_x = c[Ca] / 3;
  const double mn_x = c[Mn] / 3;
  const double room = 1 - ca_x - mn_x;
  const double mg_x = room * share(c[Mg], c[Fe2]);
  const double fe_x = room * share(c[Fe2], c[Mg]);

  std::array<double, kEnd> p{};
  p[py] = mg_x - y.fe3;
  p[gr] = ca_x;
  p[alm] = fe_x;
  p[kho] = y.fe3;
  p[spss] = mn_x;

  const double al2 = al_y * al_y;
  r.ln_a[py] = safeln(3, al2 * mg_x * mg_x * mg_x);
  r.ln_a[gr] = safeln(3, al2 * ca_x * ca_x * ca_x);
  r.ln_a[alm] = safeln(3, al2 * fe_x * fe_x * fe_x);
  r.ln_a[spss] = safeln(3, al2 * mn_x * mn_x * mn_x);
  r.ln_a[kho] = safeln(3, y.fe3 * y.fe3 * mg_x * mg_x * mg_x);

  for (int k : {py, gr, alm, spss, kho})
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
