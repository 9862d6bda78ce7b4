// Scapolite: ideal Ca-Na-K site on 16 cations, meionite and mizzonite.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr ModelDescription kDescription{
    .model_text = "ideal-Al/Si ordered model",
    .ferric_text = "Ferric from:  all ferrous",
    .oxygens = 0,  // normalised to cations, not oxygens
    .nsites = 4,
    .end_names = {"me ", "miz"},
    .needs_co2 = true,
};
constexpr double kCationSum = 16;
constexpr double kMizzonite = 9.48;  // the fixed constant, not 1/(0.75^3 * 0.25)
enum { me, miz };
}  // namespace

ModelResult scapolite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  catnorm(wt, kCationSum, r);

  // K shares the site but has no end-member of its own.
  const double site = r.cats[Ca] + r.cats[Na] + r.cats[K];
  const double x_ca = r.cats[Ca] / site;
  const double x_na = r.cats[Na] / site;
  r.ln_a[me] = safeln(4, x_ca * x_ca * x_ca * x_ca);
  r.ln_a[miz] = safeln(4, kMizzonite * x_ca * x_ca * x_ca * x_na);
  return r;
}

}  // namespace dovrel::shared
