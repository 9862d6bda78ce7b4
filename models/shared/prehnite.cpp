// Prehnite: Fe3 and Al on one octahedral position, ideal mixing.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 11;
constexpr int kNsites = 1;
constexpr ModelDescription kDescription{
    .model_text = "Ideal one site Fe3-Al mixing",
    .ferric_text = "Ferric from:  Cation Sum = 7 for 11 oxygens. Max Ratio = 0.99",
    .oxygens = kOxygens,
    .nsites = kNsites,
    .end_names = {"pre", "fpre"},
};
constexpr double kCationSum = 7;
constexpr double kMaxFerricRatio = 0.99;
enum { pre, fpre };
}  // namespace

ModelResult prehnite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  // The Al fraction is what Fe3 leaves of the one position, whatever the Al analysed.
  r.ln_a[pre] = safeln(kNsites, 1 - r.cats[Fe3]);
  r.ln_a[fpre] = safeln(kNsites, r.cats[Fe3]);
  return r;
}

}  // namespace dovrel::shared
