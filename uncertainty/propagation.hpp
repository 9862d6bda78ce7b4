// Standard deviations of cations and activities from fixed analytical uncertainties of the
// oxides, by forward finite differences through the whole model and first-order propagation
// without covariances.
#pragma once

#include <array>

#include "models/model.hpp"

namespace dovrel {

struct Uncertainty {
  std::array<double, kMaxEndMembers> activity{};      // ideal activity a = exp(ln a), 0 at or below ln a = −20
  std::array<double, kMaxEndMembers> activity_var{};  // variance of a
  OxideVector cation_var{};                           // variance of each cation
};

// Variances of the oxide weight percents: 1.5 % relative plus 0.05 wt% absolute; both iron
// oxides take the uncertainty of the estimated one, 25 % of it.
OxideVector oxide_variances(const OxideVector& wt, double ferric_ratio);

// `wt` and `own` are the sample's analysis and evaluation as the model left them (after any
// ferric rewrite). Each present oxide in turn is raised by 0.1 % of itself (at least 1e-5) on
// a fresh copy of wt and the model is evaluated again; an evaluation that cannot be made
// contributes no derivative.
Uncertainty propagate_uncertainty(const ModelSet& set, Mineral mineral, const OxideVector& wt,
                                  const ModelResult& own, const Conditions& conditions,
                                  Console& console);

}  // namespace dovrel
