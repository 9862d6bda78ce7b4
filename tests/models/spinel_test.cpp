#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);
constexpr std::string_view kFerricText =
    "Ferric from:  Cation Sum = 3 for 4 oxygens. Max Ratio = 0.9";

// Formulas per 4 oxygens, Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
const OxideVector kSpinel{0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0};
// All iron as FeO: 4 Fe2 on 4 oxygens, so the estimate makes b = 3/4, Fe3 = 8(1 − b) = 2,
// Fe2 = 3 − 2 = 1, a ratio of 2/3 (below 0.9): magnetite.
const OxideVector kMagnetiteAsFeO{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};

// Runs the spinel model of `set` on the analysis of `formula` and compares ln a and RT ln γ
// of the first N end-members.
template <std::size_t N>
std::optional<ModelResult> evaluate(const ModelSet& set, const OxideVector& formula,
                                    const std::array<double, N>& ln_a,
                                    const std::array<double, N>& rt_ln_gamma) {
  OxideVector wt = analysis_of(formula);
  RecordingConsole console;
  auto r = evaluate_mineral(set, sp, wt, kAt550, console);
  EXPECT_TRUE(r);
  if (!r) return r;
  for (std::size_t k = 0; k < N; ++k) {
    EXPECT_NEAR(r->ln_a[k], ln_a[k], 1e-7) << r->end_names[k];
    EXPECT_NEAR(std::log(r->gamma[k]) * kAt550.rt, rt_ln_gamma[k], 1e-6) << r->end_names[k];
  }
  return r;
}

struct Set62Case {
  const char* what;
  OxideVector formula;
  std::array<double, 4> ln_a;         // sp, herc, mt, pcr
  std::array<double, 4> rt_ln_gamma;  // J
};

// x(i) = cation/3; activities 6.75 x x x; p = (1 − Cr/2 − f, f − Fe3/2, Fe3/2, Cr/2) with
// f = Fe2/(Fe2 + Mg); RT ln γ = −Σ q_i q_j W_ij.
const Set62Case kSet62Cases[] = {
    {"spinel MgAl2O4", kSpinel, {0, -30, -30, -30}, {0, 4000, 56000, 39000}},
    // x: Mg 0.2, Fe2 2/15, Al 1.4/3, Cr 2/15, Fe3 1/15; f = 0.4; p = (0.4, 0.3, 0.1, 0.2).
    // sp 0.294, herc 0.196, mt 0.004, pcr 0.024.
    {"Mg-Fe-Cr spinel with Fe2O3 analysed",
     {0, 0, 1.4, 0.4, 0.2, 0.4, 0, 0.6, 0, 0, 0},
     {-1.22417551, -1.62964062, -5.52146092, -3.72970145},
     {5460, 1060, 30060, 18160}},
    // Fe3 2, Fe2 1: mt 6.75 (4/9)(1/3) = 1; f = 1, p = (0, 0, 1, 0).
    {"magnetite by the ferric estimate", kMagnetiteAsFeO, {-30, -30, 0, -30},
     {56000, 32000, 0, 36000}},
    // Neither Fe2 nor Mg: the share f is taken as 0, so p = (1, 0, 0, 0); no Mg, no Fe2,
    // so every activity is 0.
    {"alumina alone", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {-30, -30, -30, -30},
     {0, 4000, 56000, 39000}},
};

TEST(SpinelSet62, Cases) {
  for (const Set62Case& c : kSet62Cases) {
    SCOPED_TRACE(c.what);
    const auto r = evaluate(set62_models(), c.formula, c.ln_a, c.rt_ln_gamma);
    if (r) {
      EXPECT_TRUE(r->warning.empty());
    }
  }
}

TEST(SpinelSet62, TextsAndCounts) {
  OxideVector wt = analysis_of(kSpinel);
  RecordingConsole console;
  const ModelResult r = set62::spinel(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, "3-site mixing, Zelmar & Orvane 1990");
  EXPECT_EQ(r.ferric_text, kFerricText);
  EXPECT_EQ(r.oxygens, 4);
  EXPECT_EQ(r.nend, 4);
  EXPECT_EQ(r.nsites, 3);
  const std::array<std::string_view, 4> names{"sp", "herc", "mt", "pcr"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], names[k]);
}

struct Set2Case {
  const char* what;
  OxideVector formula;
  bool aluminous;
  std::array<double, 3> ln_a;         // sp, herc, mt or mt, usp, cmt
  std::array<double, 3> rt_ln_gamma;  // J
};

