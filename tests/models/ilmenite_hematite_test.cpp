#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "models/dispatcher.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);
enum { ilm, hem, mn_titanate, gei };

struct Case {
  const char* what;
  OxideVector formula;        // Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K per 3 oxygens
  double ferric_ratio;        // of the estimate, 0 without one
  std::array<double, 4> ln_a;  // ilm, hem, pnt/prh, gei: both sets ...
  double ln_a_ilm_set2;        // ... except ilm, from the analysed Fe2
  std::array<double, 4> rt_ln_gamma62;  // J; set 2 is ideal
};

// B: Ti first, then Al and Fe3 share 1 − Ti − Cr in the ratio of their amounts; the Fe3
// left goes to A. Set 62: Fe2 of A = Ti − Mn − Mg, p = (Ti − Mn − Mg, 1 − Ti, Mn, Mg),
// alpha(hem) 1.3, RT ln γ from the asymmetric formalism.
const Case kCases[] = {
    // Total exactly 2, no estimate. p = (1, 0, 0, 0): hem 31000 · 2.6/2.3, pnt 2000, gei 4000.
    {"ilmenite FeTiO3", {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 0, {0, -30, -30, -30}, 0,
     {0, 35043.4783, 2000, 4000}},
    // Fe3 1 fills the 0.5 left on B, the other 0.5 goes to A: hem 0.25; ilm 0.5 · 0.5.
    // φ = (0.5, 0.65)/1.15; ilm: φ(hem)² · 31000 · 2/2.3.
    {"hem50 with Fe2O3 analysed",
     {0, 0.5, 0, 0, 1, 0.5, 0, 0, 0, 0, 0},
     0,
     {-1.38629436, -1.38629436, -30, -30},
     -1.38629436,
     {8611.81885, 6624.47604, 8989.89069, 11333.9361}},
    // All iron as FeO: 0.8 Ti + 1.2 Fe on 2.8 oxygens; the estimate scales by 2/2.1 in all
    // and gives Ti 0.8, Fe3 6(1 − b) = 0.4, Fe2 0.8. B: 0.2 Fe3, A: 0.2 Fe3, hem 0.04.
    {"ilm80 by the ferric estimate",
     {0, 0.8, 0, 0, 0, 1.2, 0, 0, 0, 0, 0},
     1.0 / 3,
     {-0.446287103, -3.21887582, -30, -30},
     -0.446287103,
     {1621.80569, 19960.6854, 2917.95007, 5067.25277}},
    // Room 1 − 0.6 − 0.1 = 0.3 shared 1 : 6 by Al 0.1 and Fe3 0.6: Fe3 on B 1.8/7, on A
    // 0.6 − 1.8/7 = 2.4/7.
    {"Al and Fe3 share what Ti and Cr leave",
     {0, 0.6, 0.1, 0.1, 0.6, 0.6, 0, 0, 0, 0, 0},
     0,
     {-1.02165125, -2.4285649, -30, -30},
     -1.02165125,
     {5810.78083, 10057.1207, 6478.4827, 8761.09139}},
    // 2.07 cations, Fe2O3 analysed (no estimate): Fe2 0.85 is not Ti − Mn − Mg = 0.65.
    // ilm 0.65 · 0.8 (set 62) or 0.85 · 0.8 (set 2); hem 0.2 · 1/15; pnt 0.04; gei 0.08.
    {"Fe2 beyond what balances Ti",
     {0, 0.8, 0, 0, 4.0 / 15, 0.85, 0.05, 0.1, 0, 0, 0},
     0,
     {-0.653926467, -4.31748811, -3.21887582, -2.52572864},
     -0.385662481,
     {1756.27254, 19682.2519, 2675.05843, 4352.66302}},
    // Ti-free: B and A full of Fe3; p = (0, 1, 0, 0), φ(hem) = 1.
    {"hematite", {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}, 0, {-30, 0, -30, -30}, -30,
     {26956.5217, 0, 26086.9565, 28695.6522}},
};

TEST(IlmeniteHematite, CasesOfBothSets) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const ModelSet* set : {&set62_models(), &set2_models()}) {
      SCOPED_TRACE(set->program);
      const bool set62 = set == &set62_models();
      OxideVector wt = analysis_of(c.formula);
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, ilhem, wt, kAt550, console);
      ASSERT_TRUE(r);
      EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
      std::array<double, 4> ln_a = c.ln_a;
      if (!set62) ln_a[ilm] = c.ln_a_ilm_set2;
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r->ln_a[k], ln_a[k], 1e-7) << r->end_names[k];
        const double rt_ln_gamma = set62 ? c.rt_ln_gamma62[k] : 0;
        EXPECT_NEAR(std::log(r->gamma[k]) * kAt550.rt, rt_ln_gamma, 1e-4) << r->end_names[k];
      }
    }
  }
}

TEST(IlmeniteHematite, TextsAndCounts) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    SCOPED_TRACE(set->program);
    const bool set62 = set == &set62_models();
    OxideVector wt = analysis_of({0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    RecordingConsole console;
    const ModelResult r = set->models[ilhem](wt, {kAt550, console});
    EXPECT_EQ(r.model_text, set62 ? "2-site asymmetric non-ideal mixing" : "2-site ideal mixing ");
    EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 2 for 3 oxygens");
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(r.oxygens, 3);
    EXPECT_EQ(r.nend, 4);
    EXPECT_EQ(r.nsites, 2);
    const std::array<std::string_view, 4> names{"ilm", "hem", set62 ? "pnt" : "prh", "gei"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], names[k]);
    for (std::size_t k = 4; k < kMaxEndMembers; ++k) EXPECT_EQ(r.gamma[k], 1);
  }
}

TEST(IlmeniteHematite, FerricEstimateRewritesTheAnalysisOnce) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    SCOPED_TRACE(set->program);
    OxideVector wt = analysis_of({0, 0.8, 0, 0, 0, 1.2, 0, 0, 0, 0, 0});
    const double feo = wt[FeO];
    RecordingConsole console;
    const ModelResult first = set->models[ilhem](wt, {kAt550, console});
    EXPECT_NEAR(first.cats[Fe3], 0.4, 1e-12);
    EXPECT_NEAR(first.cats[Fe2], 0.8, 1e-12);
    EXPECT_NEAR(first.cation_total, 2, 1e-12);
    EXPECT_NEAR(wt[Fe2O3], feo / 3 * kFeOToFe2O3, 1e-12);
    EXPECT_NEAR(wt[FeO], feo * 2 / 3, 1e-12);
    const OxideVector rewritten = wt;
    const ModelResult second = set->models[ilhem](wt, {kAt550, console});
    EXPECT_EQ(second.ferric_ratio, 0);
    EXPECT_EQ(wt, rewritten);
    // Without FeO: no estimate even above 2 cations.
    OxideVector no_feo = analysis_of({0, 0.8, 0, 0, 0, 0, 0, 1.2, 0, 0, 0});
    const ModelResult mg = set->models[ilhem](no_feo, {kAt550, console});
    EXPECT_GT(mg.cation_total, 2);
    EXPECT_EQ(mg.ferric_ratio, 0);
  }
}

}  // namespace
}  // namespace dovrel
