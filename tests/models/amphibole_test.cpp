#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "models/shared/amphibole.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);

struct Cations {
  double si = 0, al = 0, fe3 = 0, fe2 = 0, mg = 0, ca = 0, na = 0, k = 0;

  OxideVector vector() const {
    OxideVector c{};
    c[Si] = si;
    c[Al] = al;
    c[Fe3] = fe3;
    c[Fe2] = fe2;
    c[Mg] = mg;
    c[Ca] = ca;
    c[Na] = na;
    c[K] = k;
    return c;
  }
  // Weight percents of these cations; with 23 oxygens' worth of them, oxnorm on 23 oxygens
  // gives them back.
  OxideVector analysis() const {
    const OxideVector c = vector();
    OxideVector wt{};
    for (std::size_t i = 0; i < kOxideCount; ++i)
      wt[i] = c[i] * kOxides[i].molecular_weight / kOxides[i].cations;
    return wt;
  }
};

// ---- Ferric estimate, common to both sets ----

struct FactorCase {
  const char* what;
  Cations c;
  double factor;
};

const FactorCase kFactorCases[] = {
    {"L >= 1 (r6 = r8 = 1) and w below U = 1: no Fe3", {8, 0, 0, 1, 4, 2, 0, 0}, 1},
    {"L = 13/13.5 < 1, w = 46/48 < U = 15/15.5: the mean",
     {7, 1.5, 0, 2, 3, 2, 0.5, 0},
     (15 / 15.5 + 13 / 13.5) / 2},
    {"L < 1 and w = 46/46.5 above U = 8/8.4: w", {8.4, 0, 0, 0.5, 4.6, 2, 0, 0}, 46 / 46.5},
    {"L = r8 = 1 and w = 46/46.125 above U = 16/16.5: w whatever L",
     {7, 1, 0, 0.125, 4.875, 2, 1.5, 0},
     46 / 46.125},
    {"L = 13/13.375 < 1, w = 46/48.875 = U = 2/2.125 = 16/17: r9 = 36/37.5",
     {7, 1.5, 0, 2.875, 2, 2.125, 0, 0},
     36 / 37.5},
    {"no Ca: r4 is 1 (no division), L = r6 = r7 = 1", {8, 0, 0, 2, 5, 0, 0, 0}, 1},
};

TEST(Amphibole, FerricFactorBranches) {
  for (const FactorCase& c : kFactorCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(shared::amphibole_ferric_factor(c.c.vector()), c.factor, 1e-15);
  }
}

// Hornblende Si 6.5, Al 2.5, Fe2 2.2, Mg 2, Ca 1.8, Na 0.5 (23 oxygens, 15.5 cations):
// U = 1, L = 13/13.2, w = 46/48.2, so f = (1 + 13/13.2)/2 = 131/132.
const Cations kHornblende{6.5, 2.5, 0, 2.2, 2, 1.8, 0.5, 0};

TEST(Amphibole, FerricEstimateFromTheMeanOfTheLimits) {
  OxideVector wt = kHornblende.analysis();
  const double feo = wt[FeO];
  RecordingConsole console;
  const ModelResult r = set62::amphibole(wt, {kAt550, console});
  const double f = 131.0 / 132.0;
  EXPECT_NEAR(r.cats[Fe3], 46.0 / 132, 1e-12);            // 46·(1 − f)
  EXPECT_NEAR(r.cats[Fe2], 2.2 * f - 46.0 / 132, 1e-12);
  EXPECT_NEAR(r.cats[Si], 6.5 * f, 1e-12);
  EXPECT_NEAR(r.cation_total, 15.5 * f, 1e-12);
  EXPECT_NEAR(r.ferric_ratio, 46 / 288.2, 1e-12);          // (46/132)/(2.2·131/132)
  EXPECT_NEAR(wt[Fe2O3], 46 / 288.2 * feo * kFeOToFe2O3, 1e-12);
  EXPECT_NEAR(wt[FeO], (1 - 46 / 288.2) * feo, 1e-12);
  EXPECT_EQ(r.ferric_text,
            "Ferric from:  Av from max and min constraints. Marrick & Corvane 1993");
  EXPECT_EQ(r.oxygens, 23);
  EXPECT_TRUE(r.needs_h2o);
}

