// Test analyses built from a structural formula.
#pragma once

#include "formula/oxides.hpp"

namespace dovrel::testing {

// Oxide weights that normalise back to `formula` (cations per formula unit, oxide order) on
// the formula's own oxygen count. They need not total 100: models normalise them.
inline OxideVector analysis_of(const OxideVector& formula) {
  OxideVector wt{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = formula[i] / kOxides[i].cations * kOxides[i].molecular_weight;
  return wt;
}

}  // namespace dovrel::testing
