#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "models/dispatcher.hpp"
#include "support/formula_analysis.hpp"
#include "support/model_checks.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::expect_end_members;
using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);
constexpr std::string_view kDisordered = "M1-M2 site mixing + 1/4 T-site S mixing";
constexpr std::string_view kOrdered = "Assumed P2/n ordered pyroxene: ideal coupled mixing";
constexpr std::string_view kHighSi = "** warning: Si > 2.0, analysis may be unreliable **";

// Oxides that normalise back to the given cations on their own oxygen count (6 here).
OxideVector analysis(std::initializer_list<std::pair<Cation, double>> cations) {
  OxideVector formula{};
  for (const auto& [cation, amount] : cations) formula[cation] = amount;
  return testing::analysis_of(formula);
}

struct Case {
  const char* what;
  OxideVector wt;
  bool ordered;
  bool high_si;                       // set 62 warns
  std::array<double, 5> ln_a;         // di, hed, cats, jd, acm
  std::array<double, 5> rt_ln_gamma;  // J
};

// p = (di, hed, cats, jd, acm, oen); the comments give the sites and p worked by hand.
const Case kCases[] = {
    // T Si 1, M1 Mg 1: p(di) = 1; the others at infinite dilution in di, cats scaled by
    // 2·1.9/3.1. Si of exactly 2 and a total of exactly 4: no warning, no Al on T.
    {"diopside",
     analysis({{Si, 2}, {Mg, 1}, {Ca, 1}}),
     false,
     false,
     {0, -30, -30, -30, -30},
     {0, 3000, 12000 * 3.8 / 3.1, 26000, 24000}},
    // Total of exactly 4 with FeO: no estimate. M1 Mg 0.6, Fe2 0.4; f = 0.4;
    // p = (0.25, 0.5, 0, 0, 0, 0.25).
    {"Fe-bearing at 4 cations",
     analysis({{Si, 2}, {Fe2, 0.5}, {Mg, 0.75}, {Ca, 0.75}}),
     false,
     false,
     {std::log(0.75 * 0.6), std::log(0.75 * 0.4), -30, -30, -30},
     {2033.339062, 2436.501117, 14182.37674, 22381.16515, 21859.42602}},
    // T Si 0.95, Al 0.05; M1 Al 0.05 and room 0.88 shared 0.8 : 0.25 (Mg 0.670476,
    // Fe2 0.209524).
    {"augite",
     analysis({{Si, 1.9}, {Ti, 0.02}, {Al, 0.15}, {Fe3, 0.05}, {Fe2, 0.25}, {Mn, 0.01},
               {Mg, 0.8}, {Ca, 0.775}, {Na, 0.05}}),
     false,
     false,
     {std::log(std::sqrt(0.95) * 0.775 * 0.88 * 0.8 / 1.05),
      std::log(std::sqrt(0.95) * 0.775 * 0.88 * 0.25 / 1.05),
      std::log(1.41421 * 0.775 * 0.05 * std::pow(0.95 * 0.05, 0.25)),
      std::log(std::sqrt(0.95) * 0.05 * 0.05), std::log(std::sqrt(0.95) * 0.05 * 0.05)},
     {1218.588088, 2630.741971, 9866.27001, 18887.4153, 17948.42976}},
    // 4.1 cations on 6 oxygens: scaled by 4/4.1, 12·0.1/4.1 of Fe turns Fe3 (ratio 0.75).
    {"ferric estimate",
     analysis({{Si, 2}, {Al, 0.1}, {Fe2, 0.4}, {Mg, 0.6}, {Ca, 0.7}, {Na, 0.3}}),
     false,
     false,
     {-0.9655997434, -2.757359213, -3.989787541, -4.261436609, -2.46967714},
     {2840.810892, 4234.750286, 3462.820556, 11490.58048, 10442.96143}},
    // 4.025 cations with little Fe: the 0.95 limit stops the scaling (total stays above 4).
    {"estimate limited to 0.95",
     analysis({{Si, 1.925}, {Al, 0.2}, {Fe2, 0.05}, {Mg, 0.85}, {Ca, 0.9}, {Na, 0.1}}),
     false,
     false,
     {-0.3123819928, -6.14132761, -2.718856987, -4.476441346, -5.378597567},
     {608.0973301, 2917.864741, 8236.120952, 18637.44593, 17037.12744}},
    // Na-free with 3.975 cations: v = 0.025; p = (0.55, 0.2, 0.055, −0.04, 0.04, 0.125).
    {"Na-free with a cation deficit",
     analysis({{Si, 1.905}, {Ti, 0.02}, {Al, 0.16}, {Fe3, 0.04}, {Fe2, 0.2}, {Mg, 0.8},
               {Ca, 0.85}}),
     false,
     false,
     {std::log(std::sqrt(0.9525) * 0.85 * 0.7), std::log(std::sqrt(0.9525) * 0.85 * 0.175),
      std::log(1.41421 * 0.85 * 0.065 * std::pow(0.9525 * 0.0475, 0.25)), -30, -30},
     {606.0979905, 2410.275221, 11427.00744, 21244.06226, 20075.40356}},
    // Si 2.075: T is all Si, Al 0.1 on M1, cats term 0; v = 0.125.
    {"Si above 2",
     analysis({{Si, 2.075}, {Al, 0.1}, {Mg, 0.85}, {Ca, 0.85}}),
     false,
     true,
     {std::log(0.85 * 0.85), -30, -30, -30, -30},
     {1198.720345, 5358.674315, 27036.30876, 37811.21524, 35152.98739}},
    // Neither Fe2 nor Mg: the iron share is 0, p = (0, 0, 0, 1, 0, 0).
    {"jadeite",
     analysis({{Si, 2}, {Al, 1}, {Na, 1}}),
     false,
     false,
     {-30, -30, -30, 0, -30},
     {26000, 24000, 6000 * 3.8 / 3.1, 0, 0}},
    // Na of exactly 0.4 (this formula normalises to it to the last bit): ordered. M1 Al
    // 0.3825, Mg 0.45, Fe2 0.1.
    {"Na of exactly 0.4",
     analysis({{Si, 1.9625}, {Ti, 0.01}, {Al, 0.42}, {Fe3, 0.05}, {Fe2, 0.1}, {Mg, 0.45},
               {Ca, 0.6}, {Na, 0.4}}),
     true,
     false,
     {std::log(0.45), std::log(0.1), -20, std::log(0.3825), std::log(0.05)},
     {0, 0, 0, 0, 0}},
    // Na of exactly 0.6: ordered. M1 Al 0.5575, room 0.3825 shared 0.3 : 0.1.
    {"Na of exactly 0.6",
     analysis({{Si, 1.9375}, {Ti, 0.01}, {Al, 0.62}, {Fe3, 0.05}, {Fe2, 0.1}, {Mg, 0.3},
               {Ca, 0.4}, {Na, 0.6}}),
     true,
     false,
     {std::log(0.3825 * 0.75), std::log(0.3825 * 0.25), -20, std::log(0.5575), std::log(0.05)},
     {0, 0, 0, 0, 0}},
};

