#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "formula/sites.hpp"
#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/model_checks.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::expect_end_members;
using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);

// Oxides that normalise back to the given cations on their own oxygen count (12 here).
OxideVector analysis(std::initializer_list<std::pair<Cation, double>> cations) {
  OxideVector formula{};
  for (const auto& [cation, amount] : cations) formula[cation] = amount;
  return testing::analysis_of(formula);
}

struct Case {
  const char* what;
  OxideVector wt;
  double fe3;                       // after the ferric step
  std::array<double, 6> ln_a;       // end-member order of the set
  std::array<double, 6> rt_ln_gamma;  // J
};

// Runs each case through the set's table, so registration and the arithmetic trap are
// exercised too: every case must give a result.
void check(const ModelSet& set, const Case& c, int nend) {
  SCOPED_TRACE(c.what);
  OxideVector wt = c.wt;
  RecordingConsole console;
  const auto r = evaluate_mineral(set, g, wt, kAt550, console);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nend, nend);
  EXPECT_EQ(r->nsites, 3);
  EXPECT_EQ(r->oxygens, 12);
  EXPECT_EQ(r->model_text, "2-site mixing + Regular solution gammas");
  EXPECT_EQ(r->ferric_text, "Ferric from:  Cation Sum = 8 for 12 oxygens");
  EXPECT_EQ(r->warning, "mixing terms from regular solution");
  EXPECT_NEAR(r->cats[Fe3], c.fe3, 1e-9);
  expect_end_members(*r, nend, c.ln_a, c.rt_ln_gamma, kAt550.rt, 1e-8, 1e-3);
}

// Formulas on 12 oxygens; the site fractions of each case are worked out in its comment.
const OxideVector kPyrope = analysis({{Si, 3}, {Al, 2}, {Mg, 3}});
// Y: Al 0.95, Fe3 0.04 (of 0.05 room), Cr 0.01; X: Mg 0.2, Fe2 0.6, Ca 0.15, Mn 0.05.
const OxideVector kAlmandine = analysis(
    {{Si, 3}, {Al, 1.9}, {Cr, 0.02}, {Fe3, 0.08}, {Fe2, 1.8}, {Mn, 0.15}, {Mg, 0.6}, {Ca, 0.45}});
// 11.9 oxygens, 8 cations: 8·12/11.9 on 12 oxygens; scaling back by 11.9/12 turns 0.2 Fe
// into Fe3 (ratio 0.1). Y: Al 0.9, Fe3 0.1; X: Mg 0.2, Fe2 0.6, Ca 0.2.
const OxideVector kEstimate = analysis({{Si, 3}, {Al, 1.8}, {Fe2, 2}, {Mg, 0.6}, {Ca, 0.6}});
// Cation total of exactly 8 with FeO (this formula normalises to 8 to the last bit).
const OxideVector kAtEight = analysis({{Si, 3}, {Al, 2}, {Fe2, 2}, {Mg, 0.5}, {Ca, 0.5}});
// Ti 0.1 and Al 1.8 leave 0.05 of Y for Fe3 0.2 (0.1 of it fits); Cr 0.02 on Y.
// X: Ca 0.3, Mn 0.1, and 0.54 Mg with 1.2 Fe2 (2.94 on X).
const OxideVector kFe3BeyondRoom =
    analysis({{Si, 2.9}, {Ti, 0.1}, {Al, 1.8}, {Cr, 0.04}, {Fe3, 0.2}, {Fe2, 1.2}, {Mn, 0.3},
              {Mg, 0.54}, {Ca, 0.9}});
// Ca + Mn = 3 and Al 2: no X room for Mg, no Y room for Fe3.
const OxideVector kCaMnFull = analysis({{Si, 2.9}, {Al, 2}, {Mn, 0.6}, {Mg, 0.2}, {Ca, 2.4}});
// Y: Al 0.95, Fe3 0.03, Cr 0.02; X: Fe2 0.9, Ca 0.1.
const OxideVector kNoMg =
    analysis({{Si, 3}, {Al, 1.9}, {Cr, 0.04}, {Fe3, 0.06}, {Fe2, 2.7}, {Ca, 0.3}});
// Y as above; X: Mg 0.4, Fe2 0.5, Mn 0.1.
const OxideVector kNoCa = analysis(
    {{Si, 3}, {Al, 1.9}, {Cr, 0.04}, {Fe3, 0.06}, {Fe2, 1.5}, {Mn, 0.3}, {Mg, 1.2}});
// X: Ca 0.7, Mn 0.2 and 0.1 left empty: there is no Mg or Fe2 to share it.
const OxideVector kNoFeMg = analysis({{Si, 3.15}, {Al, 2}, {Mn, 0.6}, {Ca, 2.1}});

constexpr double kEstimateFe3 = 0.2;

