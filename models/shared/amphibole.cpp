// Amphibole: ferric iron from the mean of the formula's limits on the normalisation factor,
// then one of three groups by the Ca and Na of M4, each with its own end-members.
#include "models/shared/amphibole.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "models/checked_arithmetic.hpp"

namespace dovrel::shared {

namespace {
constexpr std::string_view kFeMgText =
    "Ideal mixing model for Fe-Mg amphiboles (with half Smix on T1)";
constexpr std::string_view kSodicText =
    "Ideal mixing model for sodic amphiboles (with half Smix on T1)";
constexpr std::string_view kSiWarning = "** warning too much Si, analysis unreliable **";
constexpr std::string_view kNoGroupWarning = "** no amphibole group fits this analysis **";
constexpr double kMaxFerricRatio = 0.7;

// Fe-Mg group
constexpr int kFeMgSites = 7;
enum { cumm, grun };

// Calcic group: the five end-members, then the positions without end-member.
constexpr int kCalcicSites = 5;
// What both sets share of the description; the set gives the model text, the group found
// gives the end-members (and the Fe-Mg and sodic groups their own text and sites).
constexpr ModelDescription kFormula{
    .ferric_text = "Ferric from:  Av from max and min constraints. Marrick & Corvane 1993",
    .oxygens = 23,
    .nsites = kCalcicSites,
    .needs_h2o = true,
};
constexpr double kOxygens = kFormula.oxygens;
enum { tr, fact, ts, parg, gl, ferric_pos, potassium, m4_femg, manganese, titanium };
constexpr std::array<double, kCalcicPositions> kCalcicAlpha{1, 1, 1.5, 1.7, 0.8,
                                                            1.5, 1, 1, 1, 1};

// Sodic group
constexpr int kSodicSites = 5;

// Group limits on the M4 fractions.
constexpr double kFeMgLimit = 0.3;     // Ca and Na of M4 both below it
constexpr double kCalcicLimit = 0.5;   // Ca of M4 above it
constexpr double kSodicLimit = 0.4;    // Na of M4 above it

double sq(double x) { return x * x; }
double cube(double x) { return x * x * x; }

AmphiboleSites site_terms(const OxideVector& c, double total, std::string& warning) {
  AmphiboleSites s{};
  s.xfe = share(c[Fe2], c[Mg]);
  s.b = c[Si] + c[Al] + c[Ti] + c[Fe3] + c[Fe2] + c[Mg] - 13;
  s.si_t1 = (c[Si] - 4) / 4;
  if (s.si_t1 > 1) {
    s.si_t1 = 0.999;
    warning = kSiWarning;
  }
  s.al_t1 = (8 - c[Si]) / 4;
  if (s.al_t1 < 0) s.al_t1 = 0.001;
  s.al_m2 = (c[Al] + c[Si] - 8) / 2;
  // Divalent cations of M2 per formula unit: what Fe3, Al, Si and Ti leave of 10.
  const double m2_divalent = 10 - c[Fe3] - c[Al] - c[Si] - c[Ti];
  s.mg_m2 = m2_divalent * (1 - s.xfe) / 2;
  s.fe_m2 = m2_divalent * s.xfe / 2;
  s.fe3_m2 = c[Fe3] / 2;
  s.mg_m13 = 1 - s.xfe;
  s.fe_m13 = s.xfe;
  s.ca_m4 = c[Ca] / 2;
  s.na_m4 = (c[Na] + c[K] + 15 - total) / 2;
  s.mg4 = (1 - s.xfe) * s.b;
  s.fe4 = s.xfe * s.b;
  s.na_a = total - c[K] - 15;
  s.v_a = 16 - total;
  return s;
}

std::array<double, kCalcicPositions> calcic_proportions(const OxideVector& c,
                                                        const AmphiboleSites& s) {
  std::array<double, kCalcicPositions> p{};
  p[fact] = (c[Fe2] + c[Mg]) * s.xfe / 5;
  p[ts] = (c[Si] + c[Al] - c[K] - c[Na] - 8) / 2;
  p[parg] = s.na_a;
  p[gl] = s.na_m4;
  p[ferric_pos] = c[Fe3] / 2;
  p[potassium] = c[K];
  p[m4_femg] = s.b / 2;
  p[manganese] = c[Mn] / 2;
  p[titanium] = c[Ti] / 2;
  double others = 0;
  for (std::size_t i = fact; i < kCalcicPositions; ++i) others += p[i];
  p[tr] = 1 - others;
  return p;
}

// Ideal activity product of tremolite, the same in the calcic and the sodic group.
double tremolite_product(const AmphiboleSites& s) {
  return s.v_a * sq(s.ca_m4) * cube(s.mg_m13) * sq(s.mg_m2) * s.si_t1;
}

void femg_group(const AmphiboleSites& s, double w, const Conditions& conditions,
                ModelResult& r) {
  r.nsites = kFeMgSites;
  r.nend = 2;
  r.end_names[cumm] = "cumm";
  r.end_names[grun] = "grun";
  r.model_text = kFeMgText;
  r.ln_a[cumm] = safeln(kFeMgSites, s.v_a * sq(s.mg4) * cube(s.mg_m13) * sq(s.mg_m2) *
                                        sq(s.si_t1));
  r.ln_a[grun] = safeln(kFeMgSites, s.v_a * sq(s.fe4) * cube(s.fe_m13) * sq(s.fe_m2) *
                                        sq(s.si_t1));
  r.gamma[cumm] = std::exp(w * sq(s.xfe) / conditions.rt);
  r.gamma[grun] = std::exp(w * sq(1 - s.xfe) / conditions.rt);
}

void calcic_group(const AmphiboleSites& s, const std::array<double, kCalcicPositions>& p,
                  const AmphiboleConstants& k, const Conditions& conditions, ModelResult& r) {
  r.nsites = kCalcicSites;
  r.nend = 5;
  r.end_names[tr] = "tr";
  r.end_names[fact] = "fact";
  r.end_names[ts] = "ts";
  r.end_names[parg] = "parg";
  r.end_names[gl] = "gl";
  const double tetrahedral = std::sqrt(s.al_t1 * s.si_t1);
  r.ln_a[gl] = safeln(kCalcicSites,
                      s.v_a * sq(s.na_m4) * cube(s.mg_m13) * sq(s.al_m2) * s.si_t1);
  r.ln_a[tr] = safeln(kCalcicSites, tremolite_product(s));
  r.ln_a[fact] = safeln(kCalcicSites,
                        s.v_a * sq(s.ca_m4) * cube(s.fe_m13) * sq(s.fe_m2) * s.si_t1);
  r.ln_a[ts] = safeln(kCalcicSites, 2 * s.v_a * sq(s.ca_m4) * cube(s.mg_m13) * sq(s.al_m2) *
                                        tetrahedral);
  r.ln_a[parg] = safeln(kCalcicSites, 8 * s.na_a * sq(s.ca_m4) * cube(s.mg_m13) * s.al_m2 *
                                          s.mg_m2 * tetrahedral);
  for (std::size_t e = tr; e <= gl; ++e)
    r.gamma[e] = std::exp(asfgamma(e, k.calcic_w, kCalcicAlpha, p) / conditions.rt);
}

void sodic_group(const AmphiboleSites& s, const AmphiboleConstants& k,
                 const Conditions& conditions, ModelResult& r) {
  r.nsites = kSodicSites;
  r.nend = k.sodic_reported;
  constexpr std::array<std::string_view, kSodicPositions> kNames{"gl", "fgl", "rieb", "tr"};
  const double glaucophane_frame = s.v_a * sq(s.na_m4);
  const std::array<double, kSodicPositions> product{
      glaucophane_frame * cube(s.mg_m13) * sq(s.al_m2) * sq(s.si_t1),
      glaucophane_frame * cube(s.fe_m13) * sq(s.al_m2) * sq(s.si_t1),
      glaucophane_frame * sq(s.fe3_m2) * cube(s.fe_m13) * sq(s.si_t1),
      tremolite_product(s)};
  r.model_text = kSodicText;
  const SodicProportions p = k.sodic_proportions(s);
  const auto n = static_cast<std::size_t>(k.sodic_reported);
  for (std::size_t e = 0; e < n; ++e) {
    r.end_names[e] = kNames[e];
    r.ln_a[e] = safeln(kSodicSites, product[e]);
    r.gamma[e] = std::exp(asfgamma(e, k.sodic_w, k.sodic_alpha, p, n) / conditions.rt);
  }
}
}  // namespace

double amphibole_ferric_factor(const OxideVector& c) {
  const double s = std::accumulate(c.begin(), c.end(), 0.0);
  // A bound divided by zero would be dropped by min and max: checked, the sample is skipped.
  const double r4 = c[Ca] > 0.01 ? 2 / c[Ca] : 1;
  const double upper = std::min({1.0, checked_div(16, s), checked_div(8, c[Si]),
                                 checked_div(15, s - c[Na] - c[K]), r4});
  const double r9 = checked_div(36, 46 - c[Si] - c[Al] - c[Ti]);
  const double w = checked_div(46, 46 + c[Fe2]);  // every iron ferric
  const double lower =
      std::max({w, checked_div(8, c[Si] + c[Al]), checked_div(15, s - c[K]),
                checked_div(13, s - c[Ca] - c[Na] - c[K]), r9});
  if (lower < 1 && w < upper) return (upper + lower) / 2;
  double f = r9;
  if (lower >= 1) f = 1;
  if (w > upper) f = w;
  return f;
}

ModelResult amphibole(OxideVector& wt, const Conditions& conditions,
                      const AmphiboleConstants& constants) {
  ModelResult r = described(kFormula);
  r.model_text = constants.model_text;
  oxnorm(wt, kOxygens, r);
  if (wt[Fe2O3] == 0 && wt[FeO] > 0)
    ferric(wt, r, 1, amphibole_ferric_factor(r.cats), kOxygens, kMaxFerricRatio);

  const AmphiboleSites s = site_terms(r.cats, r.cation_total, r.warning);
  const std::array<double, kCalcicPositions> p = calcic_proportions(r.cats, s);

  if (s.ca_m4 < kFeMgLimit && s.na_m4 < kFeMgLimit) {
    femg_group(s, constants.femg_w, conditions, r);
  } else if (s.ca_m4 > kCalcicLimit) {
    calcic_group(s, p, constants, conditions, r);
  } else if (s.na_m4 > kSodicLimit) {
    sodic_group(s, constants, conditions, r);
  } else {
    // No end-members to report: the sample keeps its formula and says why it has no activities.
    r.nend = 0;
    if (r.warning.empty()) r.warning = kNoGroupWarning;
  }
  return r;
}

}  // namespace dovrel::shared
