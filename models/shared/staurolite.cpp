// Staurolite counts and formula that both model sets use; the sets differ in texts, ferric
// iron and mixing.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 46;
}  // namespace

void staurolite_formula(const OxideVector& wt, ModelResult& r) {
  r.oxygens = kOxygens;
  r.nend = 2;
  r.nsites = 4;
  r.needs_h2o = true;
  r.end_names[0] = "mst";
  r.end_names[1] = "fst";
  oxnorm(wt, kOxygens, r);
}

}  // namespace dovrel::shared
