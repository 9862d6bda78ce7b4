// Formula, ferric estimate, site fractions and ideal activities of the muscovite models.
#include "formula/sites.hpp"
#include "models/shared/mica.hpp"

namespace dovrel::shared {

namespace {
// Builds the muscovite formula, then its site fractions and its ideal activities.
// muscovite_formula normalises to the muscovite oxygens and estimates ferric iron so that the
// cations other than Na, Ca and K reach 6.05. muscovite_sites turns a cation vector c and an
// amount o into site fractions and end-member proportions. muscovite_ln_a turns those fractions
// into ln a for mu, cel, fcel and pa, so it needs the sites first.
constexpr double kOxygens = kMuscoviteFormula.oxygens;
constexpr double kFerricTarget = 6.05;  // tetrahedral + octahedral cations
constexpr double kMaxFerricRatio = 0.7;
enum { mu, cel, fcel, pa };
}  // namespace

void mica_ferric(OxideVector& wt, ModelResult& r, double target, double max_ratio) {
  // K, Na and Ca sit in the interlayer, so they are left out of the sum that the estimate aims at
  // 6.05.
  const double s = r.cation_total - r.cats[Na] - r.cats[Ca] - r.cats[K];
  ferric_if_due(wt, r, s, target, kOxygens, max_ratio);
}

void muscovite_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  mica_ferric(wt, r, kFerricTarget, kMaxFerricRatio);
}

MuscoviteSites muscovite_sites(const OxideVector& c, double o, bool cap_al_m2a) {
  MuscoviteSites x{};
  x.xfe = share(c[Fe2], c[Mg]);
  // Al on T1 is half the Si short of 4: Si = 3.2 gives a = 0.4 and si_t1 = 0.6.
  x.a = 2 - c[Si] / 2;
  x.v = 1 - c[Na] - c[Ca] - c[K];
  x.o = o;

  x.k_a = c[K];
  x.na_a = c[Na];
  x.ca_a = c[Ca];
  x.v_m1 = 1 - o;
  x.al_m2a = 2 * x.a + x.v - c[Ti] - c[Ca] - o;
  // Only the Al fraction is capped; rest below still uses the uncapped value, so the M2A fractions
  // can sum above 1.
  if (cap_al_m2a && x.al_m2a > 1) x.al_m2a = 1;
  // The rest of M2A is Mg and Fe2, reckoned from the uncapped Al.
  const double rest = 1 - 2 * x.a - x.v + c[Ti] + c[Ca] + o;
  x.mg_m2a = rest * (1 - x.xfe);
  x.fe_m2a = rest * x.xfe;
  x.al_m2b = 1 - c[Fe3] - c[Ti] - o;
  x.al_t1 = x.a;
  x.si_t1 = 1 - x.a;

  const double q = 1 + 3 * o + c[Ti] + c[Ca] - 2 * x.a - x.v;
  x.p_fcel = q * x.xfe;
  x.p_cel = q * (1 - x.xfe) - 3 * o;
  x.p_pa = c[Na];
  x.p_mu = 2 * x.a - c[Na] - 2 * c[Ca] - 2 * c[Ti] - c[Fe3] - o;
  return x;
}

void muscovite_ln_a(const MuscoviteSites& x, ModelResult& r) {
  r.ln_a[mu] = safeln(2, 4 * x.k_a * x.v_m1 * x.al_m2a * x.al_m2b * x.al_t1 * x.si_t1);
  r.ln_a[cel] = safeln(2, x.k_a * x.v_m1 * x.mg_m2a * x.al_m2b * x.si_t1 * x.si_t1);
  r.ln_a[fcel] = safeln(2, x.k_a * x.v_m1 * x.fe_m2a * x.al_m2b * x.si_t1 * x.si_t1);
  r.ln_a[pa] = safeln(2, 4 * x.na_a * x.v_m1 * x.al_m2a * x.al_m2b * x.al_t1 * x.si_t1);
}

}  // namespace dovrel::shared
