// Muscovite: K, Na, Ca on A; M1 vacancy; Al, Mg, Fe2 on M2A; Al on M2B; Si, Al on T1. Van Laar
// formalism over eight positions, Ca and the A-site vacancy among them.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kMuscoviteFormula;
  d.model_text = "Nonideal mu-cel-fcel-pa (Brekka & Marrick 2002)";
  return d;
}();

// Reported end-members first, then the calcium, vacancy, ferric and titanium positions.
enum { mu, cel, fcel, pa, cal, vac, fer, tit, kPositions };
constexpr std::array<double, kPositions> kAlpha{0.63, 0.63, 0.63, 0.37, 0.37, 0.5, 0.63, 0.63};

// W (J) at P (kbar) and T (K).
InteractionMatrix<kPositions> interactions(double p, double t) {
  const double mu_pa = 10.12 + 0.0034 * t + 0.353 * p;
  const double mu_vac = 20 + 0.2 * p;
  const double cel_vac = 25 + 0.2 * p;
  return {{
      // mu  cel      fcel     pa     cal   vac            fer  tit
      {0, kJ(0.2 * p), kJ(0.2 * p), kJ(mu_pa), kJ(30), kJ(mu_vac), 0, 0},  // mu
      {0, 0, 0, kJ(52), kJ(30), kJ(cel_vac), 0, 0},  // cel
      {0, 0, 0, kJ(52), kJ(30), kJ(cel_vac), 0, 0},  // fcel
      {0, 0, 0, 0, kJ(14.5), kJ(20 + 0.2 * p), 0, 0},  // pa
      {0, 0, 0, 0, 0, kJ(30 + 0.2 * p), kJ(20), kJ(20)},  // cal
      {0, 0, 0, 0, 0, 0, 0, 0},  // vac
      {0, 0, 0, 0, 0, 0, 0, 0},  // fer
      {0, 0, 0, 0, 0, 0, 0, 0},  // tit
  }};
}
}  // namespace

ModelResult muscovite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  InteractionMatrix<kPositions> w =
      interactions(conditions.pressure_kbar, conditions.temperature_k);
  shared::muscovite_formula(wt, r);
  const OxideVector& c = r.cats;

  // Without Cr and Mn, and not clipped: a sum below 6 leaves M1 more than empty.
  const double o = c[Si] + c[Ti] + c[Al] + c[Fe2] + c[Fe3] + c[Mg] - 6;
  const shared::MuscoviteSites x = shared::muscovite_sites(c, o, false);
  std::array<double, kPositions> p =
      shared::muscovite_proportions<kPositions>(x, c, fer, tit);
  p[cal] = c[Ca];
  p[vac] = x.v;

  shared::muscovite_ln_a(x, r);
  for (int k : {mu, cel, fcel, pa})
    r.gamma[k] = std::exp(asfgamma(k, w, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set2