void check(const ModelSet& set, bool warns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const auto r = evaluate_mineral(set, cpx, wt, kAt550, console);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model_text, c.ordered ? kOrdered : kDisordered);
    EXPECT_EQ(r->ferric_text, "Ferric from:  Cation Sum = 4 for 6 oxygens");
    EXPECT_EQ(r->warning, warns && c.high_si ? kHighSi : "");
    EXPECT_EQ(r->nend, 5);
    EXPECT_EQ(r->nsites, 2);
    EXPECT_EQ(r->oxygens, 6);
    expect_end_members(*r, 5, c.ln_a, c.rt_ln_gamma, kAt550.rt, 1e-8, 1e-3);
  }
}

TEST(ClinopyroxeneSet62, Cases) { check(set62_models(), true); }
TEST(ClinopyroxeneSet2, Cases) { check(set2_models(), false); }

TEST(ClinopyroxeneSet62, EndMembersAndExactThresholds) {
  RecordingConsole console;
  OxideVector diopside = kCases[0].wt;
  const auto r = evaluate_mineral(set62_models(), cpx, diopside, kAt550, console);
  ASSERT_TRUE(r);
  // oen is mixed but neither reported nor named.
  const std::array<std::string_view, 6> names{"di", "hed", "cats", "jd", "acm", ""};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r->end_names[k], names[k]);
  EXPECT_EQ(r->cats[Si], 2);  // exactly: no warning
  OxideVector at4 = kCases[1].wt;
  EXPECT_EQ(evaluate_mineral(set62_models(), cpx, at4, kAt550, console)->cation_total, 4);
  EXPECT_EQ(at4, kCases[1].wt);  // no estimate
  OxideVector na04 = kCases[8].wt;
  EXPECT_EQ(evaluate_mineral(set62_models(), cpx, na04, kAt550, console)->cats[Na], 0.4);
  OxideVector na06 = kCases[9].wt;
  EXPECT_EQ(evaluate_mineral(set62_models(), cpx, na06, kAt550, console)->cats[Na], 0.6);
}

// Just inside and just outside the sodium window: Na2O moved by 0.025 %.
TEST(ClinopyroxeneSet2, SodiumWindow) {
  const struct {
    const Case& base;
    double factor;
    bool ordered;
  } cases[] = {{kCases[8], 0.99975, false},
               {kCases[8], 1.00025, true},
               {kCases[9], 0.99975, true},
               {kCases[9], 1.00025, false}};
  for (const auto& c : cases) {
    OxideVector wt = c.base.wt;
    wt[Na2O] *= c.factor;
    RecordingConsole console;
    const auto r = evaluate_mineral(set2_models(), cpx, wt, kAt550, console);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model_text, c.ordered ? kOrdered : kDisordered) << r->cats[Na];
  }
}

}  // namespace
}  // namespace dovrel
