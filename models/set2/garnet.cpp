// Garnet of model set 2: py, gr, alm, spss, andr, uvar on X and Y fractions taken straight
// from the formula; symmetric formalism (all alpha 1), grossular by difference.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
enum { py, gr, alm, spss, andr, uvar, kEnd };
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kGarnetDescription;
  d.end_names = {"py", "gr", "alm", "spss", "andr", "uvar"};
  return d;
}();
// J, end-member order; only i < j is read.
constexpr InteractionMatrix<kEnd> kW{{
    //  py  gr     alm   spss  andr   uvar
    {0, 30000, 4100, 9200, 87000, 51000},  // py
    {0, 0, 4500, 300, 2000, 2000},         // gr
    {0, 0, 0, 1900, 61000, 25000},         // alm
    {0, 0, 0, 0, 32000, 32000},            // spss
    {0, 0, 0, 0, 0, 2000},                 // andr
    {0, 0, 0, 0, 0, 0},                    // uvar
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1, 1, 1};
}  // namespace

ModelResult garnet(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::GarnetY y = shared::garnet_formula(wt, r);
  const OxideVector& c = r.cats;
  const double al_y = y.al;

  const double ca_x = c[Ca] / 3;
  const double mn_x = c[Mn] / 3;
  const double mg_x = c[Mg] / 3;
  const double fe_x = c[Fe2] / 3;

  std::array<double, kEnd> p{};
  p[py] = mg_x;
  p[alm] = fe_x;
  p[spss] = mn_x;
  p[andr] = y.fe3;
  p[uvar] = y.cr;
  p[gr] = 1 - (p[py] + p[alm] + p[spss] + p[andr] + p[uvar]);

  const double al2 = al_y * al_y;
  const double ca3 = ca_x * ca_x * ca_x;
  r.ln_a[py] = safeln(3, al2 * mg_x * mg_x * mg_x);
  r.ln_a[gr] = safeln(3, al2 * ca3);
  r.ln_a[alm] = safeln(3, al2 * fe_x * fe_x * fe_x);
  r.ln_a[spss] = safeln(3, al2 * mn_x * mn_x * mn_x);
  r.ln_a[andr] = safeln(3, y.fe3 * y.fe3 * ca3);
  r.ln_a[uvar] = safeln(3, y.cr * y.cr * ca3);

  for (int k = 0; k < kEnd; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set2
