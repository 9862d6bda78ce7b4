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
  double pressure_kbar;
  double fe3;                         // after the ferric step
  bool high_si;                       // set 62 warns
  std::array<double, 3> ln_a;         // en, fs, mgts
  std::array<double, 3> rt_ln_gamma;  // J
};

const OxideVector kEnstatite = analysis({{Si, 2}, {Mg, 2}});

// p = (en, fs, mgts, odi, mess, cren); the comments give the sites and p worked by hand.
const Case kCases[] = {
    // p(en) = 1: fs and mgts at infinite dilution, W(en-mgts) = 13000 − 150·P.
    {"enstatite at 6 kbar", kEnstatite, 6, 0, false, {0, -30, -30}, {0, 2000, 12100}},
    {"enstatite at 0 kbar", kEnstatite, 0, 0, false, {0, -30, -30}, {0, 2000, 13000}},
    // Total of exactly 4 with FeO: no estimate. M1 Mg 0.625, Fe2 0.375; M2 Mg 0.625,
    // Fe2 0.375; f = 0.375, p(en) = 0.625, p(fs) = 0.375.
    {"at 4 cations",
     analysis({{Si, 2}, {Fe2, 0.75}, {Mg, 1.25}}),
     6,
     0,
     false,
     {std::log(0.625 * 0.625), std::log(0.375 * 0.375), -30},
     {0.375 * 0.375 * 2000, 0.625 * 0.625 * 2000,
      0.625 * 12100 + 0.375 * 6100 - 0.625 * 0.375 * 2000}},
    // T Si 0.945, Al 0.055; M1 Al 0.04, room 0.92 shared 1.3 : 0.55; Ca 0.04 all on M2, so
    // Ca' = 0 and p(odi) = 0.04.
    {"granulite opx",
     analysis({{Si, 1.89}, {Ti, 0.01}, {Al, 0.15}, {Cr, 0.01}, {Fe3, 0.03}, {Fe2, 0.55},
               {Mn, 0.02}, {Mg, 1.3}, {Ca, 0.04}, {Na, 0.01}}),
     6,
     0.03,
     false,
     {-0.8898802268, -2.610282757, -4.036944932},
     {438.8747607, 554.3408123, 10357.51833}},
    // 4.0325 cations: scaled by 4/4.0325, 12·(1 − 4/4.0325) of Fe turns Fe3.
    {"ferric estimate",
     analysis({{Si, 1.8425}, {Al, 0.25}, {Fe2, 0.7}, {Mg, 1.2}, {Ca, 0.04}}),
     6,
     12 * (1 - 4 / 4.0325),
     false,
     {-1.088414814, -2.466393155, -3.317971521},
     {641.2155822, 213.8044447, 9299.387771}},
    // 4.05 cations with Fe2 0.3: the 0.2 limit stops the scaling.
    {"estimate limited to 0.2",
     analysis({{Si, 1.8}, {Al, 0.3}, {Fe2, 0.3}, {Mg, 1.6}, {Ca, 0.05}}),
     6,
     0.2 * 0.3 * 6 / 6.03,
     false,
     {-0.5164404442, -4.310680414, -2.818507832},
     {279.7417192, 476.9926188, 10502.33036}},
    // 3.9575 cations: v = 0.0425, p(mess) = 0.085, p(mgts) = 0.0975 − 0.01 − 0.085.
    {"cation deficit",
     analysis({{Si, 1.9775}, {Al, 0.12}, {Fe3, 0.02}, {Fe2, 0.6}, {Mg, 1.2}, {Ca, 0.03},
               {Na, 0.01}}),
     6,
     0.02,
     false,
     {-1.027686285, -2.413980647, -3.597574864},
     {467.8991742, 803.2107749, 9161.549219}},
    // No Al and Si above 2 (5.995 oxygens, renormalised): T all Si; p(mgts) = −Na − 2v.
    {"no Al, Si above 2",
     analysis({{Si, 2.07}, {Fe3, 0.06}, {Fe2, 0.6}, {Mg, 1.1}, {Ca, 0.05}, {Na, 0.03}}),
     6,
     0.06 * 6 / 5.995,
     true,
     {-1.205072058, -2.417343665, -30},
     {586.1853096, 2285.039541, 13222.39493}},
    // M1 Al 0.98 with Fe3 0.1 and Ti 0.02: no room, Mg and Fe2 go to M2 only.
    {"M1 full of Al, Fe3 and Ti",
     analysis({{Si, 1.9}, {Ti, 0.02}, {Al, 1.08}, {Fe3, 0.1}, {Fe2, 0.09}, {Mg, 0.3}}),
     6,
     0.1,
     false,
     {-30, -30, std::log(1.41421 * 0.3 * 0.98 * std::pow(0.95 * 0.05, 0.25))},
     {55469.17458, 57847.55296, 19315.12053}},
    // Ca 1.1: M2 takes 1, Ca' = 0.1; p = (0.9, 0, 0, 1, 0, 0).
    {"Ca above 1",
     analysis({{Si, 2}, {Mg, 0.9}, {Ca, 1.1}}),
     6,
     0,
     false,
     {-30, -30, -30},
     {9772.170686, 5995.54731, 33887.7551}},
};

void check(const ModelSet& set, bool warns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const Conditions at = Conditions::at(c.pressure_kbar, kAt550.temperature_k);
    const auto r = evaluate_mineral(set, opx, wt, at, console);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model_text, "M1-M2 site mixing + 1/4 T-site S mixing");
    EXPECT_EQ(r->ferric_text, "Ferric from:  Cation Sum = 4 for 6 oxygens");
    EXPECT_EQ(r->warning, warns && c.high_si ? kHighSi : "");
    EXPECT_EQ(r->nend, 3);
    EXPECT_EQ(r->nsites, 2);
    EXPECT_EQ(r->oxygens, 6);
    EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-9);
    expect_end_members(*r, 3, c.ln_a, c.rt_ln_gamma, at.rt, 1e-8, 1e-3);
  }
}

TEST(OrthopyroxeneSet62, Cases) { check(set62_models(), true); }
TEST(OrthopyroxeneSet2, Cases) { check(set2_models(), false); }

TEST(OrthopyroxeneSet62, EndMembersAndLimitedEstimate) {
  RecordingConsole console;
  OxideVector wt = kCases[5].wt;
  const auto r = evaluate_mineral(set62_models(), opx, wt, kAt550, console);
  ASSERT_TRUE(r);
  // odi, mess and cren are mixed but neither reported nor named.
  const std::array<std::string_view, 6> names{"en", "fs", "mgts", "", "", ""};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r->end_names[k], names[k]);
  EXPECT_NEAR(r->ferric_ratio, 0.2, 1e-12);
  EXPECT_GT(r->cation_total, 4);
  OxideVector at4 = kCases[2].wt;
  EXPECT_EQ(evaluate_mineral(set62_models(), opx, at4, kAt550, console)->cation_total, 4);
  EXPECT_EQ(at4, kCases[2].wt);  // no estimate
}

}  // namespace
}  // namespace dovrel
