// The shared orthopyroxene model. Model set 62 warns of Si above 2 per formula unit.
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr bool kWarnHighSi = true;
}  // namespace

ModelResult orthopyroxene(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  return shared::orthopyroxene(wt, conditions, kWarnHighSi);
}

}  // namespace dovrel::set62
