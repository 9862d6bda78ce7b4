// The mineral models of model set 2 that differ from the other set.
#pragma once

#include "models/model.hpp"

namespace dovrel::set2 {

// One declaration per model of this set, added as each model is built.

}  // namespace dovrel::set2
