// Muscovite: K, Na, Ca on A; M1 vacancy; Al, Mg, Fe2 on M2A; Al on M2B; Si, Al on T1. Van Laar
// formalism over seven positions, with a calcic variant of the energies.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kMuscoviteFormula;
  d.model_text = "Model of Tolvar et al 2010, modified in Pembry et al 2014";
  d.end_names[4] = "ma";
  return d;
}();

// Reported end-members first, then the ferric and the titanium positions.
enum { mu, cel, fcel, pa, ma, fer, tit, kPositions };
constexpr std::array<double, kPositions> kAlpha{0.63, 0.63, 0.63, 0.37, 0.63, 0.63, 0.63};

// W (J) at P (kbar) and T (K); the ordinary values of mu-ma and pa-ma.
InteractionMatrix<kPositions> interactions(double p, double t) {
  const double mu_pa = 10.12 + 0.0034 * t + 0.353 * p;
  const double cel_pa = 45 + 0.25 * p;
  return {{
      // mu   cel      fcel     pa      ma  fer  tit
      {0, kJ(0.2 * p), kJ(0.2 * p), kJ(mu_pa), kJ(35), 0, 0},  // mu
      {0, 0, 0, kJ(cel_pa), kJ(50), 0, 0},  // cel
      {0, 0, 0, kJ(cel_pa), kJ(50), 0, 0},  // fcel
      {0, 0, 0, 0, kJ(15), kJ(30), 0},  // pa
      {0, 0, 0, 0, 0, kJ(35), kJ(20)},  // ma
      {0, 0, 0, 0, 0, 0, 0},  // fer
      {0, 0, 0, 0, 0, 0, 0},  // tit
  }};
}

// Calcic mica: Ca > 0.5 with Na ≤ 0.5 per formula unit.
constexpr double kCalcicMuMa = kJ(34);  // in place of 35 kJ
constexpr double kCalcicPaMa = kJ(18);  // in place of 15 kJ
// Energy offsets (J) added to RT ln γ, in reported end-member order.
constexpr std::array<double, 5> kCalcicOffset{1000, 5000, 5000, 4000, 0};
constexpr std::array<double, 5> kOrdinaryOffset{0, 0, 0, 0, 6500};
}  // namespace

ModelResult muscovite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  InteractionMatrix<kPositions> w =
      interactions(conditions.pressure_kbar, conditions.temperature_k);
  shared::muscovite_formula(wt, r);
  const OxideVector& c = r.cats;
  const bool ca_over = c[Ca] > 0.5;
  const bool na_over = c[Na] > 0.5;

  double o = c[Si] + c[Ti] + c[Al] + c[Fe2] + c[Fe3] + c[Mg] + c[Cr] + c[Mn] - 6;
  if (o < 0) o = 0;
  const shared::MuscoviteSites x = shared::muscovite_sites(c, o, true);
  std::array<double, kPositions> p =
      shared::muscovite_proportions<kPositions>(x, c, fer, tit);
  p[ma] = c[Ca];

  shared::muscovite_ln_a(x, r);
  r.ln_a[ma] = safeln(2, x.ca_a * x.v_m1 * x.al_m2a * x.al_m2b * x.al_t1 * x.al_t1);

  const bool calcic = ca_over && !na_over;  // Na > 0.5 takes precedence
  if (calcic) {
    w[mu][ma] = kCalcicMuMa;
    w[pa][ma] = kCalcicPaMa;
  }
  const auto& offset = calcic ? kCalcicOffset : kOrdinaryOffset;
  for (int k : {mu, cel, fcel, pa, ma})
    r.gamma[k] = std::exp((asfgamma(k, w, kAlpha, p) + offset[k]) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
