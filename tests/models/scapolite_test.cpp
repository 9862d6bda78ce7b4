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

struct Case {
  const char* what;
  OxideVector wt;
  double ca;  // per 16 cations
  double ln_me, ln_miz;
};

// Formulas in oxide order: Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
const Case kCases[] = {
    {"meionite", analysis_of({6, 0, 6, 0, 0, 0, 0, 0, 4, 0, 0}), 4, 0, -30},
    // Half a formula: the 16-cation sum doubles it. xCa 0.75, xNa 0.25.
    {"xCa 0.75", analysis_of({3.5, 0, 2.5, 0, 0, 0, 0, 0, 1.5, 0.5, 0}), 3, 4 * std::log(0.75),
     std::log(9.48 * 0.75 * 0.75 * 0.75 * 0.25)},
    {"no CaO", analysis_of({9, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0}), 0, -30, -30},
    // K counts on the site: xCa 0.5, xNa 0.25.
    {"with K", analysis_of({8, 0, 4, 0, 0, 0, 0, 0, 2, 1, 1}), 2, std::log(0.0625),
     std::log(9.48 * 0.125 * 0.25)},
    // xCa 0.01: xCa^4 = 1e-8, ln −18.42 below the floor −18.4.
    {"xCa under the floor", analysis_of({9, 0, 3, 0, 0, 0, 0, 0, 0.04, 3.96, 0}), 0.04, -30,
     std::log(9.48e-6 * 0.99)},
};

TEST(Scapolite, CasesInBothSets) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(set->program) + ": " + c.what);
      OxideVector wt = c.wt;
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, scap, wt, kAt550, console);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(wt, c.wt);  // no ferric estimate
      EXPECT_NEAR(r->cation_total, 16, 1e-12);
      EXPECT_NEAR(r->cats[Ca], c.ca, 1e-12);
      EXPECT_NEAR(r->ln_a[0], c.ln_me, 1e-12);
      EXPECT_NEAR(r->ln_a[1], c.ln_miz, 1e-12);
      EXPECT_EQ(r->gamma[0], 1);
      EXPECT_EQ(r->gamma[1], 1);
    }
  }
}

TEST(Scapolite, TextsAndFlags) {
  OxideVector wt = kCases[0].wt;
  RecordingConsole console;
  const ModelResult r = shared::scapolite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "ideal-Al/Si ordered model");
  EXPECT_EQ(r.ferric_text, "Ferric from:  all ferrous");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_EQ(r.oxygens, 0);
  EXPECT_EQ(r.nend, 2);
  EXPECT_EQ(r.nsites, 4);
  EXPECT_EQ(r.end_names[0], "me ");
  EXPECT_EQ(r.end_names[1], "miz");
  EXPECT_TRUE(r.needs_co2);
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_EQ(r.ferric_ratio, 0);
}

// Neither Ca, Na nor K: both fractions are 0/0 and the sample is skipped.
TEST(Scapolite, NoCaNaKIsSkipped) {
  OxideVector wt = analysis_of({6, 0, 6, 0, 0, 0, 0, 4, 0, 0, 0});
  RecordingConsole console;
  EXPECT_FALSE(evaluate_mineral(set62_models(), scap, wt, kAt550, console).has_value());
}

}  // namespace
}  // namespace dovrel
