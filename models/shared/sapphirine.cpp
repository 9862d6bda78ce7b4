// Sapphirine formula, both sets: 20 oxygens and the ferric estimate to 14 cations.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr std::string_view kFerricText =
    "Ferric from:  Cation Sum = 14 for 20 oxygens. Max Ratio = 0.7";
constexpr double kOxygens = 20;
constexpr double kCationSum = 14;
constexpr double kMaxFerricRatio = 0.7;
}  // namespace

void sapphirine_formula(OxideVector& wt, ModelResult& r) {
  r.ferric_text = kFerricText;
  r.oxygens = kOxygens;
  r.nsites = 4;
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

}  // namespace dovrel::shared
