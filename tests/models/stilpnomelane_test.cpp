#include <gtest/gtest.h>

#include <cmath>

#include "models/dispatcher.hpp"
#include "models/shared/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);

// Si 8, Al 2, Mg 4, Fe2 1, K 0.5 on exactly 24.25 oxygens: every oxide is a power-of-two
// multiple of its molecular weight, so the cation sum less K is 15 to the last bit (an
// estimate there would scale by 1; the case pins that no rounding slip above 15 starts one).
//                                    Si Ti Al Cr Fe3 Fe2 Mn Mg Ca  Na K
constexpr OxideVector kAtFifteen{8, 0, 2, 0, 0, 1, 0, 4, 0, 0, 0.5};

struct Case {
  const char* what;
  OxideVector formula;  // cations per formula unit as analysed
  double fe3, fe2, mg;  // after the ferric step
  double ferric_ratio;
  double ln_mstp, ln_fstp;
  double x_fe;  // Fe2/(Fe2 + Mg): the coefficients follow from it
};

// By hand: oxnorm scales the formula by 24.25/(its oxygens); the estimate by 15/(sum less
// K, Na, Ca), or by 48.5/(0.75 Fe2 + 48.5) where that is larger, and turns 48.5(1 − factor)
// of Fe2 into Fe3.
const Case kCases[] = {
    // 24.5 oxygens: sum less K,Na,Ca 16·24.25/24.5; Fe3 48.5·20.5/388 = 2.5625, and all
    // cations scale by 15/16: Mg 2.8125, Fe2 3.75 − 2.5625.
    {"estimate to 15", {8, 0, 1, 0, 0, 4, 0, 3, 0, 0, 0}, 2.5625, 1.1875, 2.8125, 2.5625 / 3.75,
     5 * std::log(2.8125 / 5), 5 * std::log(1.1875 / 5), 1.1875 / 4},
    // 16 oxygens: Fe2 12.125, sum 18.1875; 15/18.1875 = 0.8247 is below the limit
    // 48.5/(0.75·12.125 + 48.5) = 16/19: Fe3 48.5·3/19, Fe2 48.5/19, ratio 0.75. No Mg.
    {"limited to Fe3/(Fe3+Fe2) 0.75", {4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0}, 48.5 * 3 / 19,
     48.5 / 19, 0, 0.75, -30, 5 * std::log(48.5 / 19 / 5), 1},
    {"sum of exactly 15: no estimate", kAtFifteen, 0, 1, 4, 0, 5 * std::log(0.8),
     5 * std::log(0.2), 0.2},
    // 25 oxygens, scale 0.97; the sum less K,Na,Ca 15.52 would call for an estimate.
    {"Fe2O3 analysed: no estimate", {8, 0, 1, 0, 1, 3, 0, 3, 0, 0, 0}, 0.97, 2.91, 2.91, 0,
     5 * std::log(0.582), 5 * std::log(0.582), 0.5},
    // 24.5 oxygens: Mg 7·24.25/24.5 = 6.9286, above 5, so ln a(mstp) is positive.
    {"no FeO: no estimate", {8, 0, 1, 0, 0, 0, 0, 7, 0, 0, 0}, 0, 0, 7 * 24.25 / 24.5, 0,
     5 * std::log(7 * 24.25 / 24.5 / 5), -30, 0},
    // 24.5 oxygens: Fe2 0.0198, (Fe2/5)^5 = e^-27.66, below the floor e^-27.6.
    {"little Fe2 under the floor", {8, 0, 2, 0, 0, 0.02, 0, 4.98, 0.25, 0, 0.5}, 0,
     0.02 * 24.25 / 24.5, 4.98 * 24.25 / 24.5, 0, 5 * std::log(4.98 * 24.25 / 24.5 / 5), -30,
     0.02 / 5},
    // Neither FeO nor MgO: the iron share is taken as 0, both activities are 0.
    {"neither Fe2 nor Mg", {8, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0, -30, -30, 0},
};

TEST(Stilpnomelane, CasesInBothSets) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(set->program) + ": " + c.what);
      const OxideVector analysed = analysis_of(c.formula);
      OxideVector wt = analysed;
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, stp, wt, kAt550, console);
      ASSERT_TRUE(r.has_value());
      EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-9);
      EXPECT_NEAR(r->cats[Fe2], c.fe2, 1e-9);
      EXPECT_NEAR(r->cats[Mg], c.mg, 1e-9);
      EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
      if (c.ferric_ratio == 0) {
        EXPECT_EQ(wt, analysed);
      } else {
        EXPECT_NEAR(wt[Fe2O3], c.ferric_ratio * analysed[FeO] * 1.111341, 1e-9);
        EXPECT_NEAR(wt[FeO], (1 - c.ferric_ratio) * analysed[FeO], 1e-9);
      }
      EXPECT_NEAR(r->ln_a[0], c.ln_mstp, 1e-9);
      EXPECT_NEAR(r->ln_a[1], c.ln_fstp, 1e-9);
      EXPECT_NEAR(r->gamma[0], std::exp(20000 * c.x_fe * c.x_fe / kAt550.rt), 1e-12);
      EXPECT_NEAR(r->gamma[1], std::exp(20000 * (1 - c.x_fe) * (1 - c.x_fe) / kAt550.rt),
                  1e-12);
    }
  }
}

TEST(Stilpnomelane, ThresholdFormulaSumsToFifteenExactly) {
  Formula f;
  oxnorm(analysis_of(kAtFifteen), 24.25, f);
  EXPECT_EQ(f.cation_total - f.cats[Na] - f.cats[Ca] - f.cats[K], 15.0);
}

TEST(Stilpnomelane, TextsAndEndMembers) {
  OxideVector wt = analysis_of(kAtFifteen);
  RecordingConsole console;
  const ModelResult r = shared::stilpnomelane(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "5-site Fe-Mg mixing with reg solution W = 4 kJ per site");
  EXPECT_EQ(r.ferric_text,
            "Ferric from: cation sum (less K,Na,Ca) = 15 for 24.25 oxygens. Max Ratio = 0.75");
  EXPECT_EQ(r.oxygens, 24.25);
  EXPECT_EQ(r.nend, 2);
  EXPECT_EQ(r.nsites, 6);
  EXPECT_EQ(r.end_names[0], "mstp");
  EXPECT_EQ(r.end_names[1], "fstp");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
  EXPECT_TRUE(console.lines.empty());
}

}  // namespace
}  // namespace dovrel