// RT ln γ (J) of the end-members in the asymmetric formalism with the published energies
// and size parameters of each set, at the proportions p that each case works out.
template <std::size_t N>
std::array<double, 6> formalism_rt_ln_gamma(const InteractionMatrix<N>& w,
                                            const std::array<double, N>& alpha,
                                            const std::array<double, N>& p) {
  std::array<double, 6> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = asfgamma(k, w, alpha, p);
  return out;
}

// py, gr, alm, kho, spss
std::array<double, 6> set62_rt_ln_gamma(const std::array<double, 5>& p) {
  const InteractionMatrix<5> w{{
      {0, 31000, 2500, 5400, 2000},
      {0, 0, 5000, -15300, 0},
      {0, 0, 0, 22600, 2000},
      {0, 0, 0, 0, 29400},
      {},
  }};
  return formalism_rt_ln_gamma<5>(w, {1, 2.7, 1, 1, 1}, p);
}

// py, gr, alm, spss, andr, uvar
std::array<double, 6> set2_rt_ln_gamma(const std::array<double, 6>& p) {
  const InteractionMatrix<6> w{{
      {0, 30000, 4100, 9200, 87000, 51000},
      {0, 0, 4500, 300, 2000, 2000},
      {0, 0, 0, 1900, 61000, 25000},
      {0, 0, 0, 0, 32000, 32000},
      {0, 0, 0, 0, 0, 2000},
      {},
  }};
  return formalism_rt_ln_gamma<6>(w, {1, 1, 1, 1, 1, 1}, p);
}

TEST(GarnetSet62, Cases) {
  // p = (py, gr, alm, kho, spss) with p(py) = x(Mg,X) − x(Fe3,Y); Al on Y is 1 − Fe3 − Cr.
  const Case cases[] = {
      // Pure pyrope: γ of the others at infinite dilution, gr scaled by 2·2.7/3.7.
      {"pyrope", kPyrope, 0, {0, -30, -30, -30, -30}, {0, 31000 * 5.4 / 3.7, 2500, 5400, 2000}},
      {"almandine",
       kAlmandine,
       0.08,
       {std::log(0.9025 * 0.008), std::log(0.9025 * 0.003375), std::log(0.9025 * 0.216),
        std::log(0.0016 * 0.008), std::log(0.9025 * 0.000125)},
       set62_rt_ln_gamma({0.2 - 0.04, 0.15, 0.6, 0.04, 0.05})},
      {"ferric estimate",
       kEstimate,
       kEstimateFe3,
       {std::log(0.81 * 0.008), std::log(0.81 * 0.008), std::log(0.81 * 0.216),
        std::log(0.01 * 0.008), -30},
       set62_rt_ln_gamma({0.2 - 0.1, 0.2, 0.6, 0.1, 0})},
      // No estimate at exactly 8. X: Ca 1/6, room 5/6 split 0.5 : 2, so Mg 1/6, Fe2 2/3.
      {"cation total of exactly 8",
       kAtEight,
       0,
       {3 * std::log(1.0 / 6), 3 * std::log(1.0 / 6), 3 * std::log(2.0 / 3), -30, -30},
       set62_rt_ln_gamma({1.0 / 6, 1.0 / 6, 2.0 / 3, 0, 0})},
      // Al on Y 1 − 0.05 − 0.02 = 0.93; X room 0.6 split 0.54 : 1.2.
      {"Fe3 beyond the room on Y",
       kFe3BeyondRoom,
       0.2,
       {std::log(0.8649 * std::pow(0.6 * 0.54 / 1.74, 3)), std::log(0.8649 * 0.027),
        std::log(0.8649 * std::pow(0.6 * 1.2 / 1.74, 3)),
        std::log(0.0025 * std::pow(0.6 * 0.54 / 1.74, 3)),
        std::log(0.8649 * 0.001)},
       set62_rt_ln_gamma({0.6 * 0.54 / 1.74 - 0.05, 0.3, 0.6 * 1.2 / 1.74, 0.05, 0.1})},
      {"Ca + Mn of 3",
       kCaMnFull,
       0,
       {-30, 3 * std::log(0.8), -30, -30, 3 * std::log(0.2)},
       set62_rt_ln_gamma({0, 0.8, 0, 0, 0.2})},
      // f = 1: no Mg on X, p(py) = −0.03.
      {"FeO without MgO",
       kNoMg,
       0.06,
       {-30, std::log(0.9025 * 0.001), std::log(0.9025 * 0.729), -30, -30},
       set62_rt_ln_gamma({-0.03, 0.1, 0.9, 0.03, 0})},
      // Neither Fe2 nor Mg: neither takes any X room, so py, alm and kho are absent.
      {"neither Fe2 nor Mg",
       kNoFeMg,
       0,
       {-30, 3 * std::log(0.7), -30, -30, 3 * std::log(0.2)},
       set62_rt_ln_gamma({0, 0.7, 0, 0, 0.2})},
  };
  for (const Case& c : cases) check(set62_models(), c, 5);
}

