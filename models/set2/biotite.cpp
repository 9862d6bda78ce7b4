// Biotite: Si and Al on T1, Al on M1, Fe2-Mg order between M1 and M2 solved at the run
// temperature; macroscopic regular solution over phl, ann, east and the ordered biotite obi.
#include <cmath>

#include "formula/sites.hpp"
#include "models/order_solver.hpp"
#include "models/set2/models.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kBiotiteFormula;
  d.parameter_line =
      "SF model parameters: Wpa=9, Wpe=10, Wpo=3, Wao=6, Wae=-1, Woe=10 (kJ)";
  return d;
}();

// Multiplicities of M1 and M2 in the order equation.
constexpr double kNM1 = 1;
constexpr double kNM2 = 2;

constexpr double kG0 = -32300;             // J, constant term of the order equation
constexpr double kKDeficitEnergy = 14000;  // J, times (1 - K)^2, added to every RT ln γ

// Regular-solution energies over phlogopite, annite, eastonite and the ordered biotite.
enum { phl, ann, east, obi, kPositions };
constexpr InteractionMatrix<kPositions> kW{{
    // phl  ann     east     obi
    {0, kJ(9), kJ(10), kJ(3)},  // phl
    {0, 0, kJ(-1), kJ(6)},      // ann
    {0, 0, 0, kJ(10)},          // east
    {0, 0, 0, 0},               // obi
}};
// A regular solution: the shared formalism with every size parameter 1.
constexpr std::array<double, kPositions> kAlpha{1, 1, 1, 1};
}  // namespace

ModelResult biotite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::BiotiteFormula f = shared::biotite_formula(wt, r);
  const OxideVector& c = f.c;
  const double al = f.al;

  const double vac = 3 - (al + c[Ti] + c[Fe3] + c[Cr] + c[Fe2] + c[Mn] + c[Mg]);
  const double xfe = share(c[Fe2], c[Mg]);
  const double k_a = c[K];

  // Q at most the smaller of the limits that keep p(ann) and p(phl) positive.
  const double m = kNM1 - al;
  const double q_max = m / (kNM2 + m) > xfe ? kNM2 * xfe - kOrderTolerance
                                            : (1 - xfe) * m - kOrderTolerance;
  // Fe2 orders onto M1, where Al is fixed: phl is the poor, ann the rich, obi the ordered and
  // east the fixed end-member.
  const OrderTerms terms{.first_multiplicity = kNM1,
                         .second_multiplicity = kNM2,
                         .temperature_k = conditions.temperature_k,
                         .ordering_enthalpy = kG0,
                         .w_poor_rich = kW[phl][ann],
                         .w_poor_ordered = kW[phl][obi],
                         .w_rich_ordered = kW[ann][obi],
                         .w_fixed_poor = kW[phl][east],
                         .w_fixed_rich = kW[ann][east],
                         .w_fixed_ordered = kW[east][obi],
                         .fixed_fraction = al,
                         .mean_fraction = xfe};
  double q =
      bisect_order_parameter(terms, kOrderTolerance, q_max, kOrderTolerance, evaluation.console);
  if (q < 0) q = 0;
  if ((1 - xfe) * m < q) q = kNM2 * m / (m + kNM2) - kOrderTolerance;

  // Fe share among Fe and Mg on M1 and on M2.
  const double f1 = xfe + q / (kNM1 * (1 - al));
  const double f2 = xfe - q / kNM2;

  shared::BiotiteSites x{};
  x.k = k_a;
  x.si_t1 = f.si_t1;
  x.al_t1 = f.al_t1;
  // Vacancies and Mn sit on M2.
  const double m2 = 1 - vac / 2 - c[Mn] / 2;
  x.fe_m2 = m2 * f2;
  x.mg_m2 = m2 * (1 - f2);
  const double m1 = 1 - al - c[Fe3] - c[Ti] - c[Cr];
  x.fe_m1 = m1 * f1;
  x.mg_m1 = m1 * (1 - f1);
  x.al_m1 = al;

  std::array<double, kPositions> p{};
  p[phl] = (1 - xfe) * (1 - al) - q / kNM1;
  p[ann] = xfe - q / kNM2;
  p[east] = al;
  p[obi] = 1 - p[ann] - p[phl] - p[east];

  shared::biotite_ln_a(x, r);
  const double k_deficit = kKDeficitEnergy * (1 - k_a) * (1 - k_a);
  for (int k : {phl, ann, east})
    r.gamma[k] = std::exp((asfgamma(k, kW, kAlpha, p) + k_deficit) / conditions.rt);
  return r;
}

}  // namespace dovrel::set2
