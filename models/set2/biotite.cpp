// Biotite: Si and Al on T1, Al on M1, Fe2-Mg order between M1 and M2 solved at the run
// temperature; macroscopic regular solution over phl, ann, east and the ordered biotite obi.
#include <cmath>

#include "formula/sites.hpp"
#include "models/order_solver.hpp"
#include "models/set2/models.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::set2 {

namespace {
constexpr std::string_view kParameterText =
    "SF model parameters: Wpa=9, Wpe=10, Wpo=3, Wao=6, Wae=-1, Woe=10 (kJ)";

// Multiplicities of M1 and M2 in the order equation.
constexpr double kNM1 = 1;
constexpr double kNM2 = 2;

// Regular-solution energies (J): p phlogopite, a annite, e eastonite, o ordered biotite.
constexpr double kWpa = 9000;
constexpr double kWpe = 10000;
constexpr double kWpo = 3000;
constexpr double kWao = 6000;
constexpr double kWae = -1000;
constexpr double kWoe = 10000;
constexpr double kG0 = -32300;           // constant term of the order equation
constexpr double kKDeficitEnergy = 14000;  // times (1 - K)^2, added to every RT ln γ
// Bisection bracket offset and tolerance of the order parameter.
constexpr double kQTolerance = 1e-6;

enum { phl, ann, east, obi, kPositions };
constexpr int kNaph = 3;  // a fourth name, not reported
constexpr InteractionMatrix<kPositions> kW{{
    // phl  ann   east   obi
    {0, kWpa, kWpe, kWpo},  // phl
    {0, 0, kWae, kWao},     // ann
    {0, 0, 0, kWoe},        // east
    {0, 0, 0, 0},           // obi
}};

// RT ln γ of end-member k in the regular solution over the four proportions p, J.
double regular_solution(int k, const std::array<double, kPositions>& p, double k_a) {
  double sum = 0;
  for (int i = 0; i < kPositions; ++i)
    for (int j = i + 1; j < kPositions; ++j)
      sum += ((i == k ? 1 : 0) - p[i]) * ((j == k ? 1 : 0) - p[j]) * kW[i][j];
  return -sum + kKDeficitEnergy * (1 - k_a) * (1 - k_a);
}
}  // namespace

ModelResult biotite(OxideVector& wt, const Conditions& conditions, Console& console) {
  ModelResult r;
  r.warning = kParameterText;
  r.end_names[kNaph] = "naph";
  const shared::BiotiteFormula f = shared::biotite_formula(wt, r);
  const OxideVector& c = f.c;
  const double al = f.al;

  const double vac = 3 - (al + c[Ti] + c[Fe3] + c[Cr] + c[Fe2] + c[Mn] + c[Mg]);
  const double xfe = share(c[Fe2], c[Mg]);
  const double k_a = c[K];

  // Q at most the smaller of the limits that keep p(ann) and p(phl) positive.
  const double m = kNM1 - al;
  const double q_max = m / (kNM2 + m) > xfe ? kNM2 * xfe - kQTolerance
                                            : (1 - xfe) * m - kQTolerance;
  const OrderTerms terms{kNM1, kNM2, conditions.temperature_k, kG0, kWoe, kWae, kWpe,
                         kWpo, kWpa, kWao, al, xfe};
  double q = RTBIS(terms, kQTolerance, q_max, kQTolerance, console);
  if (q < 0) q = 0;
  if ((1 - xfe) * m < q) q = kNM2 * m / (m + kNM2) - kQTolerance;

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
  for (int k : {phl, ann, east})
    r.gamma[k] = std::exp(regular_solution(k, p, k_a) / conditions.rt);
  return r;
}

}  // namespace dovrel::set2
