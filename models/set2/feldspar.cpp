// Feldspar: Ca, Na and K on one site. Nearly K-free analyses take a two-state plagioclase
// model (I1 or C1 by the transition temperature); the rest a Margules alkali-feldspar model.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/feldspar.hpp"

namespace dovrel::set2 {

namespace {
constexpr double kPotassicLimit = 0.05;  // x(san) from which the feldspar is alkali feldspar

// Plagioclase
constexpr std::string_view kPlagioclaseText = "Marrick & Fennow 1992 model 1";
constexpr std::string_view kI1Text = "plag is I1 structure";
constexpr std::string_view kC1Text = "plag is C1 structure";
enum { plag_an, plag_ab };
constexpr double kWI1 = 10000;    // J, an-ab in I1
constexpr double kWOrder = 9000;  // J, ordering term
constexpr double kWC1 = 1000;     // J, an-ab in C1
// Anorthite fraction of the ordering at T (K).
double ordering_composition(double t) { return 0.00038 * t + 0.12; }

// Alkali feldspar
constexpr std::string_view kAlkaliText = "Sendrow & Ilverd 1969";
enum { alk_san, alk_ab };
constexpr double kH1 = 34910;   // J
constexpr double kH2 = 28790;   // J
constexpr double kS1 = 16.136;  // J/K
constexpr double kS2 = 18.251;  // J/K

void plagioclase(const shared::FeldsparSite& x, const Conditions& conditions, ModelResult& r) {
  r.model_text = kPlagioclaseText;
  const double t = conditions.temperature_k;
  const double ttr = shared::plagioclase_transition(x.an);
  const double xtr = ordering_composition(t);
  r.warning = ttr < t ? kC1Text : kI1Text;
  r.end_names[plag_an] = "an";
  r.end_names[plag_ab] = "ab";
  r.ln_a[plag_an] = safeln(1, x.an);
  r.ln_a[plag_ab] = safeln(1, x.ab);
  double rtlng_an = 0;
  double rtlng_ab = 0;
  if (ttr >= t) {
    rtlng_an = kWI1 * (1 - x.an) * (1 - x.an);
    rtlng_ab = kWI1 * x.an * x.an - kWOrder * xtr * xtr;
  } else {
    rtlng_an = kWC1 * (1 - x.an) * (1 - x.an) + kWOrder * (1 - xtr) * (1 - xtr);
    rtlng_ab = kWC1 * x.an * x.an;
  }
  r.gamma[plag_an] = std::exp(rtlng_an / conditions.rt);
  r.gamma[plag_ab] = std::exp(rtlng_ab / conditions.rt);
}

// ln γ of component 1 of a binary Margules solution at mole fraction x of it; W = H − T·S
// with the entropy parts divided by R.
double margules_ln_gamma(double x, double h1, double h2, double s1, double s2, double rt) {
  const double y = (1 - x) * (1 - x);
  return y * (h1 + 2 * x * (h2 - h1)) / rt - y * (s1 + 2 * x * (s2 - s1)) / kGasConstant;
}

void alkali_feldspar(const shared::FeldsparSite& x, const Conditions& conditions,
                     ModelResult& r) {
  r.model_text = kAlkaliText;
  r.end_names[alk_san] = "san";
  r.end_names[alk_ab] = "ab";
  r.ln_a[alk_san] = safeln(1, x.san);
  r.ln_a[alk_ab] = safeln(1, x.ab);
  r.gamma[alk_san] = std::exp(margules_ln_gamma(x.san, kH1, kH2, kS1, kS2, conditions.rt));
  r.gamma[alk_ab] = std::exp(margules_ln_gamma(x.ab, kH2, kH1, kS2, kS1, conditions.rt));
}
}  // namespace

ModelResult feldspar(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(shared::kFeldsparFormula);
  r.nend = 2;  // the names are those of the plagioclase or the alkali-feldspar branch
  const shared::FeldsparSite x = shared::feldspar_site(wt, r);
  if (x.san < kPotassicLimit)
    plagioclase(x, conditions, r);
  else
    alkali_feldspar(x, conditions, r);
  return r;
}

}  // namespace dovrel::set2
