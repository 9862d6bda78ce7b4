// Average P–T with activities that follow P and T: the rounds of re-evaluation settle where the
// activities were computed, or are reported as not settled; and what the result carries.
#include "pt/average_pt.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "thermo/properties.hpp"

namespace dovrel::pt {
namespace {

const thermo::Dataset& dataset() { return thermo::dataset62(); }

constexpr double kKySillAt1Kbar = 649.74;  // K, the dataset's own check value

// Kyanite = sillimanite at 1 kbar with a(sill) = exp(−β·(T − T*)) of the temperature the
// activities are evaluated at (°C as the models take it).
AssemblageAt polymorphs(double beta, int* calls = nullptr) {
  return [=](double, double t_c) {
    if (calls != nullptr) ++*calls;
    const double a_sill = std::exp(-beta * (t_c + kCelsiusToKelvin - kKySillAt1Kbar));
    return assemble({}, {{"", "ky", 1, 0}, {"", "sill", a_sill, 0}}, {}, standard_states62(),
                    dataset());
  };
}

// ΔS of ky = sill near T*, kJ/K: how far a change of ln a(sill) moves T.
double delta_s() {
  const thermo::Properties ky = thermo::properties(*dataset().find("ky"), 1, kKySillAt1Kbar);
  const thermo::Properties sill = thermo::properties(*dataset().find("sill"), 1, kKySillAt1Kbar);
  return sill.s - ky.s;
}

TEST(AveragePt, RoundsSettleWhereTheActivitiesWereComputed) {
  // A result T moves by R·T·β/ΔS times the change in the evaluation T, here 0.5 against it.
  const double beta = 0.5 * delta_s() / (thermo::kR * kKySillAt1Kbar);
  int calls = 0;
  const PtResult r =
      average_pt(polymorphs(beta, &calls), true, {Mode::t_at_p, 1, 550}, dataset());
  ASSERT_EQ(r.fit.status, FitStatus::solved);
  EXPECT_TRUE(r.converged);
  EXPECT_GT(r.rounds, 3);
  EXPECT_EQ(calls, r.rounds);
  EXPECT_EQ(r.history.size(), static_cast<std::size_t>(r.rounds));
  // The fixed point is T* itself, where a(sill) = 1.
  EXPECT_NEAR(r.fit.t_k, kKySillAt1Kbar, 0.1);
  EXPECT_NEAR(r.history[r.history.size() - 2].t_c, r.t_c, 0.1);
  for (const std::string& note : r.notes) EXPECT_EQ(note.find("settle"), std::string::npos);
}

TEST(AveragePt, RoundsThatDoNotSettleAreSaid) {
  // Moved by the same amount against the change: a cycle that never settles.
  const double beta = delta_s() / (thermo::kR * kKySillAt1Kbar);
  const PtResult r = average_pt(polymorphs(beta), true, {Mode::t_at_p, 1, 550}, dataset());
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.rounds, kMaxRounds);
  EXPECT_TRUE(r.has_result());
  ASSERT_FALSE(r.notes.empty());
  EXPECT_NE(r.notes.back().find("did not settle in 15 rounds"), std::string::npos);
}

TEST(AveragePt, GivenActivitiesAreFittedOnce) {
  int calls = 0;
  const PtResult r = average_pt(polymorphs(1e-4, &calls), false, {Mode::t_at_p, 1, 550}, dataset());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.rounds, 1);
  EXPECT_TRUE(r.converged);
}

TEST(AveragePt, ReactionsAreWrittenOutAndCrossTheResult) {
  const PtResult r = average_pt(polymorphs(0), false, {Mode::t_at_p, 1, 550}, dataset());
  ASSERT_EQ(r.reactions.size(), 1u);
  EXPECT_EQ(r.reactions[0].text, "ky = sill");
  EXPECT_NEAR(r.reactions[0].residual, 0, 1e-6);
  ASSERT_TRUE(r.reactions[0].p_at_result_t.has_value());
  EXPECT_NEAR(*r.reactions[0].p_at_result_t, 1, 1e-6);
  ASSERT_TRUE(r.reactions[0].t_at_result_p.has_value());
  EXPECT_NEAR(*r.reactions[0].t_at_result_p, r.t_c, 1e-4);
  EXPECT_NEAR(r.t_c, kKySillAt1Kbar - kCelsiusToKelvin, 0.01);
}

}  // namespace
}  // namespace dovrel::pt
