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

// Ca 4, Si 6, Al 5, Mg 0.5, Fe2 0.5 on exactly 24.5 oxygens: Al comes out as 5 to the last
// bit, so 49 − Al − Cr − Ti is exactly 44 (an estimate there would scale by 1; the case pins
// that no rounding slip above 44 starts one).
//                                   Si Ti Al Cr Fe3 Fe2  Mn Mg   Ca Na K
constexpr OxideVector kAtFortyFour{6, 0, 5, 0, 0, 0.5, 0, 0.5, 4, 0, 0};

constexpr double kScale = 98.0 / 97;  // 24.5/24.25, the oxnorm factor of 24.25-oxygen formulas

struct Case {
  const char* what;
  OxideVector formula;  // cations per formula unit as analysed
  double fe3, fe2;      // after the ferric step
  double ferric_ratio;
  double ln_mapm, ln_fapm, ln_julg;
};

// Products by hand: (Al(M2)/4)^4 · Mg · Al(M1), (Al(M2)/4)^4 · Fe2 · Al(M1),
// (Fe3(M2)/4)^4 · Fe2 · Fe3(M1), with xF = Fe3/(Fe3 + AlO) and M2 room 4 − Cr − Ti.
const Case kCases[] = {
    // AlT 0, AlO 5, xF 0: Al(M2) 4, Al(M1) 1.
    {"pure Mg-Al", {6, 0, 5, 0, 0, 0, 0, 1, 4, 0, 0}, 0, 0, 0, 0, -30, -30},
    // 24.25 oxygens, scale 98/97; b = 49 − 4.5·98/97 = 4312/97, factor 44/b = 97/98 brings
    // the formula back: Fe3 49/98 = 0.5, Fe2 0.5. xF 0.1: Al(M2) 3.6, Fe3(M2) 0.4,
    // Fe3(M1) 0.1, Al(M1) 0.9.
    {"estimate to Al + Fe3 = 5", {6, 0, 4.5, 0, 0, 1, 0, 0.5, 4, 0, 0}, 0.5, 0.5, 0.5,
     std::log(std::pow(0.9, 4) * 0.5 * 0.9), std::log(std::pow(0.9, 4) * 0.5 * 0.9),
     std::log(std::pow(0.1, 4) * 0.5 * 0.1)},
    {"b of exactly 44: no estimate", kAtFortyFour, 0, 0.5, 0, std::log(0.5), std::log(0.5),
     -30},
    // b = 44.2 would call for an estimate. AlO 4.3, xF 0.2/4.5, room 3.5 (Cr 0.5):
    // Al(M2) 3.5·43/45, Fe3(M2) 3.5·2/45, Fe3(M1) 0.2 − 7/45, Al(M1) 4.3 − 3.5·43/45.
    {"Fe2O3 analysed, Cr on M2: no estimate", {6, 0, 4.3, 0.5, 0.2, 0.5, 0, 0.5, 4, 0, 0}, 0.2,
     0.5, 0, std::log(std::pow(3.5 * 43 / 45 / 4, 4) * 0.5 * (4.3 - 3.5 * 43 / 45)),
     std::log(std::pow(3.5 * 43 / 45 / 4, 4) * 0.5 * (4.3 - 3.5 * 43 / 45)),
     std::log(std::pow(3.5 * 2 / 45 / 4, 4) * 0.5 * (0.2 - 3.5 * 2 / 45))},
    // 24.25 oxygens: Si 6·98/97 is above 6, so AlT 0 and all Al octahedral; Al(M2) 4,
    // Al(M1) 4.5·98/97 − 4, Mg 1.5·98/97.
    {"no FeO, Si above 6: no estimate", {6, 0, 4.5, 0, 0, 0, 0, 1.5, 4, 0, 0}, 0, 0, 0,
     std::log(1.5 * kScale * (4.5 * kScale - 4)), -30, -30},
    // 24.25 oxygens: Si and Al 5.5·98/97, AlT 6 − Si, AlO 11·98/97 − 6, Al(M1) 11·98/97 − 10.
    {"tetrahedral Al", {5.5, 0, 5.5, 0, 0, 0, 0, 1, 4, 0, 0}, 0, 0, 0,
     std::log(kScale * (11 * kScale - 10)), -30, -30},
    // Si 4 + Al 2 on exactly 24.5 oxygens: AlO 0 and no Fe3, xF taken as 0; Al(M1) is 0.
    {"neither octahedral Al nor Fe3", {4, 0, 2, 0, 0, 0, 1, 8, 4, 1, 0}, 0, 0, 0, -30, -30,
     -30},
};

TEST(Pumpellyite, CasesInBothSets) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(set->program) + ": " + c.what);
      const OxideVector analysed = analysis_of(c.formula);
      OxideVector wt = analysed;
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, pmp, wt, kAt550, console);
      ASSERT_TRUE(r.has_value());
      EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-9);
      EXPECT_NEAR(r->cats[Fe2], c.fe2, 1e-9);
      EXPECT_NEAR(r->ferric_ratio, c.ferric_ratio, 1e-12);
      if (c.ferric_ratio == 0) {
        EXPECT_EQ(wt, analysed);
      }
      const double ln_a[] = {c.ln_mapm, c.ln_fapm, c.ln_julg};
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r->ln_a[k], ln_a[k], 1e-9) << "end-member " << k;
        EXPECT_EQ(r->gamma[k], 1.0);
      }
    }
  }
}

TEST(Pumpellyite, EstimateLeavesAlCrTiFe3AtFive) {
  OxideVector wt = analysis_of({6, 0, 4.5, 0, 0, 1, 0, 0.5, 4, 0, 0});
  const double feo = wt[FeO];
  RecordingConsole console;
  const ModelResult r = shared::pumpellyite(wt, {kAt550, console});
  EXPECT_NEAR(r.cats[Al] + r.cats[Cr] + r.cats[Ti] + r.cats[Fe3], 5.0, 1e-12);
  EXPECT_NEAR(wt[Fe2O3], 0.5 * feo * 1.111341, 1e-9);
  EXPECT_NEAR(wt[FeO], 0.5 * feo, 1e-9);
}

TEST(Pumpellyite, ThresholdFormulaHitsFortyFourExactly) {
  Formula f;
  oxnorm(analysis_of(kAtFortyFour), 24.5, f);
  EXPECT_EQ(49 - f.cats[Al] - f.cats[Cr] - f.cats[Ti], 44.0);
}

TEST(Pumpellyite, TextsAndEndMembers) {
  OxideVector wt = analysis_of(kAtFortyFour);
  RecordingConsole console;
  const ModelResult r = shared::pumpellyite(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "Ideal M2-M1 site mixing");
  EXPECT_EQ(r.ferric_text,
            "Ferric from:  Al + Cr + Ti + Fe3 = 5 for 24.5 oxygens. Max Ratio = 0.9");
  EXPECT_EQ(r.oxygens, 24.5);
  EXPECT_EQ(r.nend, 3);
  EXPECT_EQ(r.nsites, 6);
  EXPECT_EQ(r.end_names[0], "mapm");
  EXPECT_EQ(r.end_names[1], "fapm");
  EXPECT_EQ(r.end_names[2], "julg");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_FALSE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
}

}  // namespace
}  // namespace dovrel
