// Selects and runs the model of a mineral, deciding in one place whether it met undefined
// arithmetic.
#pragma once

#include <optional>

#include "models/model.hpp"

namespace dovrel {

// Evaluates the model of `mineral` on wt (which the model's ferric estimate may rewrite).
// Returns nothing when the set has no model for the mineral, or when the evaluation met
// undefined arithmetic (0/0, a division by zero, the logarithm of a non-positive number, an
// overflow) or left a non-finite result. Texts are cut to 80 characters.
std::optional<ModelResult> evaluate_mineral(const ModelSet& set, Mineral mineral,
                                            OxideVector& wt, const Conditions& conditions,
                                            Console& console);

}  // namespace dovrel
