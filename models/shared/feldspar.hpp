// What the feldspar models of both sets share: the 8-oxygen formula, the one Ca-Na-K site
// and the structural-state temperature of plagioclase.
#pragma once

#include "models/model.hpp"

namespace dovrel::shared {

inline constexpr ModelDescription kFeldsparFormula{
    .ferric_text = "Ferric from:  all ferric",
    .oxygens = 8,
    .nsites = 1,
};

struct FeldsparSite {
  double an;   // Ca/(Ca + Na + K)
  double ab;   // Na/(Ca + Na + K)
  double san;  // K/(Ca + Na + K)
};

// Normalises wt into r on 8 oxygens (all iron arrives as Fe2O3) and returns the fractions of
// the single site.
FeldsparSite feldspar_site(const OxideVector& wt, ModelResult& r);

// Temperature (K) at or above which plagioclase of anorthite fraction x_an is disordered.
double plagioclase_transition(double x_an);

}  // namespace dovrel::shared
