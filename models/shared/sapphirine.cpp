// Sapphirine formula, both sets: 20 oxygens and the ferric estimate to 14 cations.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kSapphirineFormula.oxygens;
constexpr double kCationSum = 14;
constexpr double kMaxFerricRatio = 0.7;
}  // namespace

void sapphirine_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

}  // namespace dovrel::shared
