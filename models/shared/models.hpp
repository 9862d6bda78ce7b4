// Mineral models that both model sets use unchanged.
#pragma once

#include "models/model.hpp"

namespace dovrel::shared {

ModelResult olivine(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult epidote(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult stilpnomelane(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult pumpellyite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult prehnite(OxideVector& wt, const Conditions& conditions, Console& console);

}  // namespace dovrel::shared
