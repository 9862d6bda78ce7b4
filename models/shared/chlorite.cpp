// Chlorite: ordered-Al model. Al fills T2, then M4, then M1; Mg and Fe2 share the rest of
// M1 and M4 in the ratio of their amounts and fill the four M23 positions with the remainder.
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 14;
constexpr int kSites = 4;
constexpr ModelDescription kDescription{
    .model_text = "Ordered Al(M4) model. Marrick et al. 1998 EJM",
    .ferric_text = "Ferric from:  Cation Sum<=10 for 14 oxygens. Max Ratio = 0.2",
    // Not a warning: the interaction energies, shown with every chlorite sample.
    .parameter_line = "Wcl-da = 2.5,  Wcl-am = 18,  Wam-da = 20.5 kJ",
    .oxygens = kOxygens,
    .nsites = kSites,
    .end_names = {"clin", "daph", "ames"},
    .needs_h2o = true,
};
constexpr double kCationSum = 10;
constexpr double kMaxFerricRatio = 0.2;
enum { clin, daph, ames, kEnd };

// J, symmetric (all alpha 1).
constexpr InteractionMatrix<kEnd> kW{{
    //  clin  daph   ames
    {{0, 2500, 18000}},  // clin
    {{0, 0, 20500}},     // daph
    {{0, 0, 0}},         // ames
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1};
}  // namespace

ModelResult chlorite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);

  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  OxideVector c = r.cats;
  // Ti, Fe3 and Cr take no site of their own; half their sum is withheld from M1 and M4 each.
  const double h = (c[Ti] + c[Fe3] + c[Cr]) / 2;
  // Two of the four tetrahedral positions hold Si only; T2 takes the rest.
  const double si_t2 = (c[Si] - 2) / 2;
  const double al_t2 = fillsite(c[Al], 2, 1 - si_t2);
  const double al_m4 = fillsite(c[Al], 1, 1 - h);
  const double al_m1 = fillsite(c[Al], 1, 1 - h);  // Al beyond this is ignored
  const double fe_share = share(c[Fe2], c[Mg]);
  const double fe_m1 = (1 - al_m1 - h) * fe_share;
  const double mg_m1 = (1 - al_m1 - h) * (1 - fe_share);
  const double fe_m4 = (1 - al_m4 - h) * fe_share;
  const double mg_m4 = (1 - al_m4 - h) * (1 - fe_share);
  const double fe_m23 = (c[Fe2] - fe_m1 - fe_m4) / 4;
  const double mg_m23 = (c[Mg] - mg_m1 - mg_m4) / 4;

  const double tetrahedral = al_m4 * al_t2 * si_t2;
  r.ln_a[clin] = safeln(kSites, 4 * std::pow(mg_m23, 4) * mg_m1 * tetrahedral);
  r.ln_a[daph] = safeln(kSites, 4 * std::pow(fe_m23, 4) * fe_m1 * tetrahedral);
  r.ln_a[ames] = safeln(kSites, std::pow(mg_m23, 4) * al_m1 * al_m4 * al_t2 * al_t2);

  std::array<double, kEnd> p{};
  p[daph] = (5 - al_m1) * fe_share / 5;
  p[ames] = al_m1;
  p[clin] = 1 - p[daph] - p[ames];
  for (int k : {clin, ames, daph})
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::shared
