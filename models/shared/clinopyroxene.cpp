// Clinopyroxene: T (Si, Al), M1 (Al, then Mg and Fe2 in proportion) and M2 (Ca, Na, spare Mg).
// Outside the sodium window a disordered pyroxene, asymmetric formalism over six members
// (oen unreported); inside it an ordered P2/n pyroxene with ideal coupled mixing.
// Also the pyroxene formula and site fill that orthopyroxene uses.
#include <algorithm>
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
// Pyroxene formula, both pyroxenes.
constexpr std::string_view kHighSiWarning =
    "** warning: Si > 2.0, analysis may be unreliable **";
constexpr double kOxygens = kPyroxeneFormula.oxygens;
constexpr double kCationSum = 4;

// Clinopyroxene.
constexpr std::string_view kDisorderedText = "M1-M2 site mixing + 1/4 T-site S mixing";
constexpr std::string_view kOrderedText = "Assumed P2/n ordered pyroxene: ideal coupled mixing";
constexpr double kMaxFerricRatio = 0.95;
constexpr double kOrderedNaMin = 0.4;  // sodium window of the ordered pyroxene, ends included
constexpr double kOrderedNaMax = 0.6;
// ca_tschermak is the Ca-Tschermak pyroxene, reported as "cats".
enum { di, hed, ca_tschermak, jd, acm, oen, kMembers };
constexpr int kReported = 5;  // oen is mixed but not reported
constexpr ModelDescription kDescription = [] {
  ModelDescription d = kPyroxeneFormula;
  d.end_names = {"di", "hed", "cats", "jd", "acm"};
  return d;
}();
// J, member order; only i < j is read.
constexpr InteractionMatrix<kMembers> kW{{
    //  di  hed   cats   jd     acm    oen
    {0, 3000, 12000, 26000, 24000, 29000},  // di
    {0, 0, 12000, 24000, 24000, 34000},     // hed
    {0, 0, 0, 6000, 6000, 45000},           // ca_tschermak
    {0, 0, 0, 0, 0, 40000},                 // jd
    {0, 0, 0, 0, 0, 40000},                 // acm
    {0, 0, 0, 0, 0, 0},                     // oen
}};
constexpr std::array<double, kMembers> kAlpha{1.2, 1.2, 1.9, 1.2, 1.2, 1};
}  // namespace

PyroxeneSites pyroxene_sites(OxideVector& wt, ModelResult& r, double max_ferric_ratio,
                             bool warn_high_si) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, max_ferric_ratio);

  PyroxeneSites s{};
  s.c = r.cats;
  OxideVector& c = s.c;
  s.v = r.cation_total < kCationSum ? kCationSum - r.cation_total : 0;
  if (warn_high_si && c[Si] > 2.0) r.warning = kHighSiWarning;

  s.t_si = fillsite(c[Si], 2, 1);
  s.t_al = fillsite(c[Al], 2, 1 - s.t_si);
  // M1: the Al that T left, then Mg and Fe2 in proportion in the room Fe3 and Ti leave.
  s.m1_al = fillsite(c[Al], 1, 1);
  const double room = std::max(0.0, 1 - s.m1_al - c[Fe3] - c[Ti]);
  const SiteShare m1 = sharesite(c[Mg], c[Fe2], 1, room);
  s.m1_mg = m1.a;
  s.m1_fe2 = m1.b;
  s.m2_mg = fillsite(c[Mg], 1, 1);
  return s;
}

ModelResult clinopyroxene(OxideVector& wt, const Conditions& conditions, bool warn_high_si) {
  ModelResult r = described(kDescription);
  const PyroxeneSites s = pyroxene_sites(wt, r, kMaxFerricRatio, warn_high_si);
  const OxideVector& x = r.cats;
  const double v = s.v;
  const double f = share(x[Fe2], x[Mg]);

  if (x[Na] < kOrderedNaMin || x[Na] > kOrderedNaMax) {
    r.model_text = kDisorderedText;
    std::array<double, kMembers> p{};
    p[jd] = x[Na] - x[Fe3];
    p[ca_tschermak] = s.m1_al - x[Na] + x[Fe3] - 2 * v;
    p[oen] = 1 - x[Na] - x[Ca] - x[Mn] - v;
    p[hed] = f * (2 - s.m1_al - x[Fe3] - x[Ti] - x[Cr] - x[Na] - x[Ca] - x[Mn] - v);
    p[di] = f * (x[Ca] + x[Cr] + x[Fe3] + x[Mn] + x[Na] + x[Ti] + s.m1_al + v - 2) + x[Ca] -
            x[Cr] - x[Fe3] - x[Ti] + x[Na] - s.m1_al + v;
    p[acm] = x[Fe3];

    // T mixing enters at a quarter weight: the square root of the Si fraction.
    const double t = std::sqrt(s.t_si);
    r.ln_a[di] = safeln(2, t * x[Ca] * s.m1_mg);
    r.ln_a[hed] = safeln(2, t * x[Ca] * s.m1_fe2);
    r.ln_a[ca_tschermak] = safeln(
        2, kTruncatedSqrt2 * x[Ca] * s.m1_al * std::sqrt(std::sqrt(s.t_si * s.t_al)));
    r.ln_a[jd] = safeln(2, t * x[Na] * s.m1_al);
    r.ln_a[acm] = safeln(2, t * x[Na] * x[Fe3]);

    for (int k = 0; k < kReported; ++k)
      r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  } else {
    // Ordered pyroxene: ideal coupled mixing with the floor of one site, no Ca-Tschermak.
    r.model_text = kOrderedText;
    r.ln_a[ca_tschermak] = kNoActivity;
    r.ln_a[di] = safeln(1, std::min(x[Ca], s.m1_mg));
    r.ln_a[hed] = safeln(1, std::min(x[Ca], s.m1_fe2));
    r.ln_a[acm] = safeln(1, x[Fe3]);
    r.ln_a[jd] = safeln(1, std::min(s.m1_al, x[Na]));
  }
  return r;
}

}  // namespace dovrel::shared
