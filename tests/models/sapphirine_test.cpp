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
const OxideVector kSpr4 = analysis_of({2, 0, 8, 0, 0, 0, 0, 4, 0, 0, 0});   // Mg4Al8Si2O20
const OxideVector kSpr5 = analysis_of({1, 0, 10, 0, 0, 0, 0, 3, 0, 0, 0});  // Mg3Al10SiO20
// 20 oxygens, 14 cations, xFe = 1/7.
const OxideVector kMixed = analysis_of({1.5, 0, 9, 0, 0, 0.5, 0, 3, 0, 0, 0});
// 20.5 oxygens: 14.5·20/20.5 cations, factor 14/that = 287/290 (above the 0.7 limit).
// Every cation becomes 28/29 of its formula value, Fe3 = 40·3/290 = 12/29 and
// Fe2 = 28/29 − 12/29 = 16/29: xFe = 16/100, Si 42/29, Al 252/29, ratio 12/28.
const OxideVector kEstimated = analysis_of({1.5, 0, 9, 0, 0, 1, 0, 3, 0, 0, 0});
// The same with Fe2O3 analysed: no estimate. 20.5 oxygens; xFe = 1/4, Fe3 = 0.2·40/41,
// Si 60/41, Al 352/41: x(Si,T) 19/41, x(Al,T) 22/41, x(Al,M1) 2/41, M1 left for Fe-Mg 31/41.
const OxideVector kFe2O3 = analysis_of({1.5, 0, 8.8, 0, 0.2, 1, 0, 3, 0, 0, 0});
// Si 2.1 on exactly 20 oxygens: x(Al,T) −0.1.
const OxideVector kHighSiHighAl = analysis_of({2.1, 0, 8.1, 0, 0, 0, 0, 3.65, 0, 0, 0});
const OxideVector kHighSiLowAl = analysis_of({2.1, 0, 7.7, 0, 0, 0, 0, 4.25, 0, 0, 0});

struct Case {
  const char* what;
  OxideVector wt;
  double fe3, ferric_ratio;
  std::array<double, 3> ln_a;
  std::array<double, 3> rt_ln_gamma;  // J; model set 2 is ideal
};

void check(const ModelSet& set, const Case& c, int nend) {
  SCOPED_TRACE(c.what);
  OxideVector wt = c.wt;
  RecordingConsole console;
  const auto r = evaluate_mineral(set, spr, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-12);
  EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
  if (c.ferric_ratio == 0) {
    EXPECT_EQ(wt, c.wt);
  } else {
    EXPECT_NEAR(wt[Fe2O3], c.ferric_ratio * c.wt[FeO] * kFeOToFe2O3, 1e-12);
    EXPECT_NEAR(wt[FeO], (1 - c.ferric_ratio) * c.wt[FeO], 1e-12);
    EXPECT_NEAR(r->cation_total, 14, 1e-12);
  }
  ASSERT_EQ(r->nend, nend);
  expect_end_members(*r, nend, c.ln_a, c.rt_ln_gamma, kAt550.rt, 1e-12, 1e-8);
}

// spr4 = x(Mg,M2)³ x(Mg,M1) x(Si,T), spr5 = x(Mg,M2)³ x(Al,M1) x(Al,T),
// fspr = x(Fe2,M2)³ x(Fe2,M1) x(Si,T); symmetric formalism over p of five end-members.
const Case kCases62[] = {
    {"Mg4Al8Si2O20", kSpr4, 0, 0, {0, -30, -30}, {0, 10000, 16000}},
    {"Mg3Al10SiO20", kSpr5, 0, 0, {-30, 0, -30}, {10000, 0, 19000}},
    // M2: Mg 6/7, Fe 1/7; T: Si 1/2, Al 1/2; M1: Al 1/2, Mg 3/7, Fe 1/14.
    // p = (5, 7, 1, 1, 0)/14, so 196·RT ln γ is −Σ (196 q_i q_j) W_ij.
    {"Fe-bearing", kMixed, 0, 0,
     {std::log(216.0 / 343 * 3 / 7 / 2), std::log(216.0 / 343 / 4), std::log(1.0 / 343 / 14 / 2)},
     {591000.0 / 196, 493000.0 / 196, 2257000.0 / 196}},
    // M2: Mg 0.84, Fe 0.16; T: Si 13/29, Al 16/29; M1: Al 4/29, Fe3 12/29, Fe-Mg 13/29.
    // p = (1 − 12/29 − 0.16 − 4/29, 4/29, 0.16·13/29, 0.16·16/29, 12/29)
    //   = (209, 100, 52, 64, 300)/725.
    {"ferric estimate", kEstimated, 12.0 / 29, 3.0 / 7,
     {std::log(std::pow(0.84, 4) * 13 / 29 * 13 / 29),
      std::log(std::pow(0.84, 3) * 4 / 29 * 16 / 29),
      std::log(std::pow(0.16, 4) * 13 / 29 * 13 / 29)},
     {13108224.0 / 4205, 11867024.0 / 4205, 46632224.0 / 4205}},
    // p = (1 − 8/41 − 1/4 − 2/41, 2/41, 31/164, 10/164, 8/41) = (83, 8, 31, 10, 32)/164.
    {"Fe2O3 analysed", kFe2O3, 0.2 * 40 / 41, 0,
     {std::log(std::pow(0.75, 4) * 31 / 41 * 19 / 41),
      std::log(std::pow(0.75, 3) * 2 / 41 * 22 / 41),
      std::log(std::pow(0.25, 4) * 31 / 41 * 19 / 41)},
     {2830300.0 / 1681, 10200050.0 / 1681, 14425100.0 / 1681}},
    // x(Si,T) 1.1, x(Al,M1) 0.2: spr5 = 0.2·(−0.1) is negative. p = (0.8, 0.2, 0, 0, 0).
    {"Si 2.1, Al + Si above 10", kHighSiHighAl, 0, 0, {std::log(0.88), -30, -30},
     {400, 6400, 15000}},
    // x(Al,M1) −0.2 as well: spr5 = (−0.2)·(−0.1) = 0.02, not −30. p = (1.2, −0.2, 0, 0, 0).
    {"Si 2.1, Al + Si below 10", kHighSiLowAl, 0, 0, {std::log(1.32), std::log(0.02), -30},
     {400, 14400, 17800}},
};

