/*
 * Estimates the variances of a mineral model's end-member activities and cations from the
 * analytical uncertainties of the oxide weight percents. model_derivatives raises each present
 * oxide on a copy of the analysis, evaluates the mineral again and takes forward differences
 * against `own`, the evaluation of the unchanged analysis. propagated_uncertainty and
 * ln_activity_covariance then weight squared or paired derivatives by oxide_variances, summing
 * over present oxides only and with no cross terms between oxides. The derivatives are only
 * meaningful when `own` comes from the same `wt`, set and conditions.
 */
#include "uncertainty/propagation.hpp"

#include <cmath>

#include "models/dispatcher.hpp"

namespace dovrel {

namespace {

constexpr double kPresent = 1e-6;      // an oxide or cation above this is present
constexpr double kVaries = 1e-8;       // an end-member whose |ln a| exceeds this varies

// The derivative of one output, or 0 where the change is below a part in a million of the
// output (or of 1e-9 for outputs near 0): that is noise.
double derivative(double perturbed, double unperturbed, double step) {
  const double change = perturbed - unperturbed;
  // Example: an unperturbed 2.0 changed by 1e-7 stays under 1e-6·2.0 = 2e-6, so the derivative is
  // 0; outputs smaller than 1e-9 are judged against 1e-9.
  const double ref = std::abs(unperturbed) > 1e-9 ? std::abs(unperturbed) : 1e-9;
  return std::abs(change) >= 1e-6 * ref ? change / step : 0;
}

}  // namespace

OxideVector oxide_variances(const OxideVector& wt, double ferric_ratio) {
  OxideVector var{};
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    // Example: 50 wt% gives sd = 0.75 + 0.05 = 0.8, variance 0.64; an absent oxide still gets
    // 0.05².
    const double sd = 0.015 * wt[i] + 0.05;
    var[i] = sd * sd;
  }
  // Below a ferric ratio of 0.5 the spread is 25 % of Fe2O3, otherwise of FeO; Fe2O3 = 2.0 gives
  // sd 0.5. It replaces the loop's values for both oxides.
  const double iron_sd = 0.25 * (ferric_ratio < 0.5 ? wt[Fe2O3] : wt[FeO]);
  var[Fe2O3] = var[FeO] = iron_sd * iron_sd;
  return var;
}

ModelDerivatives model_derivatives(const ModelSet& set, Mineral mineral, const OxideVector& wt,
                                   const ModelResult& own, const Conditions& conditions,
                                   Console& console) {
  const auto nend = static_cast<std::size_t>(own.nend);
  std::array<bool, kMaxEndMembers> varies{};
  // Decided once from `own`, so the same end-members get derivatives for every oxide; the rest
  // keep 0 throughout.
  for (std::size_t e = 0; e < nend; ++e) varies[e] = std::abs(own.ln_a[e]) > kVaries;

  // Derivatives with respect to each oxide: of ln a (then of a) and of the cations.
  ModelDerivatives d;
  for (std::size_t k = 0; k < kOxideCount; ++k) {
    // The negated test also skips a NaN weight.
    if (!(wt[k] > kPresent)) continue;
    // Example: 40 wt% is raised by 0.04; a tiny but present oxide gets at least 1e-5.
    const double step = std::abs(wt[k]) > 1e-5 ? 0.001 * wt[k] : 1e-5;
    OxideVector perturbed_wt = wt;
    perturbed_wt[k] += step;
    const auto perturbed = evaluate_mineral(set, mineral, perturbed_wt, conditions, console);
    // A failed evaluation leaves this oxide's column 0 for every output, as if it had no effect.
    if (!perturbed) continue;
    for (std::size_t e = 0; e < nend; ++e)
      if (varies[e]) d.ln_activity[e][k] = derivative(perturbed->ln_a[e], own.ln_a[e], step);
    for (std::size_t c = 0; c < kOxideCount; ++c)
      if (own.cats[c] > kPresent)
        d.cations[c][k] = derivative(perturbed->cats[c], own.cats[c], step);
  }
  return d;
}

Uncertainty propagated_uncertainty(const ModelDerivatives& d, const OxideVector& wt,
                                   const ModelResult& own) {
  const auto nend = static_cast<std::size_t>(own.nend);
  const OxideVector oxide_var = oxide_variances(wt, own.ferric_ratio);
  // Only present oxides enter, matching the ones model_derivatives perturbed.
  auto variance = [&](const OxideVector& gradient) {
    double sum = 0;
    for (std::size_t k = 0; k < kOxideCount; ++k)
      if (wt[k] > kPresent) sum += gradient[k] * gradient[k] * oxide_var[k];
    return sum;
  };

  Uncertainty u;
  for (std::size_t e = 0; e < nend; ++e) {
    // An ln a at or below kNoActivity gives a = 0, so its variance is 0 whatever its derivatives
    // are.
    const double a = own.ln_a[e] > kNoActivity ? std::exp(own.ln_a[e]) : 0;
    u.activity[e] = a;
    // d a = a · d ln a
    OxideVector gradient = d.ln_activity[e];
    // Chain rule: d a/d wt = a·d ln a/d wt, turning the stored ln a derivatives into derivatives
    // of a.
    for (double& g : gradient) g *= a;
    u.activity_var[e] = variance(gradient);
  }
  for (std::size_t c = 0; c < kOxideCount; ++c) u.cation_var[c] = variance(d.cations[c]);
  return u;
}

Uncertainty propagate_uncertainty(const ModelSet& set, Mineral mineral, const OxideVector& wt,
                                  const ModelResult& own, const Conditions& conditions,
                                  Console& console) {
  return propagated_uncertainty(model_derivatives(set, mineral, wt, own, conditions, console),
                                wt, own);
}

double ln_activity_covariance(const ModelDerivatives& d, const OxideVector& wt,
                              const ModelResult& own, std::size_t i, std::size_t j) {
  const OxideVector oxide_var = oxide_variances(wt, own.ferric_ratio);
  double sum = 0;
  // With i == j this is the variance of ln a, not of a as in propagated_uncertainty.
  for (std::size_t k = 0; k < kOxideCount; ++k)
    if (wt[k] > kPresent) sum += d.ln_activity[i][k] * d.ln_activity[j][k] * oxide_var[k];
  return sum;
}

}  // namespace dovrel