TEST(Amphibole, NoEstimateWithFe2O3OrWithoutFeO) {
  Cations with_fe3 = kHornblende;
  with_fe3.fe3 = 0.2;
  Cations without_fe = kHornblende;
  without_fe.fe2 = 0;
  without_fe.mg = 4.2;
  for (const Cations& c : {with_fe3, without_fe}) {
    OxideVector wt = c.analysis();
    const OxideVector before = wt;
    RecordingConsole console;
    const ModelResult r = set62::amphibole(wt, {kAt550, console});
    EXPECT_EQ(wt, before);
    EXPECT_EQ(r.ferric_ratio, 0);
    EXPECT_NEAR(r.cats[Fe3], c.fe3 * 23 / (23 + 1.5 * c.fe3), 1e-12);
    EXPECT_NEAR(r.cats[Fe2], c.fe2 * 23 / (23 + 1.5 * c.fe3), 1e-12);
  }
}

// Si 7, Al 1, Fe2 1, Mg 4.5, Ca 1, Na 2: w = 46/47 above U = 16/16.5 gives f = w, below the
// limit b0 = 46/(0.7 + 46) that keeps Fe3/(Fe3 + Fe2) at 0.7.
TEST(Amphibole, EstimateLimitedToFerricRatio07) {
  OxideVector wt = Cations{7, 1, 0, 1, 4.5, 1, 2, 0}.analysis();
  RecordingConsole console;
  const ModelResult r = set2::amphibole(wt, {kAt550, console});
  const double b0 = 46 / 46.7;
  EXPECT_NEAR(r.ferric_ratio, 0.7, 1e-12);
  EXPECT_NEAR(r.cats[Fe3], 46 * (1 - b0), 1e-12);
  EXPECT_NEAR(r.cats[Si], 7 * b0, 1e-12);
}

// An analysis with neither FeO nor MgO takes the iron share as 0 and is not skipped.
TEST(Amphibole, NoFeNoMgIsEvaluated) {
  OxideVector wt = Cations{8, 2, 0, 0, 0, 2, 1, 0}.analysis();
  wt[MnO] = 5 * 70.94;
  RecordingConsole console;
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    OxideVector copy = wt;
    EXPECT_TRUE(evaluate_mineral(*set, amph, copy, kAt550, console).has_value());
  }
}

// ---- Groups and activities, per set ----

struct Case {
  const char* what;
  Cations c;
  std::string_view model_text;
  std::string_view warning;
  int nsites;
  int nend;
  std::array<std::string_view, 5> names;
  std::array<double, 5> ln_a;
  std::array<double, 5> rt_ln_gamma;  // J
};

void check(const Case& c, Model model) {
  SCOPED_TRACE(c.what);
  OxideVector wt = c.c.analysis();
  RecordingConsole console;
  const ModelResult r = model(wt, {kAt550, console});
  EXPECT_EQ(r.model_text, c.model_text);
  EXPECT_EQ(r.warning, c.warning);
  EXPECT_EQ(r.nsites, c.nsites);
  ASSERT_EQ(r.nend, c.nend);
  for (int i = 0; i < c.nend; ++i) {
    SCOPED_TRACE(c.names[i]);
    EXPECT_EQ(r.end_names[i], c.names[i]);
    EXPECT_NEAR(r.ln_a[i], c.ln_a[i], 1e-9);
    EXPECT_NEAR(std::log(r.gamma[i]) * kAt550.rt, c.rt_ln_gamma[i], 1e-6);
  }
  for (std::size_t i = c.nend; i < kMaxEndMembers; ++i) EXPECT_EQ(r.ln_a[i], -20);
  EXPECT_TRUE(r.needs_h2o);
}

constexpr std::string_view kFeMgText =
    "Ideal mixing model for Fe-Mg amphiboles (with half Smix on T1)";
constexpr std::string_view kSodicText =
    "Ideal mixing model for sodic amphiboles (with half Smix on T1)";
constexpr std::string_view kSiWarning = "** warning too much Si, analysis unreliable **";
constexpr std::string_view kNoGroup = "** no amphibole group fits this analysis **";
constexpr std::array<std::string_view, 5> kFeMgNames{"cumm", "grun"};
constexpr std::array<std::string_view, 5> kCalcicNames{"tr", "fact", "ts", "parg", "gl"};
constexpr std::array<std::string_view, 5> kSodic62Names{"gl", "fgl", "rieb", "tr"};
constexpr std::array<std::string_view, 5> kSodic2Names{"gl", "fgl", "rieb"};