TEST(SapphirineSet62, Cases) {
  for (const Case& c : kCases62) check(set62_models(), c, 3);
}

// sa221 = 4 x(Mg,M2)³ x(Mg,M1) x(Al,M1) x(Si,T)², sa351 = 4 x(Mg,M2)³ x(Al,M1)² x(Si,T) x(Al,T).
const Case kCases2[] = {
    // x(Si,T) 1, x(Al,M1) 1/2, x(Mg,M1) 1/2.
    {"Mg4Al8Si2O20", kSpr4, 0, 0, {0, -30}, {0, 0}},
    // x(Si,T) = x(Al,T) = 1/2, x(Al,M1) 1, x(Mg,M1) 0.
    {"Mg3Al10SiO20", kSpr5, 0, 0, {-30, 0}, {0, 0}},
    // M2 Mg 6/7; T: Si 3/4, Al 1/4; M1: Al 3/4, Mg (1/4)·(6/7).
    {"Fe-bearing", kMixed, 0, 0,
     {std::log(4 * 216.0 / 343 * 3 / 14 * 0.75 * 0.75 * 0.75),
      std::log(4 * 216.0 / 343 * 0.75 * 0.75 * 0.75 * 0.25)},
     {0, 0}},
    // M2 Mg 0.84; T: Si 21/29, Al 8/29; M1: Al (294/29 − 9)/2 = 33/58,
    // Mg (1 − 33/58 − 6/29)·0.84 = 0.84·13/58.
    {"ferric estimate", kEstimated, 12.0 / 29, 3.0 / 7,
     {std::log(4 * std::pow(0.84, 4) * 13 / 58 * 33 / 58 * 21 / 29 * 21 / 29),
      std::log(4 * std::pow(0.84, 3) * 33 / 58 * 33 / 58 * 21 / 29 * 8 / 29)}, {0, 0}},
    // T: Si 1.05, Al −0.05; M1: Al 0.6, Mg 0.4.
    {"Si 2.1", kHighSiHighAl, 0, 0, {std::log(4 * 0.4 * 0.6 * 1.05 * 1.05), -30}, {0, 0}},
};

TEST(SapphirineSet2, Cases) {
  for (const Case& c : kCases2) check(set2_models(), c, 2);
}

// Evaluating the rewritten analysis again finds Fe2O3 and leaves the estimate's formula.
TEST(SapphirineSet62, SecondEvaluationSkipsTheEstimate) {
  OxideVector wt = kEstimated;
  RecordingConsole console;
  const ModelResult first = set62::sapphirine(wt, {kAt550, console});
  const OxideVector rewritten = wt;
  const ModelResult second = set62::sapphirine(wt, {kAt550, console});
  EXPECT_EQ(wt, rewritten);
  EXPECT_EQ(second.ferric_ratio, 0);
  for (std::size_t i = 0; i < kOxideCount; ++i) EXPECT_NEAR(second.cats[i], first.cats[i], 1e-5);
}

// Neither FeO nor MgO: the iron share is taken as 0 and the sample is evaluated.
TEST(SapphirineSet62, NoFeOrMgTakesTheIronShareAsZero) {
  OxideVector wt = analysis_of({2, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0});
  RecordingConsole console;
  const auto r = evaluate_mineral(set62_models(), spr, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->ln_a[0], 0, 1e-12);
  EXPECT_EQ(r->ln_a[2], -30);
}

TEST(SapphirineSet62, Texts) {
  OxideVector wt = kSpr4;
  RecordingConsole console;
  const ModelResult r = set62::sapphirine(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "mixing-on-sites: 2(Mg,Al)oct + 2(Al,Si)tet");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 14 for 20 oxygens. Max Ratio = 0.7");
  EXPECT_EQ(r.warning, "mixing terms from Dresco & Fennow 2014, J Met Geol");
  EXPECT_EQ(r.oxygens, 20);
  EXPECT_EQ(r.nsites, 4);
  // spro and ospr are mixed but neither reported nor named.
  const std::array<std::string_view, 5> names{"spr4", "spr5", "fspr", "", ""};
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(r.end_names[k], names[k]);
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

TEST(SapphirineSet2, Texts) {
  OxideVector wt = kSpr4;
  RecordingConsole console;
  const ModelResult r = set2::sapphirine(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "ideal  mixing-on-sites: 2(Mg,Al)oct + 2(Al,Si)tet");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 14 for 20 oxygens. Max Ratio = 0.7");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_EQ(r.oxygens, 20);
  EXPECT_EQ(r.nsites, 4);
  EXPECT_EQ(r.end_names[0], "sa221");
  EXPECT_EQ(r.end_names[1], "sa351");
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

}  // namespace
}  // namespace dovrel
