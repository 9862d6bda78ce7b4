/*
 * Tests the carbonate models of sets 62 and 2 by the analysis they are given: which structure
 * model is chosen, the site and end-member counts, the activities and RT ln γ of each end member,
 * and the fixed texts and flags. Analyses are built from cations per 2 by carbonate_of, or by
 * exact_ca when a Ca threshold must be hit to the last bit. check runs one case through
 * evaluate_mineral for a model set. check_names_and_flags calls a model function directly for its
 * names and flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/model_checks.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::expect_end_members;
using testing::RecordingConsole;

// Every evaluation runs at these conditions, and its rt turns the expected RT ln γ in J into γ.
const Conditions kAt550 = Conditions::at(6, 823);

// A carbonate analysis from its cations per 2.
OxideVector carbonate_of(double ca, double mg, double fe2 = 0, double mn = 0, double fe3 = 0) {
  // Zero-initialised, so any cation not passed in is absent from the analysis.
  OxideVector formula{};
  formula[Ca] = ca;
  formula[Mg] = mg;
  formula[Fe2] = fe2;
  formula[Mn] = mn;
  formula[Fe3] = fe3;
  return analysis_of(formula);
}

// Ca and Mg with CaO moved by single rounding steps until the 2-cation normalisation gives
// exactly `ca`, so that a threshold on Ca is hit to the last bit.
OxideVector exact_ca(double ca, double mg) {
  OxideVector wt = carbonate_of(ca, mg);
  // At most 1000 steps, each moving CaO by one representable double, upward while the normalised
  // Ca is below the target and downward while it is above.
  for (int step = 0; step < 1000; ++step) {
    Formula f;
    catnorm(wt, 2, f);
    if (f.cats[Ca] == ca) return wt;
    wt[CaO] = std::nextafter(wt[CaO], f.cats[Ca] < ca ? 1000.0 : 0.0);
  }
  // Records the failure but still returns the last analysis, so the remaining cases run.
  ADD_FAILURE() << "no CaO gives Ca " << ca;
  return wt;
}

// Set 2 texts carry the interaction energies, so they differ from set 62 for the same structure.
constexpr std::string_view kDolomite62 = "dolomite structure, 2 site mixing";
constexpr std::string_view kCalcite62 = "disordered calcite structure, 1-site mixing";
constexpr std::string_view kDolomite2 = "dolomite structure, 2 site mixing.  WFeMg=3 (kJ) ";
constexpr std::string_view kCalcite2 =
    "disordered calcite structure, 1-site mixing.  WFeMg=4, WCaFe=18, WCaMg=22 (kJ)";

// ln_a and rt_ln_gamma have room for six end members; only the first nend are compared, and unused
// ones stay 0.
struct Case {
  const char* what;
  OxideVector wt;
  std::string_view model_text;
  int nsites, nend;
  std::array<double, 6> ln_a;
  std::array<double, 6> rt_ln_gamma;  // J
};

void check(const ModelSet& set, const Case& c) {
  SCOPED_TRACE(c.what);
  OxideVector wt = c.wt;
  RecordingConsole console;
  // wt is passed by reference, so the model could rewrite it.
  const auto r = evaluate_mineral(set, carb, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  // Equality with the input shows that no ferric estimate rewrote the analysis.
  EXPECT_EQ(wt, c.wt);  // no ferric estimate
  EXPECT_NEAR(r->cation_total, 2, 1e-12);
  EXPECT_EQ(r->model_text, c.model_text);
  EXPECT_EQ(r->nsites, c.nsites);
  // ASSERT rather than EXPECT, because expect_end_members reads c.nend entries and must not run on
  // a wrong count.
  ASSERT_EQ(r->nend, c.nend);
  expect_end_members(*r, c.nend, c.ln_a, c.rt_ln_gamma, kAt550.rt, 1e-12, 1e-8);
}

// Model set 62: dol, ank in the dolomite structure; cc, mag, sid, rhc in the calcite one.
const Case kCases62[] = {
    {"stoichiometric dolomite", carbonate_of(1, 1), kDolomite62, 2, 2, {0, -30}, {0, 4000}},
    // x(Fe,B) 0.3: 4000·0.3² and 4000·0.7².
    {"ankeritic dolomite", carbonate_of(1, 0.6, 0.3, 0.1), kDolomite62, 2, 2,
     {std::log(0.6), std::log(0.3)}, {360, 1960}},
    {"x(Ca,A) 0.61", carbonate_of(0.61, 1.39), kDolomite62, 2, 2, {std::log(0.61), -30}, {0, 4000}},
    {"leftover Ca 0.09", carbonate_of(1.09, 0.91), kDolomite62, 2, 2, {0, -30}, {0, 4000}},
    {"Fe3 on no site", carbonate_of(1, 0.9, 0, 0, 0.1), kDolomite62, 2, 2, {0, -30}, {0, 4000}},
    {"no Fe2, Mg or Mn", carbonate_of(1, 0, 0, 0, 1), kDolomite62, 2, 2, {-30, -30}, {0, 4000}},
    // Ca of exactly 1.1: the leftover 1.1 − 1 is not below 0.1. p = (0.55, 0.45, 0, 0);
    // sid (alpha 0.5) weighs each W by 2·0.5/(alpha_i + alpha_j).
    {"leftover Ca 0.1", exact_ca(1.1, 0.9), kCalcite62, 1, 4,
     {std::log(0.55), std::log(0.45), -30, -30}, {0.45 * 0.45 * 23000, 0.55 * 0.55 * 23000,
      -(0.55 * 0.45 * 11500 - 0.55 * 12000 - 0.45 * 4000 / 1.5),
      -(0.55 * 0.45 * 23000 - 0.55 * 15000 - 0.45 * 18000)}},
    // x(Ca,A) of exactly 0.6 is not above 0.6. p = (0.3, 0.7, 0, 0).
    {"x(Ca,A) 0.6", exact_ca(0.6, 1.4), kCalcite62, 1, 4, {std::log(0.3), std::log(0.7), -30, -30},
     {11270, 2070, -(0.21 * 11500 - 0.3 * 12000 - 0.7 * 4000 / 1.5), 12270}},
    {"pure calcite", carbonate_of(2, 0), kCalcite62, 1, 4, {0, -30, -30, -30},
     {0, 23000, 12000, 15000}},
};

// Model set 2, always mag, sid, cc, rho, dol, ank.
const Case kCases2[] = {
    {"stoichiometric dolomite", carbonate_of(1, 1), kDolomite2, 2, 6,
     {-30, -30, -30, -30, 0, -30}, {0, 0, 0, 0, 0, 3000}},
    {"ankeritic dolomite", carbonate_of(1, 0.6, 0.3, 0.1), kDolomite2, 2, 6,
     {-30, -30, -30, -30, std::log(0.6), std::log(0.3)}, {0, 0, 0, 0, 270, 1470}},
    {"pure calcite", carbonate_of(2, 0), kCalcite2, 1, 6, {-30, -30, 0, -30, -30, -30},
     {22000, 18000, 0, 0, 0, 0}},
    // xCa 0.25, xMg 0.54, xFe 0.2; xMn 0.01 lies below the floor e^−4.6.
    {"calcite structure", carbonate_of(0.5, 1.08, 0.4, 0.02), kCalcite2, 1, 6,
     {std::log(0.54), std::log(0.2), std::log(0.25), -30, -30, -30},
     {0.46 * 0.25 * 22000 - 0.25 * 0.2 * 18000 + 0.2 * 0.46 * 4000,
      -0.25 * 0.54 * 22000 + 0.8 * 0.25 * 18000 + 0.8 * 0.54 * 4000,
      0.75 * 0.54 * 22000 + 0.75 * 0.2 * 18000 - 0.2 * 0.54 * 4000, 0, 0, 0}},
    {"x(Ca,A) 0.6", exact_ca(0.6, 1.4), kCalcite2, 1, 6,
     {std::log(0.7), -30, std::log(0.3), -30, -30, -30},
     {0.3 * 0.3 * 22000, -0.3 * 0.7 * 22000 + 0.3 * 18000 + 0.7 * 4000, 0.7 * 0.7 * 22000, 0, 0,
      0}},
};

TEST(CarbonateSet62, Cases) {
  for (const Case& c : kCases62) check(set62_models(), c);
}

TEST(CarbonateSet2, Cases) {
  for (const Case& c : kCases2) check(set2_models(), c);
}

// Calls the model directly instead of through evaluate_mineral, so names and flags are checked on
// the raw ModelResult.
void check_names_and_flags(Model model, const OxideVector& analysed,
                           std::initializer_list<std::string_view> names) {
  OxideVector wt = analysed;
  RecordingConsole console;
  const ModelResult r = model(wt, {kAt550, console});
  // Guards the name loop below, which indexes end_names by the list's length.
  ASSERT_EQ(r.nend, static_cast<int>(names.size()));
  int k = 0;
  // k counts the listed names in order; end_names beyond them are not checked.
  for (const std::string_view name : names) EXPECT_EQ(r.end_names[k++], name);
  EXPECT_EQ(r.ferric_text, "Ferric from:  all ferrous");
  EXPECT_TRUE(r.warning.empty());
  // The expected oxygen count is 0.
  EXPECT_EQ(r.oxygens, 0);
  EXPECT_TRUE(r.needs_co2);
  EXPECT_FALSE(r.needs_h2o);
}

TEST(CarbonateSet62, NamesAndFlags) {
  // Set 62 names depend on the structure: dol and ank for the dolomite at Ca 1, Mg 1; four
  // calcite-structure members for pure calcite.
  check_names_and_flags(&set62::carbonate, carbonate_of(1, 1), {"dol", "ank"});
  check_names_and_flags(&set62::carbonate, carbonate_of(2, 0), {"cc", "mag", "sid", "rhc"});
}

TEST(CarbonateSet2, NamesAndFlags) {
  // Set 2 reports the same six names in both structures.
  for (const OxideVector& wt : {carbonate_of(1, 1), carbonate_of(2, 0)})
    check_names_and_flags(&set2::carbonate, wt, {"mag", "sid", "cc", "rho", "dol", "ank"});
}

}  // namespace
}  // namespace dovrel