// Aluminous: m = Mg, y = Fe3/2, z = 1 − m − y. Inverse: ideal, on the amounts themselves.
const Set2Case kSet2Cases[] = {
    // m = 1, y = z = 0: herc and mt carry 1 − m = 0. RT ln γ: 0, Whs, Wms.
    {"spinel MgAl2O4", kSpinel, true, {0, -30, -30}, {0, 2000, 41000}},
    // m 0.6, y 0.1, z 0.3: (2 − 2y)² = 3.24; sp 3.24 · 0.6/4 = 0.486, herc 0.324,
    // mt 0.04 · 0.4/4 = 0.004. RT ln γ: 240 + 1640 − 1170, 840 + 2730 − 2460,
    // 22140 + 10530 − 360.
    {"aluminous spinel with Fe3",
     {0, 0, 1.8, 0, 0.2, 0.4, 0, 0.6, 0, 0, 0},
     true,
     {-0.72154666, -1.12701176, -5.52146092},
     {710, 1110, 32310}},
    // y = 0: mt −30 and RT ln γ(sp) = Whs (1 − m) z = 2000 · 0.3 · 0.3.
    {"aluminous spinel without Fe3",
     {0, 0, 2, 0, 0, 0.3, 0, 0.7, 0, 0, 0},
     true,
     {-0.35667494, -1.2039728, -30},
     {180, 980, 39980}},
    // Al exactly 1 (see AlOfExactlyOneIsInverse): (1 − 1 − 0.1 − 0.2)² · 0.8 = 0.072,
    // 0.2² · 0.8 = 0.032, 0.8 · 0.1² = 0.008.
    {"Al of exactly 1", {0, 0.2, 1, 0.2, 0.4, 1, 0, 0.2, 0, 0, 0}, false,
     {-2.63108916, -3.44201938, -4.82831374}, {0, 0, 0}},
    // Fe3 2, Fe2 1, no Al, Cr or Ti: mt 1, usp and cmt 0.
    {"magnetite by the ferric estimate", kMagnetiteAsFeO, false, {0, -30, -30}, {0, 0, 0}},
};

TEST(SpinelSet2, Cases) {
  for (const Set2Case& c : kSet2Cases) {
    SCOPED_TRACE(c.what);
    const auto r = evaluate(set2_models(), c.formula, c.ln_a, c.rt_ln_gamma);
    if (!r) continue;
    EXPECT_EQ(r->ferric_text, kFerricText);
    EXPECT_EQ(r->oxygens, 4);
    EXPECT_EQ(r->nend, 3);
    const std::array<std::string_view, 3> names =
        c.aluminous ? std::array<std::string_view, 3>{"sp", "herc", "mt"}
                    : std::array<std::string_view, 3>{"mt", "usp", "cmt"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r->end_names[k], names[k]);
    if (c.aluminous) {
      EXPECT_EQ(r->nsites, 3);
      EXPECT_EQ(r->model_text, "3-site mixing for disordered aluminous spinels");
      EXPECT_EQ(r->warning, "Whs=2.0, Whm=39, Wms=41 (kJ)");
    } else {
      EXPECT_EQ(r->nsites, 2);
      EXPECT_EQ(r->model_text, "");
      EXPECT_EQ(r->warning, "ideal mixing in inverse spinels ");
      for (double g : r->gamma) EXPECT_EQ(g, 1);
    }
  }
}

TEST(SpinelSet2, AlOfExactlyOneIsInverse) {
  // These oxides normalise to exactly 1 Al (checked below), the edge of the aluminous branch.
  OxideVector wt = analysis_of({0, 0.2, 1, 0.2, 0.4, 1, 0, 0.2, 0, 0, 0});
  RecordingConsole console;
  const ModelResult r = set2::spinel(wt, {kAt550, console});
  ASSERT_EQ(r.cats[Al], 1.0);
  EXPECT_EQ(r.end_names[0], "mt");
  EXPECT_TRUE(r.model_text.empty());
}

TEST(SpinelSet2, AllElevenCoefficientsAreOne) {
  OxideVector wt = analysis_of({0, 0, 1.8, 0, 0.2, 0.4, 0, 0.6, 0, 0, 0});
  RecordingConsole console;
  const ModelResult r = set2::spinel(wt, {kAt550, console});
  for (std::size_t k = 3; k < kMaxEndMembers; ++k) EXPECT_EQ(r.gamma[k], 1);
}

TEST(Spinel, FerricEstimateOfBothSets) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    SCOPED_TRACE(set->program);
    OxideVector wt = analysis_of(kMagnetiteAsFeO);
    const double feo = wt[FeO];
    RecordingConsole console;
    const auto r = evaluate_mineral(*set, sp, wt, kAt550, console);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->cats[Fe3], 2, 1e-12);
    EXPECT_NEAR(r->cats[Fe2], 1, 1e-12);
    EXPECT_NEAR(r->cation_total, 3, 1e-12);
    EXPECT_NEAR(r->ferric_ratio, 2.0 / 3, 1e-12);
    EXPECT_NEAR(wt[Fe2O3], 2.0 / 3 * feo * kFeOToFe2O3, 1e-12);
    EXPECT_NEAR(wt[FeO], feo / 3, 1e-12);
    // No estimate with Fe2O3 analysed (the rewritten vector), at a cation total of exactly 3
    // or without FeO.
    const OxideVector rewritten = wt;
    EXPECT_EQ(evaluate_mineral(*set, sp, wt, kAt550, console)->ferric_ratio, 0);
    EXPECT_EQ(wt, rewritten);
    OxideVector exact = analysis_of({0, 0, 2, 0, 0, 0.3, 0, 0.7, 0, 0, 0});
    const auto at3 = evaluate_mineral(*set, sp, exact, kAt550, console);
    ASSERT_EQ(at3->cation_total, 3.0);  // these oxides normalise to exactly 3 cations
    EXPECT_EQ(at3->ferric_ratio, 0);
    OxideVector no_feo = analysis_of({0, 0, 2, 0, 0, 0, 0, 1.2, 0, 0, 0});
    const auto without = evaluate_mineral(*set, sp, no_feo, kAt550, console);
    EXPECT_GT(without->cation_total, 3);
    EXPECT_EQ(without->ferric_ratio, 0);
  }
}

}  // namespace
}  // namespace dovrel
