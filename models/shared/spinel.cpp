// Spinel formula shared by both model sets: three cations on four oxygens, ferric iron by
// charge balance.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kSpinelFormula.oxygens;
constexpr double kCationSum = 3;
constexpr double kMaxFerricRatio = 0.9;
}  // namespace

void spinel_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

}  // namespace dovrel::shared
