// What the feldspar models of both sets share: the 8-oxygen formula, the one Ca-Na-K site
// and the structural-state temperature of plagioclase.
#pragma once

#include "models/model.hpp"

namespace dovrel::shared {

struct FeldsparSite {
  double an;   // Ca/(Ca + Na + K)
  double ab;   // Na/(Ca + Na + K)
  double san;  // K/(Ca + Na + K)
};

// Sets the ferric note (all iron arrives as Fe2O3), the 8-oxygen basis and the single site,
// normalises wt into r and returns the site fractions.
FeldsparSite feldspar_site(const OxideVector& wt, ModelResult& r);

// Temperature (K) at or above which plagioclase of anorthite fraction x_an is disordered.
double plagioclase_transition(double x_an);

}  // namespace dovrel::shared
