// Epidote: Ca on A, Al and Fe3 on M1 and M3, with the Fe3 distribution between M1 and M3
// solved from the order equation at the run temperature.
#include <cmath>

#include "formula/sites.hpp"
#include "models/order_solver.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 12.5;
constexpr ModelDescription kDescription{
    .model_text =
        "Symmetric Formalism  (QVR 1998).  cz = Al3, ep = Al2Fe, fep = AlFe2 epidote. ",
    .ferric_text = "Ferric from:  Fe(3) + Al + Cr + Ti = 3 for 12.5 oxygens. Max Ratio = 0.99",
    // The parameter line names older values than the ones computed with below.
    .parameter_line =
        "SF Model parameters: Wcf = 15.4, Wce = 0.0, Wef = 3.0 kJ.  delta H = -26.1 kJ",
    .oxygens = kOxygens,
    .nsites = 2,
    .end_names = {"cz", "ep"},  // fep is mixed but not reported
    .needs_h2o = true,
};
constexpr double kMaxFerricRatio = 0.99;
constexpr double kTrivalentSum = 3;  // Fe3 + Al + Cr + Ti on M1, M2, M3

enum { cz, ep, fep, kPositions };
constexpr InteractionMatrix<kPositions> kW{{
    //  cz   ep      fep
    {0, kJ(1), kJ(3)},  // cz
    {0, 0, kJ(1)},      // ep
    {0, 0, 0},          // fep
}};
constexpr std::array<double, kPositions> kAlpha{1, 1, 1};
constexpr double kOrderingEnthalpy = kJ(-25);
constexpr double kM1 = 1;                     // multiplicities of M1 and M3
constexpr double kM3 = 1;
}  // namespace

ModelResult epidote(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  oxnorm(wt, kOxygens, r);

  // Fe3 by Fe3 + Al + Cr + Ti = 3: the cations outside M1-M3 on twice the oxygen basis. Only
  // when Al + Cr + Ti leave room for Fe3: beyond 3 the estimate would make Fe3 negative.
  const double total = 2 * kOxygens - r.cats[Al] - r.cats[Cr] - r.cats[Ti];
  const double target = 2 * kOxygens - kTrivalentSum;
  ferric_if_due(wt, r, total, target, kOxygens, kMaxFerricRatio);

  OxideVector c = r.cats;
  const double ca_a = fillsite(c[Ca], 2, 1);
  const double s = c[Fe3] / 2;

  double q = 0;
  if (s >= 0.01 && s <= 0.99) {
    const double x2 = kM1 / (kM1 + kM3) > s ? kM3 * s - kOrderTolerance
                                            : (1 - s) * kM1 - kOrderTolerance;
    // Fe3 orders onto M3: cz is the poor, fep the rich and ep the ordered end-member.
    const OrderTerms terms{.first_multiplicity = kM3,
                           .second_multiplicity = kM1,
                           .temperature_k = conditions.temperature_k,
                           .ordering_enthalpy = kOrderingEnthalpy,
                           .w_poor_rich = kW[cz][fep],
                           .w_poor_ordered = kW[cz][ep],
                           .w_rich_ordered = kW[ep][fep],
                           .w_fixed_poor = 0,
                           .w_fixed_rich = 0,
                           .w_fixed_ordered = 0,
                           .fixed_fraction = 0,
                           .mean_fraction = s};
    q = bisect_order_parameter(terms, kOrderTolerance, x2, kOrderTolerance, evaluation.console);
    if (q < 0) q = 0;
  }
  const double fe_m1 = s - q;
  const double fe_m3 = s + q;
  const double al_m1 = 1 - s + q;
  const double al_m3 = 1 - s - q;
  const double ca2 = ca_a * ca_a;
  r.ln_a[cz] = safeln(2, ca2 * al_m1 * al_m3);
  r.ln_a[ep] = safeln(2, ca2 * al_m1 * fe_m3);
  r.ln_a[fep] = safeln(2, ca2 * fe_m1 * fe_m3);

  const std::array<double, kPositions> p{1 - s - q, fe_m3 - fe_m1, fe_m1};
  for (int k : {cz, ep, fep}) r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::shared
