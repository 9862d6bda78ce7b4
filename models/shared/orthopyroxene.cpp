// Orthopyroxene: the pyroxene sites of clinopyroxene with M2 taking the Mg, Fe2 and Ca that
// M1 left; asymmetric formalism over six members (odi, mess and cren unreported), three W
// depending on pressure.
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kMaxFerricRatio = 0.2;
enum { en, fs, mgts, odi, mess, cren, kMembers };
// odi, mess and cren are mixed but not reported.
constexpr ModelDescription kDescription = [] {
  ModelDescription d = kPyroxeneFormula;
  d.model_text = "M1-M2 site mixing + 1/4 T-site S mixing";
  d.end_names = {"en", "fs", "mgts"};
  return d;
}();
// J at P kbar, member order; only i < j is read.
InteractionMatrix<kMembers> interactions(double p) {
  return {{
      //  en  fs    mgts            odi             mess   cren
      {0, 2000, 13000 - 150 * p, 32200 + 120 * p, 8000, 8000},  // en
      {0, 0, 7000 - 150 * p, 24000, 10000, 10000},             // fs
      {0, 0, 0, 75000 - 940 * p, 2000, 2000},                  // mgts
      {0, 0, 0, 0, 30000, 30000},                              // odi
      {0, 0, 0, 0, 0, 2000},                                   // mess
      {0, 0, 0, 0, 0, 0},                                      // cren
  }};
}
constexpr std::array<double, kMembers> kAlpha{1, 1, 1, 1.2, 1, 1};
}  // namespace

ModelResult orthopyroxene(OxideVector& wt, const Conditions& conditions, bool warn_high_si) {
  ModelResult r = described(kDescription);
  const InteractionMatrix<kMembers> w = interactions(conditions.pressure_kbar);
  PyroxeneSites s = pyroxene_sites(wt, r, kMaxFerricRatio, warn_high_si);
  const OxideVector& x = r.cats;
  const double v = s.v;
  // The iron share of the formula, before any fill (the work copy then equals cats).
  const double f = share(x[Fe2], x[Mg]);

  // M2, in this order: the Mg, Fe2 and Ca that M1 left.
  OxideVector& c = s.c;
  const double m2_mg = s.m2_mg;
  const double m2_fe2 = fillsite(c[Fe2], 1, 1);
  const double m2_ca = fillsite(c[Ca], 1, 1);

  // Only the Ca beyond what M2 took lowers en and fs.
  const double ca = c[Ca];
  std::array<double, kMembers> p{};
  p[mgts] = s.m1_al - x[Na] - 2 * v;
  p[odi] = m2_ca;
  p[fs] = (f / 2) * (2 - ca - x[Cr] - x[Fe3] - x[Mn] - x[Na] - x[Ti] - v - s.m1_al);
  p[en] = (f / 2) * (ca + x[Cr] + x[Fe3] + x[Mn] + x[Na] + x[Ti] + v + s.m1_al - 2) + 1 - ca -
          x[Cr] - x[Fe3] - x[Mn] - x[Ti] - v - s.m1_al;
  p[mess] = 2 * v;
  p[cren] = x[Cr];

  // T mixing enters at a quarter weight: the square root of the Si fraction.
  const double t = std::sqrt(s.t_si);
  r.ln_a[en] = safeln(2, t * s.m1_mg * m2_mg);
  r.ln_a[fs] = safeln(2, t * s.m1_fe2 * m2_fe2);
  r.ln_a[mgts] =
      safeln(2, kTruncatedSqrt2 * m2_mg * s.m1_al * std::sqrt(std::sqrt(s.t_si * s.t_al)));

  for (int k : {en, mgts, fs}) r.gamma[k] = std::exp(asfgamma(k, w, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::shared
