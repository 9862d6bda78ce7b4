// Feldspar: Ca, Na and K on one site, asymmetric formalism over ab, an and san; the
// structural state (Ibar1 or Cbar1 plagioclase, or alkali feldspar) picks the ab-an energy.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/feldspar.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kFeldsparFormula;
  d.model_text = "Marrick & Fennow 2003 model";
  d.end_names = {"ab", "an", "san"};
  return d;
}();
constexpr std::string_view kIbar1Text = "Ibar1 plag assumed";
constexpr std::string_view kCbar1Text = "Cbar1 plag assumed";
constexpr std::string_view kAlkaliText = "Alkali feldspar assumed";
enum { ab, an, san };
constexpr std::array<double, 3> kAlpha{0.643, 1, 1};
constexpr double kWAbAnIbar1 = 15000;  // J
constexpr double kWAbAnOther = 3100;   // J
constexpr double kWAnSan = 40000;      // J
constexpr double kPotassicLimit = 0.1;  // x(san) beyond which plagioclase rules stop
constexpr double kCalcicLimit = 0.1;    // x(an) below which an alkali feldspar has no an term

// ab-san energy (J), T in kelvin and P in kbar.
double w_ab_san(const Conditions& c) {
  return kJ(25.1 - 0.0108 * c.temperature_k + 0.343 * c.pressure_kbar);
}
// Extra energy of ab in Ibar1 plagioclase and of an otherwise (J).
double e_ab(double t) { return kJ(0.57 - 0.00412 * t); }
double e_an(double t) { return kJ(7.03 - 0.00466 * t); }
}  // namespace

ModelResult feldspar(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const shared::FeldsparSite x = shared::feldspar_site(wt, r);
  std::array<double, 3> p{};
  p[ab] = x.ab;
  p[an] = x.an;
  p[san] = x.san;

  const double t = conditions.temperature_k;
  const double ttr = shared::plagioclase_transition(x.an);
  double extra_an = e_an(t);
  const double extra_ab = e_ab(t);

  r.ln_a[an] = safeln(1, x.an);
  r.ln_a[ab] = safeln(1, x.ab);
  r.ln_a[san] = safeln(1, x.san);

  InteractionMatrix<3> w{};
  w[ab][san] = w_ab_san(conditions);
  w[an][san] = kWAnSan;
  const double rt = conditions.rt;
  if (ttr >= t && x.san < kPotassicLimit) {
    r.warning = kIbar1Text;
    w[ab][an] = kWAbAnIbar1;
    r.ln_a[san] = 0;
    r.gamma[ab] = std::exp((asfgamma(ab, w, kAlpha, p) + extra_ab) / rt);
    r.gamma[an] = std::exp(asfgamma(an, w, kAlpha, p) / rt);
    r.gamma[san] = std::exp(asfgamma(san, w, kAlpha, p) / rt);
  } else {
    r.warning = x.san < kPotassicLimit ? kCbar1Text : kAlkaliText;
    w[ab][an] = kWAbAnOther;
    r.gamma[ab] = std::exp(asfgamma(ab, w, kAlpha, p) / rt);
    if (x.san > kPotassicLimit) {
      extra_an = 0;
      if (x.an < kCalcicLimit) r.ln_a[an] = 0;
    }
    r.gamma[an] = std::exp((asfgamma(an, w, kAlpha, p) + extra_an) / rt);
    r.gamma[san] = std::exp(asfgamma(san, w, kAlpha, p) / rt);
  }
  return r;
}

}  // namespace dovrel::set62
