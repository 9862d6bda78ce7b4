#include <gtest/gtest.h>

#include <cmath>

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

const Conditions kAt550 = Conditions::at(6, 823);

// Formulas in oxide order: Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
// K Mg2 Al5 Si10 O30: x(Si,T) 0, x(Al,T) 1, x(Al,C) 1, x(Mg,B) 1, x(K,A) 1.
const OxideVector kOsma = analysis_of({10, 0, 5, 0, 0, 0, 0, 2, 0, 0, 1});
// K Mg3 Al3 Si11 O30: x(Si,T) = x(Al,T) = 1/2, x(Al,C) 2/3, x(Mg,C) 1/3.
const OxideVector kOsmm = analysis_of({11, 0, 3, 0, 0, 0, 0, 3, 0, 0, 1});
// 30 oxygens, 18 cations: xFe 1/4, x(K,A) 0.8, x(Si,T) 0, x(Al,C) 1, x(Mg,C) 0.
const OxideVector kFeNa = analysis_of({10, 0, 5, 0, 0, 0.5, 0, 1.5, 0, 0.2, 0.8});
// 30.3 oxygens, 18.2·30/30.3 cations: factor 18/that = 545.4/546 (above the 0.4 limit), so
// every cation becomes 90/91 of its formula value, Fe3 = 60·0.6/546 = 6/91 and
// Fe2 = 36/91 − 6/91 = 30/91: xFe 1/7, Si 936/91, Al 396/91, ratio 1/6.
// x(Si,T) 1/7, x(Al,T) 6/7, x(Al,C) (396/91 − 12/7)/3 = 80/91, x(Mg,C) (11/91)·(6/7).
const OxideVector kEstimated = analysis_of({10.4, 0, 4.4, 0, 0, 0.4, 0, 2, 0, 0, 1});
// Si 9.8 on 30 oxygens, Al + Si below 15: x(Si,T) −0.1, x(Al,T) 1.1, x(Al,C) 2.9/3.
const OxideVector kLowSi = analysis_of({9.8, 0, 5.1, 0, 0, 0, 0, 2.25, 0, 0, 1});

struct Case {
  const char* what;
  OxideVector wt;
  double fe3, ferric_ratio;
  std::array<double, 3> ln_a;
  std::array<double, 3> rt_ln_gamma;  // J; model set 2 is ideal
};

void check(const ModelSet& set, const Case& c) {
  SCOPED_TRACE(c.what);
  OxideVector wt = c.wt;
  RecordingConsole console;
  const auto r = evaluate_mineral(set, osm, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-12);
  EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
  if (c.ferric_ratio > 0) {
    EXPECT_NEAR(wt[Fe2O3], c.ferric_ratio * c.wt[FeO] * kFeOToFe2O3, 1e-12);
    EXPECT_NEAR(wt[FeO], (1 - c.ferric_ratio) * c.wt[FeO], 1e-12);
    EXPECT_NEAR(r->cation_total, 18, 1e-12);
  }
  ASSERT_EQ(r->nend, 3);
  expect_end_members(*r, 3, c.ln_a, c.rt_ln_gamma, kAt550.rt, 1e-12, 1e-8);
}

// osma = x(Mg,B)² x(K,A) x(Al,C) x(Al,T)², osmm = 4 x(K,A) x(Mg,B)² x(Mg,C) x(Al,T) x(Si,T),
// osfa = x(Fe2,B)² x(K,A) x(Al,C) x(Al,T)². p = (1 − Fe3 − xFe − 2 x(Si,T),
// 2 x(Si,T) − xFe, xFe), normalised by the formalism.
const Case kCases62[] = {
    {"K Mg2 Al5 Si10 O30", kOsma, 0, 0, {0, -30, -30}, {0, 10000, 4000}},
    // p = (0, 1, 0).
    {"K Mg3 Al3 Si11 O30", kOsmm, 0, 0, {std::log(2.0 / 3 / 4), std::log(4.0 / 3 / 4), -30},
     {10000, 0, 14000}},
    // p = (3/4, −1/4, 1/4), φ = (1, −1/3, 1/3).
    {"Fe and Na", kFeNa, 0, 0, {std::log(0.5625 * 0.8), -30, std::log(0.0625 * 0.8)},
     {14000.0 / 9, 164000.0 / 9, 26000.0 / 9}},
    // p = (46, 13, 13)/91, φ = (46, 13, 13)/72.
    {"ferric estimate", kEstimated, 6.0 / 91, 1.0 / 6,
     {std::log(36.0 / 49 * 80 / 91 * 36 / 49),
      std::log(4 * 36.0 / 49 * 11 / 91 * 6 / 7 * 6 / 7 / 7),
      std::log(1.0 / 49 * 80 / 91 * 36 / 49)},
     {147875.0 / 324, 2217875.0 / 324, 975875.0 / 324}},
    // x(Mg,C) 0.1/3 with x(Si,T) −0.1: osmm negative. p = (1.2, −0.2, 0).
    {"Si below 10", kLowSi, 0, 0, {std::log(2.9 / 3 * 1.21), -30, -30}, {400, 14400, 4400}},
};