TEST(GarnetSet2, Cases) {
  // p = (py, gr, alm, spss, andr, uvar) with p(gr) = 1 − the others; Al on Y is y0.
  const Case cases[] = {
      {"pyrope", kPyrope, 0, {0, -30, -30, -30, -30, -30}, {0, 30000, 4100, 9200, 87000, 51000}},
      // uvar: 0.0001 · 0.003375 is below e^−13.8.
      {"almandine",
       kAlmandine,
       0.08,
       {std::log(0.9025 * 0.008), std::log(0.9025 * 0.003375), std::log(0.9025 * 0.216),
        std::log(0.9025 * 0.000125), std::log(0.0016 * 0.003375), -30},
       set2_rt_ln_gamma({0.2, 1 - 0.9, 0.6, 0.05, 0.04, 0.01})},
      {"ferric estimate",
       kEstimate,
       kEstimateFe3,
       {std::log(0.81 * 0.008), std::log(0.81 * 0.008), std::log(0.81 * 0.216), -30,
        std::log(0.01 * 0.008), -30},
       set2_rt_ln_gamma({0.2, 1 - 0.9, 0.6, 0, 0.1, 0})},
      {"cation total of exactly 8",
       kAtEight,
       0,
       {3 * std::log(1.0 / 6), 3 * std::log(1.0 / 6), 3 * std::log(2.0 / 3), -30, -30, -30},
       set2_rt_ln_gamma({1.0 / 6, 1.0 / 6, 2.0 / 3, 0, 0, 0})},
      // Al on Y stays 0.9; X fractions are the cations over 3.
      {"Fe3 beyond the room on Y",
       kFe3BeyondRoom,
       0.2,
       {std::log(0.81 * 0.18 * 0.18 * 0.18), std::log(0.81 * 0.027), std::log(0.81 * 0.064),
        std::log(0.81 * 0.001), std::log(0.0025 * 0.027), std::log(0.0004 * 0.027)},
       set2_rt_ln_gamma({0.18, 1 - 0.75, 0.4, 0.1, 0.05, 0.02})},
      // p(gr) = 1 − 1.05 = −0.05.
      {"Ca-free",
       kNoCa,
       0.06,
       {std::log(0.9025 * 0.064), -30, std::log(0.9025 * 0.125), std::log(0.9025 * 0.001), -30,
        -30},
       set2_rt_ln_gamma({0.4, 1 - 1.05, 0.5, 0.1, 0.03, 0.02})},
  };
  for (const Case& c : cases) check(set2_models(), c, 6);
}

TEST(GarnetSet62, EndMembers) {
  OxideVector wt = kAlmandine;
  RecordingConsole console;
  const ModelResult r = set62::garnet(wt, {kAt550, console});
  const std::array<std::string_view, 5> names{"py", "gr", "alm", "kho", "spss"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(r.end_names[k], names[k]);
}

TEST(GarnetSet2, EndMembers) {
  OxideVector wt = kAlmandine;
  RecordingConsole console;
  const ModelResult r = set2::garnet(wt, {kAt550, console});
  const std::array<std::string_view, 6> names{"py", "gr", "alm", "spss", "andr", "uvar"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.end_names[k], names[k]);
}

// The estimate rewrites the caller's FeO and Fe2O3; a second call then skips it and the
// normalisation alone gives back the estimated Fe3 (to the rounding of the FeO factor).
TEST(GarnetSet62, FerricEstimateRewritesTheAnalysis) {
  OxideVector wt = kEstimate;
  const double feo = wt[FeO];
  RecordingConsole console;
  const ModelResult first = set62::garnet(wt, {kAt550, console});
  EXPECT_NEAR(first.ferric_ratio, 0.1, 1e-12);
  EXPECT_NEAR(first.cation_total, 8, 1e-12);
  EXPECT_NEAR(wt[Fe2O3], 0.1 * feo * kFeOToFe2O3, 1e-12);
  EXPECT_NEAR(wt[FeO], 0.9 * feo, 1e-12);
  const ModelResult second = set62::garnet(wt, {kAt550, console});
  EXPECT_EQ(second.ferric_ratio, 0);
  EXPECT_NEAR(second.cats[Fe3], kEstimateFe3, 1e-5);
}

TEST(GarnetSet2, NoEstimateAtExactlyEightCations) {
  OxideVector wt = kAtEight;
  const OxideVector before = wt;
  RecordingConsole console;
  const ModelResult r = set2::garnet(wt, {kAt550, console});
  ASSERT_EQ(r.cation_total, 8);  // the formula hits 8 to the last bit
  EXPECT_EQ(r.ferric_ratio, 0);
  EXPECT_EQ(wt, before);
}

}  // namespace
}  // namespace dovrel