// The compositions, on 23 oxygens:
// Mg-cummingtonite Si 8 Mg 7: x(Si,T1) = x(Mg,M2) = x(v,A) = 1, Mg4 = 2, so a(cumm) = 4.
const Cations kMgCummingtonite{8, 0, 0, 0, 7, 0, 0, 0};
// Tremolite Si 8 Mg 5 Ca 2: p(tr) = 1, every other proportion 0.
const Cations kTremolite{8, 0, 0, 0, 5, 2, 0, 0};
// Tremolite-ferroactinolite 50:50, FeO without Fe2O3: L = r8 = 13/13 = 1, so no Fe3. xFe 0.5,
// B 0, a(tr) = a(fact) = 0.5³·0.5² = 1/32, p(tr) = p(fact) = 0.5.
const Cations kActinolite{8, 0, 0, 2.5, 2.5, 2, 0, 0};
// Si 8.4 Mg 4.2 Ca 2, cation total 14.6: x(Si,T1) 0.999 with the warning, x(Al,T1) 0.001,
// x(v,A) 1.4, x(Mg,M2) 0.8, x(Al,M2) 0.2, x(Na,M4) 0.2, x(Na,A) −0.4; calcic.
// a(tr) = 1.4·0.8²·0.999, a(ts) = 2·1.4·0.2²·√(0.001·0.999), a(gl) = 1.4·0.2²·0.2²·0.999;
// p = (1.2, 0, 0.2, −0.4, 0.2, 0, 0, −0.2, 0, 0).
const Cations kSiRich{8.4, 0, 0, 0, 4.2, 2, 0, 0};
// Winchite Si 8 Al 1 Mg 4 Ca 1 Na 1: x(Ca,M4) exactly 0.5 is not calcic; x(Na,M4) 0.5, sodic.
// x(Al,M2) = x(Mg,M2) = 0.5, so a(gl) = a(tr) = 0.5²·0.5² = 1/16.
const Cations kWinchite{8, 1, 0, 0, 4, 1, 1, 0};
// Glaucophane-riebeckite Si 8 Al 1 Fe3 1 Fe2 1.5 Mg 1.5 Na 2 (Fe2O3 given, no estimate):
// xFe 0.5, x(Al,M2) = x(Fe3,M2) = 0.5, x(Mg,M2) 0: a(gl) = a(fgl) = a(rieb) = 1/32.
const Cations kGlaucophaneRiebeckite{8, 1, 1, 1.5, 1.5, 0, 2, 0};
// Ca 0.4 Na 1 (x(Ca,M4) 0.2, x(Na,M4) 0.5): sodic, gammas as for winchite (p(tr) = x(Mg,M2)
// = 0.5), a(tr) = 0.2²·0.5².
const Cations kLowCaSodic{8, 1, 0, 0, 4.6, 0.4, 1, 0};
// x(Ca,M4) 0.4 with x(Na,M4) 0.2, and x(Ca,M4) 0.2 with x(Na,M4) 0.35: no group.
const Cations kNoGroupCa{8, 0.4, 0, 0, 5.4, 0.8, 0.4, 0};
const Cations kNoGroupNa{8, 0.7, 0, 0, 5.2, 0.4, 0.7, 0};
// Si 8.4 Mg 5.4 Ca 0.8 (x(Ca,M4) 0.4, x(Na,M4) 0.2): no group; the Si warning stays.
const Cations kNoGroupSiRich{8.4, 0, 0, 0, 5.4, 0.8, 0, 0};

const double kLn32 = std::log(1.0 / 32);
const double kLn16 = std::log(1.0 / 16);
const double kSiRichTr = std::log(1.4 * 0.64 * 0.999);
const double kSiRichTs = std::log(2 * 1.4 * 0.04 * std::sqrt(0.001 * 0.999));
const double kSiRichGl = std::log(1.4 * 0.04 * 0.04 * 0.999);

