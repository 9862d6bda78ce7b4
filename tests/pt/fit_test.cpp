// The fit of average P–T with given activities: the dataset's kyanite = sillimanite, an
// assemblage built to hold at a chosen P–T, reaction bases, the diagnostics and the hard cases.
#include "pt/fit.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <Eigen/Core>

#include "pt/average_pt.hpp"
#include "support/holding_activities.hpp"
#include "thermo/properties.hpp"

namespace dovrel::pt {
namespace {

const thermo::Dataset& dataset() { return thermo::dataset62(); }

// One given activity for an end-member, without a model evaluation behind it.
struct Given {
  std::string name;
  double activity;
  double sd;  // of the activity; 0 for a pure phase
};

Assemblage given_assemblage(const std::vector<Given>& given) {
  std::vector<GivenActivity> activities;
  // A positive sd places the end-member in a phase named "phase". An sd of 0 gives the empty phase
  // name that marks a pure end-member, as quartz is given elsewhere.
  for (const Given& g : given)
    activities.push_back({g.sd > 0 ? "phase" : "", g.name, g.activity, g.sd});
  return assemble({}, activities, {}, standard_states62(), dataset());
}

// The reactions come from the assemblage itself. p and t_k are start values for the unknowns of
// the mode and fixed values for what it leaves given.
FitResult fit_given(const std::vector<Given>& given, Mode mode, double p, double t_k) {
  const Assemblage a = given_assemblage(given);
  return fit(a, reaction_system(a, dataset()), dataset(), mode, p, t_k);
}

// Takes the activities at which the targets hold at p and t_k, and gives each an sd of a tenth of
// its activity, for example 0.05 for 0.5.
std::vector<Given> holding_at(const std::vector<std::pair<std::string, double>>& targets,
                              double p, double t_k) {
  std::vector<Given> given;
  for (const auto& [name, activity] : testing::holding_at(targets, p, t_k))
    given.push_back({name, activity, 0.1 * activity});
  return given;
}

const auto& kPelite = testing::kPeliteTargets;

TEST(Fit, KyaniteSillimaniteAtOneKilobar) {
  // The dataset's own check: 649.74 ± 6.22 K.
  const FitResult f =
      fit_given({{"ky", 1, 0}, {"sill", 1, 0}}, Mode::t_at_p, 1, 800);
  ASSERT_EQ(f.status, FitStatus::solved);
  EXPECT_NEAR(f.t_k, 649.74, 0.01);
  EXPECT_NEAR(*f.sd_t, 6.22, 0.01);
  EXPECT_EQ(f.p_kbar, 1);
  EXPECT_EQ(f.dof, 0);
  EXPECT_FALSE(f.sigfit.has_value());
}

TEST(Fit, AnAssemblageBuiltToHoldComesBackWhereItHolds) {
  struct Case {
    double p, t_c;
  };
  for (const Case c : {Case{6, 550}, Case{9.5, 640}, Case{3, 480}}) {
    const double t_k = c.t_c + kCelsiusToKelvin;
    const std::vector<Given> given = holding_at(kPelite, c.p, t_k);
    for (const Mode mode : {Mode::pt, Mode::p_at_t, Mode::t_at_p}) {
      // Started away from the answer in the unknowns, at it in what is given.
      const double p0 = mode == Mode::t_at_p ? c.p : 5;
      const double t0 = mode == Mode::p_at_t ? t_k : 800;
      const FitResult f = fit_given(given, mode, p0, t0);
      ASSERT_EQ(f.status, FitStatus::solved) << c.p << " " << c.t_c;
      EXPECT_NEAR(f.p_kbar, c.p, 1e-6);
      EXPECT_NEAR(f.t_k, t_k, 1e-4);
      // An assemblage that holds exactly fits with zero misfit, so sigfit and every e_star are
      // zero to rounding.
      EXPECT_NEAR(*f.sigfit, 0, 1e-6);
      EXPECT_GT(f.dof, 0);
      EXPECT_NEAR(f.e_star.cwiseAbs().maxCoeff(), 0, 1e-6);
      // The hats sum to the number of unknowns.
      EXPECT_NEAR(f.hat.sum(), mode == Mode::pt ? 2 : 1, 1e-9);
    }
  }
}

// Replacing rows r0, r1, r2 by r0+r1, r1+r2 and 2·r2 is an invertible change, so it spans the same
// reactions. P, T, their sds and correlation, chi2 and the per-reaction diagnostics must not
// depend on it.
TEST(Fit, AnyReactionBasisGivesTheSameResult) {
  std::vector<Given> given = holding_at(kPelite, 7, 900);
  given[0].activity *= 1.3;  // a misfit, so that χ² and the diagnostics are not all 0
  given[4].activity *= 0.8;
  const Assemblage a = given_assemblage(given);
  const ReactionSystem system = reaction_system(a, dataset());
  ReactionSystem other = system;
  // Each reaction plus the next, the last one doubled: another basis of the same reactions.
  const Eigen::Index k = system.n.rows();
  // At least three rows, so that the sums of neighbours and the doubled last row are all
  // exercised.
  ASSERT_GE(k, 3);
  for (Eigen::Index j = 0; j + 1 < k; ++j) other.n.row(j) = system.n.row(j) + system.n.row(j + 1);
  other.n.row(k - 1) = 2 * system.n.row(k - 1);
  const FitResult f1 = fit(a, system, dataset(), Mode::pt, 6, 823);
  const FitResult f2 = fit(a, other, dataset(), Mode::pt, 6, 823);
  ASSERT_EQ(f1.status, FitStatus::solved);
  ASSERT_EQ(f2.status, FitStatus::solved);
  EXPECT_NEAR(f1.p_kbar, f2.p_kbar, 1e-7);
  EXPECT_NEAR(f1.t_k, f2.t_k, 1e-5);
  EXPECT_NEAR(*f1.sd_p, *f2.sd_p, 1e-9);
  EXPECT_NEAR(*f1.sd_t, *f2.sd_t, 1e-7);
  EXPECT_NEAR(*f1.cor, *f2.cor, 1e-9);
  EXPECT_NEAR(f1.chi2, f2.chi2, 1e-8);
  // Without the added misfit both chi2 values would be zero and agree trivially.
  EXPECT_GT(f1.chi2, 0.1);
  for (Eigen::Index i = 0; i < f1.e_star.size(); ++i) {
    EXPECT_NEAR(f1.e_star(i), f2.e_star(i), 1e-8);
    EXPECT_NEAR(f1.hat(i), f2.hat(i), 1e-8);
  }
}

// sigfit_limit(n) is the square root of the 95% chi-squared quantile over n. For one degree of
// freedom this is √3.841459 ≈ 1.96.
TEST(Fit, SigfitLimitIsTheChiSquaredQuantile) {
  // χ²(0.95) for 1, 2, 5 and 10 degrees of freedom: 3.8415, 5.9915, 11.0705, 18.3070.
  EXPECT_NEAR(sigfit_limit(1), std::sqrt(3.841459), 1e-6);
  EXPECT_NEAR(sigfit_limit(2), std::sqrt(5.991465 / 2), 1e-6);
  EXPECT_NEAR(sigfit_limit(5), std::sqrt(11.070498 / 5), 1e-6);
  EXPECT_NEAR(sigfit_limit(10), std::sqrt(18.307038 / 10), 1e-6);
}

// Each hard case comes back as a FitStatus with a note from status_note instead of throwing. None
// carries a sigfit, not even the solved case without spare reactions.
TEST(Fit, HardCasesAreResults) {
  struct Case {
    const char* what;
    std::vector<Given> given;
    Mode mode;
    FitStatus status;
    const char* note;
  };
  // q and py alone balance no reaction, and ky = sill gives one reaction for two unknowns. The
  // five holding phases give as many reactions as unknowns, so the fit is solved with zero degrees
  // of freedom. a(sill) = 1e-4 moves ky = sill beyond the search limits.
  const Case cases[] = {
      {"no reaction", {{"q", 1, 0}, {"py", 0.5, 0.05}}, Mode::pt, FitStatus::no_reaction,
       "carries no P-T information"},
      {"one reaction for two unknowns", {{"ky", 1, 0}, {"sill", 1, 0}}, Mode::pt,
       FitStatus::too_few_reactions, "fewer reactions (1) than unknowns (2)"},
      {"no reaction to spare",
       holding_at({{"ky", 1}, {"sill", 1}, {"gr", 0.2}, {"an", 0.5}, {"q", 1}}, 6, 900),
       Mode::pt, FitStatus::solved, "degrees of freedom 0"},
      {"far outside", {{"ky", 1, 0}, {"sill", 1e-4, 1e-5}}, Mode::t_at_p,
       FitStatus::outside_limits, "no solution was found inside"},
  };
  for (const Case& c : cases) {
    // Every case starts at P 1 and T 823 K, whichever mode it uses.
    const FitResult f = fit_given(c.given, c.mode, 1, 823);
    EXPECT_EQ(f.status, c.status) << c.what;
    EXPECT_NE(status_note(f).find(c.note), std::string::npos) << c.what << ": " << status_note(f);
    EXPECT_FALSE(f.sigfit.has_value()) << c.what;
  }
}

}  // namespace
}  // namespace dovrel::pt
