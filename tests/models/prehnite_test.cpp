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

// An analysis from a formula written as Ca, Si, Al, Ti, Fe3, Fe2 per formula unit.
OxideVector prehnite_analysis(double ca, double si, double al, double ti, double fe3,
                              double fe2) {
  OxideVector formula{};
  formula[Ca] = ca;
  formula[Si] = si;
  formula[Al] = al;
  formula[Ti] = ti;
  formula[Fe3] = fe3;
  formula[Fe2] = fe2;
  return analysis_of(formula);
}

// Ca2 Si3 Al Ti0.5 Fe2 0.5 on exactly 11 oxygens: the cation total is 7 to the last bit.
// (At the threshold an estimate would scale by 1 and change nothing; the case pins that
// no rounding slip above 7 starts one.)
const OxideVector kAtSeven = prehnite_analysis(2, 3, 1, 0.5, 0, 0.5);

// The limited estimate: Fe2 0.5·11/10.75 before it, factor 22/(0.99·Fe2 + 22).
const double kLimitedFe2 = 0.5 * 11 / 10.75;
const double kLimitedFactor = 22 / (0.99 * kLimitedFe2 + 22);
const double kLimitedFe3 = 22 * (1 - kLimitedFactor);

struct Case {
  const char* what;
  OxideVector wt;
  double fe3;
  double ferric_ratio;
  double ln_pre, ln_fpre;
};

const Case kCases[] = {
    {"no iron", prehnite_analysis(2, 3, 2, 0, 0, 0), 0, 0, 0, -30},
    {"Fe3 0.5", prehnite_analysis(2, 3, 1.5, 0, 0.5, 0), 0.5, 0, std::log(0.5), std::log(0.5)},
    // 10.9 oxygens, total 7·11/10.9; factor 10.9/11 makes Fe3 22·0.1/11 = 0.2, Fe2 0.3.
    {"estimate to 7 cations", prehnite_analysis(2, 3, 1.2, 0.3, 0, 0.5), 0.2, 0.4,
     std::log(0.8), std::log(0.2)},
    // 10.75 oxygens: 7 cations would need all Fe as Fe3; the factor 10.75/11 = 0.97727 is
    // below the 0.99 limit 0.97749, so the ratio stops at 0.99.
    {"estimate limited to 0.99", prehnite_analysis(2, 3, 1.5, 0, 0, 0.5), kLimitedFe3, 0.99,
     std::log(1 - kLimitedFe3), std::log(kLimitedFe3)},
    {"cation total of exactly 7: no estimate", kAtSeven, 0, 0, 0, -30},
    // 10.875 oxygens, cation total 7.08 would call for an estimate: Fe3 0.25·11/10.875.
    {"Fe2O3 analysed: no estimate", prehnite_analysis(2, 3, 1.5, 0, 0.25, 0.25),
     0.25 * 11 / 10.875, 0, std::log(1 - 0.25 * 11 / 10.875), std::log(0.25 * 11 / 10.875)},
    {"Fe3 above 1", prehnite_analysis(2, 3, 0.8, 0, 1.2, 0), 1.2, 0, -30, std::log(1.2)},
    // ln 0.009 = −4.71 lies below the floor −4.6.
    {"Fe3 under the floor", prehnite_analysis(2, 3, 1.991, 0, 0.009, 0), 0.009, 0,
     std::log(0.991), -30},
};

TEST(Prehnite, CasesInBothSets) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(set->program) + ": " + c.what);
      OxideVector wt = c.wt;
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, pre, wt, kAt550, console);
      ASSERT_TRUE(r.has_value());
      EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-9);
      EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
      if (c.ferric_ratio == 0) {
        EXPECT_EQ(wt, c.wt);
      } else {
        EXPECT_NEAR(wt[Fe2O3], c.ferric_ratio * c.wt[FeO] * 1.111341, 1e-9);
        EXPECT_NEAR(wt[FeO], (1 - c.ferric_ratio) * c.wt[FeO], 1e-9);
      }
      EXPECT_NEAR(r->ln_a[0], c.ln_pre, 1e-9);
      EXPECT_NEAR(r->ln_a[1], c.ln_fpre, 1e-9);
      EXPECT_EQ(r->gamma[0], 1.0);
      EXPECT_EQ(r->gamma[1], 1.0);
    }
  }
}

TEST(Prehnite, ThresholdAnalysisTotalsSevenExactly) {
  Formula f;
  oxnorm(kAtSeven, 11, f);
  EXPECT_EQ(f.cation_total, 7.0);
}

TEST(Prehnite, TextsAndEndMembers) {
  OxideVector wt = kAtSeven;
  RecordingConsole console;
  const ModelResult r = shared::prehnite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "Ideal one site Fe3-Al mixing");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 7 for 11 oxygens. Max Ratio = 0.99");
  EXPECT_EQ(r.oxygens, 11);
  EXPECT_EQ(r.nend, 2);
  EXPECT_EQ(r.nsites, 1);
  EXPECT_EQ(r.end_names[0], "pre");
  EXPECT_EQ(r.end_names[1], "fpre");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

}  // namespace
}  // namespace dovrel