TEST(OsumiliteSet62, Cases) {
  for (const Case& c : kCases62) check(set62_models(), c);
}

// osm1 = x(Mg,B)² x(K,A) x(Al,C)³ x(Al,T)², osm2 = 27 x(K,A) x(Mg,B)² x(Mg,C) x(Al,C)² x(Si,T)
// x(Al,T), fosm = x(Fe2,B)² x(K,A) x(Al,C)³ x(Al,T)².
const Case kCases2[] = {
    {"K Mg2 Al5 Si10 O30", kOsma, 0, 0, {0, -30, -30}, {0, 0, 0}},
    {"K Mg3 Al3 Si11 O30", kOsmm, 0, 0, {std::log(8.0 / 27 / 4), 0, -30}, {0, 0, 0}},
    {"Fe and Na", kFeNa, 0, 0, {std::log(0.5625 * 0.8), -30, std::log(0.0625 * 0.8)}, {0, 0, 0}},
    {"ferric estimate", kEstimated, 6.0 / 91, 1.0 / 6,
     {std::log(36.0 / 49 * std::pow(80.0 / 91, 3) * 36 / 49),
      std::log(27 * 36.0 / 49 * 11 / 91 * 6 / 7 * std::pow(80.0 / 91, 2) / 7 * 6 / 7),
      std::log(1.0 / 49 * std::pow(80.0 / 91, 3) * 36 / 49)},
     {0, 0, 0}},
    {"Si below 10", kLowSi, 0, 0, {std::log(std::pow(2.9 / 3, 3) * 1.21), -30, -30}, {0, 0, 0}},
};

TEST(OsumiliteSet2, Cases) {
  for (const Case& c : kCases2) check(set2_models(), c);
}

// A cation total of 18 (here to the last bit) starts no estimate; a little more does.
TEST(OsumiliteSet62, EstimateOnlyAboveEighteenCations) {
  OxideVector wt = analysis_of({10, 0, 5, 0, 0, 0.5, 0, 1.5, 0, 0, 1});
  RecordingConsole console;
  OxideVector at18 = wt;
  const ModelResult r = set62::osumilite(at18, {kAt550, console});
  ASSERT_EQ(r.cation_total, 18);
  EXPECT_EQ(r.ferric_ratio, 0);
  EXPECT_EQ(at18, wt);

  wt[FeO] *= 1.01;
  const ModelResult above = set62::osumilite(wt, {kAt550, console});
  EXPECT_GT(above.ferric_ratio, 0);
  EXPECT_GT(wt[Fe2O3], 0);
}

// Neither Na nor K: x(K,A) is 0/0 and the sample is skipped.
TEST(OsumiliteSet62, NoAlkalisIsSkipped) {
  OxideVector wt = analysis_of({10, 0, 5, 0, 0, 0, 0, 2, 0.5, 0, 0});
  RecordingConsole console;
  EXPECT_FALSE(evaluate_mineral(set62_models(), osm, wt, kAt550, console).has_value());
  EXPECT_FALSE(evaluate_mineral(set2_models(), osm, wt, kAt550, console).has_value());
}

// Neither FeO nor MgO: the iron share is taken as 0 and the sample is evaluated.
TEST(OsumiliteSet2, NoFeOrMgTakesTheIronShareAsZero) {
  OxideVector wt = analysis_of({10, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1});
  RecordingConsole console;
  const auto r = evaluate_mineral(set2_models(), osm, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->ln_a[0], 0, 1e-12);
  EXPECT_EQ(r->ln_a[2], -30);
}

TEST(OsumiliteSet62, Texts) {
  OxideVector wt = kOsma;
  RecordingConsole console;
  const ModelResult r = set62::osumilite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "mixing: [K,Na] (Al,Mg,Fe, Fe3) Si10 [Al,Si]2 O30");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 18 for 30 oxygens. Max Ratio = 0.4");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_EQ(r.oxygens, 30);
  EXPECT_EQ(r.nsites, 3);
  const std::array<std::string_view, 4> names{"osma", "osmm", "osfa", ""};  // osmf: not named
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(r.end_names[k], names[k]);
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

TEST(OsumiliteSet2, Texts) {
  OxideVector wt = kOsma;
  RecordingConsole console;
  const ModelResult r = set2::osumilite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "ideal  mixing-on-sites: [K,Na] (Mg,Fe)2 [Al,Mg,Fe]3 Si10 [Al,Si]2 O30");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 18 for 30 oxygens. Max Ratio = 0.4");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_EQ(r.oxygens, 30);
  EXPECT_EQ(r.nsites, 3);
  const std::array<std::string_view, 3> names{"osm1", "osm2", "fosm"};
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(r.end_names[k], names[k]);
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

}  // namespace
}  // namespace dovrel
