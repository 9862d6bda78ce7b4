// Prehnite: Fe3 and Al on one octahedral position, ideal mixing.
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr std::string_view kModelText = "Ideal one site Fe3-Al mixing";
constexpr std::string_view kFerricText =
    "Ferric from:  Cation Sum = 7 for 11 oxygens. Max Ratio = 0.99";
constexpr double kOxygens = 11;
constexpr double kCationSum = 7;
constexpr double kMaxFerricRatio = 0.99;
constexpr int kNsites = 1;
enum { pre, fpre };
}  // namespace

ModelResult prehnite(OxideVector& wt, const Conditions& /*conditions*/, Console& /*console*/) {
  ModelResult r;
  r.model_text = kModelText;
  r.ferric_text = kFerricText;
  r.oxygens = kOxygens;
  r.nend = 2;
  r.nsites = kNsites;
  r.end_names[pre] = "pre";
  r.end_names[fpre] = "fpre";
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
  r.gamma[pre] = r.gamma[fpre] = 1;

  // The Al fraction is what Fe3 leaves of the one position, whatever the Al analysed.
  r.ln_a[pre] = safeln(kNsites, 1 - r.cats[Fe3]);
  r.ln_a[fpre] = safeln(kNsites, r.cats[Fe3]);
  return r;
}

}  // namespace dovrel::shared
