// Chloritoid formula that both model sets use; the sets differ in the M2
// fractions and the activity coefficients.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kChloritoidDescription.oxygens;
constexpr double kCationSum = 4;
constexpr double kMaxFerricRatio = 0.2;
}  // namespace

void chloritoid_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

}  // namespace dovrel::shared
