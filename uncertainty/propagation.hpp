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

// Derivatives of a sample's outputs with respect to each oxide (0 for an oxide that is absent,
// for an end-member whose ln a does not vary, and where the change is noise).
struct ModelDerivatives {
  std::array<OxideVector, kMaxEndMembers> ln_activity{};  // d ln a / d wt
  std::array<OxideVector, kOxideCount> cations{};          // d cation / d wt
};

// `wt` and `own` are the sample's analysis and evaluation as the model left them (after any
// ferric rewrite). Each present oxide in turn is raised by 0.1 % of itself (at least 1e-5) on
// a fresh copy of wt and the model is evaluated again; an evaluation that cannot be made
// contributes no derivative.
ModelDerivatives model_derivatives(const ModelSet& set, Mineral mineral, const OxideVector& wt,
                                   const ModelResult& own, const Conditions& conditions,
                                   Console& console);

// The variances that the derivatives give with the oxide variances of wt.
Uncertainty propagated_uncertainty(const ModelDerivatives& derivatives, const OxideVector& wt,
                                   const ModelResult& own);

// model_derivatives, then propagated_uncertainty.
Uncertainty propagate_uncertainty(const ModelSet& set, Mineral mineral, const OxideVector& wt,
                                  const ModelResult& own, const Conditions& conditions,
                                  Console& console);

// The covariance of ln a of end-members i and j of one sample by the same derivatives and
// oxide variances as its variances (first order, the oxides independent).
double ln_activity_covariance(const ModelDerivatives& derivatives, const OxideVector& wt,
                              const ModelResult& own, std::size_t i, std::size_t j);

}  // namespace dovrel
