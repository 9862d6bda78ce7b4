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
  OxideVector formula;  // Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K, per 14 oxygens unless noted
  double fe3;           // after the ferric estimate
  double ferric_ratio;
  std::array<double, 3> ln_a;         // clin, daph, ames
  std::array<double, 3> rt_ln_gamma;  // J
};

// Worked by hand from the site scheme; RT ln γ = −Σ q_i q_j W_ij with W = 2500, 18000, 20500.
const Case kCases[] = {
    // T2 half Si half Al, M4 all Al, M1 and M23 all Mg: p = (1, 0, 0).
    {"clinochlore", {3, 0, 2, 0, 0, 0, 0, 5, 0, 0, 0}, 0, 0, {0, -30, -30}, {0, 2500, 18000}},
    // 10.2 cations on 14.2 oxygens: 14/14.2 then b = 142/142.8 scales everything by 1/1.02
    // to a total of 10; Fe3 = 28(1 − b) = 22.4/142.8. xFe = 355.6/705.6 = 0.503968, M1 room
    // 1 − h = 0.921569, Al: T2 0.529412, M4 0.901961, M1 0; M23 of Mg 0.496032.
    {"Fe-Mg chlorite with a ferric estimate",
     {3, 0, 2, 0, 0, 2.7, 0, 2.5, 0, 0, 0},
     22.4 / 142.8,
     22.4 / 378,
     {-3.69390523, -3.61453848, -30},
     {634.960003, 615.118733, 18634.960003}},
    // Total exactly 10 (no estimate). Al: T2 0.75 (takes 1.5), M4 1, M1 0.5; xFe = 2/9.
    // M1: Fe 1/9, Mg 7/18; M23: Fe 2/9, Mg 7/9. p = (0.3, 0.2, 0.5).
    {"Al beyond T2 and M4 goes to M1",
     {2.5, 0, 3, 0, 0, 1, 0, 3.5, 0, 0, 0},
     0,
     0,
     {-2.23740139, -8.50121624, -2.27376904},
     {4600, 6100, 4600}},
    // h = 0.05 closes M4 and M1 at 0.95: Al 3.5 puts 1.5 on T2, 0.95 on M4, 0.95 on M1 and
    // ignores 0.1. M1 and M4 keep no room for Fe or Mg, so M23 Mg is 2.55/4 = 0.6375.
    // p = (1 − p2 − 0.95, 4.05/5 · 1/3.55, 0.95), clin negative as computed.
    {"Ti closes M1 and M4, Al beyond them ignored",
     {2.5, 0.1, 3.5, 0, 0, 1, 0, 2.55, 0, 0, 0},
     0,
     0,
     {-30, -30, -2.47875474},
     {16375.152747, 17734.307677, 175.152747}},
    // Si exactly 2: T2 all Al, so clin and daph vanish; the formula is pure amesite.
    {"amesite, Si of 2", {2, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0}, 0, 0, {-30, -30, 0},
     {18000, 20500, 0}},
    // Ti + Fe3 = 2: h = 1 closes M4 and M1 to Al, so every product is 0. Fe2O3 analysed.
    {"Ti + Fe3 of 2", {3, 1, 1, 0, 1, 0, 0, 3, 0, 0, 0}, 1, 0, {-30, -30, -30},
     {0, 2500, 18000}},
};

TEST(Chlorite, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = shared::chlorite(wt, {kAt550, console});
    EXPECT_NEAR(r.cats[Fe3], c.fe3, 1e-9);
    EXPECT_NEAR(r.ferric_ratio, c.ferric_ratio, 1e-12);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-7) << r.end_names[k];
      EXPECT_NEAR(std::log(r.gamma[k]) * kAt550.rt, c.rt_ln_gamma[k], 1e-5) << r.end_names[k];
    }
    // The interaction-energy line is written on every call.
    EXPECT_EQ(r.warning, "Wcl-da = 2.5,  Wcl-am = 18,  Wam-da = 20.5 kJ");
    EXPECT_TRUE(r.needs_h2o);
  }
}

