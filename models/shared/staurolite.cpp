// Staurolite formula that both model sets use; the sets differ in texts, ferric
// iron and mixing.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kStauroliteFormula.oxygens;
}  // namespace

void staurolite_formula(const OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
}

}  // namespace dovrel::shared
