// The mineral models of model set 62 that differ from the other set.
#pragma once

#include "models/model.hpp"

namespace dovrel::set62 {

// One declaration per model of this set, added as each model is built.

}  // namespace dovrel::set62
