#include <gtest/gtest.h>

#include <cmath>

#include "models/dispatcher.hpp"
#include "support/fake_models.hpp"
#include "support/recording_console.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {
namespace {

using testing::fake_models;
using testing::RecordingConsole;

double sq(double x) { return x * x; }

TEST(OxideVariances, RelativePlusAbsolute) {
  OxideVector wt{};
  wt[SiO2] = 50;
  const OxideVector var = oxide_variances(wt, 0);
  EXPECT_DOUBLE_EQ(var[SiO2], sq(0.015 * 50 + 0.05));
  EXPECT_DOUBLE_EQ(var[MgO], sq(0.05));  // absent: 0.0025, though never counted
}

TEST(OxideVariances, IronTakesTheUncertaintyOfTheEstimatedOxide) {
  OxideVector wt{};
  wt[Fe2O3] = 2;
  wt[FeO] = 12;
  // Ratio below 0.5 (or no estimate): a quarter of Fe2O3 for both; FeO without any Fe2O3
  // then adds nothing.
  const OxideVector low = oxide_variances(wt, 0.2);
  EXPECT_DOUBLE_EQ(low[Fe2O3], sq(0.5));
  EXPECT_DOUBLE_EQ(low[FeO], sq(0.5));
  const OxideVector high = oxide_variances(wt, 0.6);
  EXPECT_DOUBLE_EQ(high[Fe2O3], sq(3));
  EXPECT_DOUBLE_EQ(high[FeO], sq(3));
}

// The linear model: cats = 2·wt and ln a = MgO/100 − 1, so every derivative is known.
TEST(PropagateUncertainty, LinearModelGivesTheFirstOrderVariances) {
  OxideVector wt{};
  wt[SiO2] = 40;
  wt[MgO] = 50;
  wt[CaO] = 5e-7;  // not present: never perturbed, never counted
  RecordingConsole console;
  const Conditions at = Conditions::at(6, 823);
  const auto own = evaluate_mineral(fake_models(), ol, wt, at, console);
  ASSERT_TRUE(own);
  const Uncertainty u = propagate_uncertainty(fake_models(), ol, wt, *own, at, console);

  const double a = std::exp(-0.5);
  EXPECT_DOUBLE_EQ(u.activity[0], a);
  EXPECT_NEAR(u.activity_var[0], sq(a * 0.01) * sq(0.015 * 50 + 0.05), 1e-6 * sq(a * 0.01));
  EXPECT_NEAR(u.cation_var[SiO2], 4 * sq(0.015 * 40 + 0.05), 1e-9);
  EXPECT_NEAR(u.cation_var[MgO], 4 * sq(0.015 * 50 + 0.05), 1e-9);
  EXPECT_EQ(u.cation_var[CaO], 0);
  EXPECT_EQ(u.cation_var[Al2O3], 0);
}

TEST(PropagateUncertainty, ATinyOxideIsPerturbedByTheFloorStep) {
  OxideVector wt{};
  wt[SiO2] = 40;
  wt[MgO] = 5e-6;  // present; its step is 1e-5
  RecordingConsole console;
  const auto own = evaluate_mineral(fake_models(), ol, wt, Conditions{}, console);
  ASSERT_TRUE(own);
  const Uncertainty u = propagate_uncertainty(fake_models(), ol, wt, *own, Conditions{}, console);
  EXPECT_NEAR(u.cation_var[MgO], 4 * sq(0.015 * 5e-6 + 0.05), 1e-9);
}

TEST(PropagateUncertainty, AnActivityOfOneOrZeroHasNoPropagatedVariance) {
  OxideVector wt{};
  wt[SiO2] = 40;
  wt[MgO] = 100;  // ln a = 0: the end-member does not vary
  RecordingConsole console;
  const auto one = evaluate_mineral(fake_models(), ol, wt, Conditions{}, console);
  ASSERT_TRUE(one);
  Uncertainty u = propagate_uncertainty(fake_models(), ol, wt, *one, Conditions{}, console);
  EXPECT_EQ(u.activity[0], 1);
  EXPECT_EQ(u.activity_var[0], 0);

  ModelResult floor = *one;
  floor.ln_a[0] = -20;  // at or below −20 the activity is 0
  u = propagate_uncertainty(fake_models(), ol, wt, floor, Conditions{}, console);
  EXPECT_EQ(u.activity[0], 0);
  EXPECT_EQ(u.activity_var[0], 0);
}

}  // namespace
}  // namespace dovrel
