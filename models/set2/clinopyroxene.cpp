// The shared clinopyroxene model. Model set 2 gives no warning of high Si.
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr bool kWarnHighSi = false;
}  // namespace

ModelResult clinopyroxene(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  return shared::clinopyroxene(wt, conditions, kWarnHighSi);
}

}  // namespace dovrel::set2