// Infinite dilution in tremolite: RT ln γ(k) = W(tr,k)·2α_k/(1 + α_k), α 1.5 (ts), 1.7 (parg),
// 0.8 (gl). Sodic gammas by the symmetric formalism over the sodic proportions.
constexpr std::string_view k62Text = "Mixing model of Lodrey et al. (2007)";
const Case kSet62Cases[] = {
    {"Mg-cummingtonite", kMgCummingtonite, kFeMgText, "", 7, 2, kFeMgNames,
     {std::log(4.0), -30}, {0, 33500}},
    {"tremolite", kTremolite, k62Text, "", 5, 5, kCalcicNames, {0, -30, -30, -30, -30},
     {0, 20000, 20000 * 1.2, 25000 * 3.4 / 2.7, 65000 * 1.6 / 1.8}},
    {"actinolite", kActinolite, k62Text, "", 5, 5, kCalcicNames,
     {kLn32, kLn32, -30, -30, -30},
     {20000 / 4.0, 20000 / 4.0, -0.25 * 20000 * 1.5 + 0.5 * (20000 + 27500) * 1.2,
      -0.25 * 20000 * 1.7 + 0.5 * (25000 + 27000) * 3.4 / 2.7,
      -0.25 * 20000 * 0.8 + 0.5 * (65000 + 71000) * 1.6 / 1.8}},
    {"Si 8.4, calcic", kSiRich, k62Text, kSiWarning, 5, 5, kCalcicNames,
     {kSiRichTr, -30, kSiRichTs, -30, kSiRichGl},
     {-5542.279265802, 27610.617220428, 60754.461690916, 28412.408249086, 59387.143596731}},
    {"winchite", kWinchite, kSodicText, "", 5, 4, kSodic62Names, {kLn16, -30, -30, kLn16},
     {0.25 * 65000, 0.5 * 12000 - 0.25 * 65000 + 0.5 * 81000,
      0.5 * 12000 - 0.25 * 65000 + 0.5 * 81000, 0.25 * 65000}},
    // p = (0.25, −0.25, 0.5, 0), scaled by their sum 0.5 to (0.5, −0.5, 1, 0).
    {"glaucophane-riebeckite", kGlaucophaneRiebeckite, kSodicText, "", 5, 4, kSodic62Names,
     {kLn32, kLn32, kLn32, -30}, {3000, 3000, 3000, 70000}},
    {"x(Ca,M4) 0.2, x(Na,M4) 0.5", kLowCaSodic, kSodicText, "", 5, 4, kSodic62Names,
     {kLn16, -30, -30, std::log(0.2 * 0.2 * 0.5 * 0.5)},
     {0.25 * 65000, 0.5 * 12000 - 0.25 * 65000 + 0.5 * 81000,
      0.5 * 12000 - 0.25 * 65000 + 0.5 * 81000, 0.25 * 65000}},
    {"x(Ca,M4) 0.4, x(Na,M4) 0.2", kNoGroupCa, k62Text, kNoGroup, 5, 0, {}, {}, {}},
    {"x(Ca,M4) 0.2, x(Na,M4) 0.35", kNoGroupNa, k62Text, kNoGroup, 5, 0, {}, {}, {}},
    {"Si 8.4 and no group", kNoGroupSiRich, k62Text, kSiWarning, 5, 0, {}, {}, {}},
};

constexpr std::string_view k2Text = "Mixing model of Ruvel et al. (2005)";
const Case kSet2Cases[] = {
    {"Mg-cummingtonite", kMgCummingtonite, kFeMgText, "", 7, 2, kFeMgNames,
     {std::log(4.0), -30}, {0, 17500}},
    {"tremolite", kTremolite, k2Text, "", 5, 5, kCalcicNames, {0, -30, -30, -30, -30},
     {0, 10000, 20000 * 1.2, 33000 * 3.4 / 2.7, 65000 * 1.6 / 1.8}},
    {"actinolite", kActinolite, k2Text, "", 5, 5, kCalcicNames,
     {kLn32, kLn32, -30, -30, -30},
     {10000 / 4.0, 10000 / 4.0, -0.25 * 10000 * 1.5 + 0.5 * (20000 + 12500) * 1.2,
      -0.25 * 10000 * 1.7 + 0.5 * (33000 - 1900) * 3.4 / 2.7,
      -0.25 * 10000 * 0.8 + 0.5 * (65000 + 39300) * 1.6 / 1.8}},
    {"Si 8.4, calcic", kSiRich, k2Text, kSiWarning, 5, 5, kCalcicNames,
     {kSiRichTr, -30, kSiRichTs, -30, kSiRichGl},
     {-2446.134551068, 27310.750539151, 71922.004973844, 58569.936647800, 65997.012834805}},
    // p = (1, 0, 0): gl ideal, fgl and rieb at infinite dilution.
    {"winchite", kWinchite, kSodicText, "", 5, 3, kSodic2Names, {kLn16, -30, -30},
     {0, 10000, 10000}},
    // p = (0.5, 0, 0.5).
    {"glaucophane-riebeckite", kGlaucophaneRiebeckite, kSodicText, "", 5, 3, kSodic2Names,
     {kLn32, kLn32, kLn32}, {2500, 2500, 2500}},
    {"x(Ca,M4) 0.4, x(Na,M4) 0.2", kNoGroupCa, k2Text, kNoGroup, 5, 0, {}, {}, {}},
    {"x(Ca,M4) 0.2, x(Na,M4) 0.35", kNoGroupNa, k2Text, kNoGroup, 5, 0, {}, {}, {}},
};

TEST(AmphiboleSet62, Cases) {
  for (const Case& c : kSet62Cases) check(c, &set62::amphibole);
}

TEST(AmphiboleSet2, Cases) {
  for (const Case& c : kSet2Cases) check(c, &set2::amphibole);
}

}  // namespace
}  // namespace dovrel