TEST(Chlorite, TextsAndCounts) {
  OxideVector wt = analysis_of({3, 0, 2, 0, 0, 0, 0, 5, 0, 0, 0});
  RecordingConsole console;
  const ModelResult r = shared::chlorite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "Ordered Al(M4) model. Marrick et al. 1998 EJM");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum<=10 for 14 oxygens. Max Ratio = 0.2");
  EXPECT_EQ(r.oxygens, 14);
  EXPECT_EQ(r.nend, 3);
  EXPECT_EQ(r.nsites, 4);
  EXPECT_EQ(r.end_names[0], "clin");
  EXPECT_EQ(r.end_names[1], "daph");
  EXPECT_EQ(r.end_names[2], "ames");
  EXPECT_FALSE(r.needs_co2);
}

TEST(Chlorite, FerricEstimateRewritesTheAnalysisOnce) {
  OxideVector wt = analysis_of({3, 0, 2, 0, 0, 2.7, 0, 2.5, 0, 0, 0});
  const double feo = wt[FeO];
  RecordingConsole console;
  const ModelResult first = shared::chlorite(wt, {kAt550, console});
  EXPECT_NEAR(first.cation_total, 10, 1e-12);
  EXPECT_NEAR(wt[Fe2O3], 22.4 / 378 * feo * kFeOToFe2O3, 1e-12);
  EXPECT_NEAR(wt[FeO], (1 - 22.4 / 378) * feo, 1e-12);
  // Fe2O3 is now above 0: the second call takes the rewritten oxides as they are.
  const ModelResult second = shared::chlorite(wt, {kAt550, console});
  EXPECT_EQ(second.ferric_ratio, 0);
  EXPECT_NEAR(second.cats[Fe3], first.cats[Fe3], 1e-5);
}

TEST(Chlorite, NoEstimateWithFe2O3AnalysedOrWithoutFeO) {
  RecordingConsole console;
  // 10.09 cations on 14 oxygens, but Fe2O3 analysed.
  OxideVector with_fe2o3 = analysis_of({2.9, 0, 2, 0, 0.1, 2.6, 0, 2.6, 0, 0, 0});
  const OxideVector analysed = with_fe2o3;
  const ModelResult r = shared::chlorite(with_fe2o3, {kAt550, console});
  EXPECT_GT(r.cation_total, 10);
  EXPECT_EQ(r.ferric_ratio, 0);
  EXPECT_EQ(with_fe2o3, analysed);
  // An iron-free analysis with more than 10 cations.
  OxideVector no_feo = analysis_of({2.9, 0, 2, 0, 0, 0, 0, 5.2, 0, 0, 0});
  const ModelResult s = shared::chlorite(no_feo, {kAt550, console});
  EXPECT_GT(s.cation_total, 10);
  EXPECT_EQ(s.ferric_ratio, 0);
  EXPECT_EQ(s.cats[Fe3], 0);
}

TEST(Chlorite, NeitherFeONorMgOTakesTheIronShareAsZero) {
  // Ca stands in for the octahedral cations; Fe2/(Fe2 + Mg) is 0/0 and is taken as 0.
  OxideVector wt = analysis_of({3, 0, 2, 0, 0, 0, 0, 0, 5, 0, 0});
  RecordingConsole console;
  const auto r = evaluate_mineral(set62_models(), chl, wt, kAt550, console);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ln_a[1], -30);
  EXPECT_EQ(r->ln_a[2], -30);  // no Al on M1
  // p = (1, 0, 0)
  EXPECT_NEAR(r->gamma[0], 1, 1e-12);
  EXPECT_NEAR(std::log(r->gamma[1]) * kAt550.rt, 2500, 1e-6);
  EXPECT_NEAR(std::log(r->gamma[2]) * kAt550.rt, 18000, 1e-6);
}

TEST(Chlorite, BothSetsUseTheSameModel) {
  EXPECT_EQ(set62_models().models[chl], &shared::chlorite);
  EXPECT_EQ(set2_models().models[chl], &shared::chlorite);
}

}  // namespace
}  // namespace dovrel
