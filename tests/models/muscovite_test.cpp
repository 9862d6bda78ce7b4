#include <gtest/gtest.h>

#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

const Conditions kAt = Conditions::at(6, 823);
constexpr double kP = 6, kT = 823;

// Formulas on 11 oxygens, cations in oxide order (Fe3 given as Fe2O3).
OxideVector mica(double k, double na, double ca, double si, double al, double ti = 0,
                 double fe3 = 0, double mg = 0) {
  OxideVector f{};
  f[K] = k;
  f[Na] = na;
  f[Ca] = ca;
  f[Si] = si;
  f[Al] = al;
  f[Ti] = ti;
  f[Fe3] = fe3;
  f[Mg] = mg;
  return f;
}

// K 0.8, Na 0.1, Ca 0.1, Si 3.1, Ti 0.05, Al 2.5, Fe3 0.1, Mg 0.25: a = 0.45, v = 0, o = 0,
// x(Al,M2A) = 0.9 - 0.05 - 0.1 = 0.75, Mg on M2A 0.25, x(Al,M2B) = 1 - 0.1 - 0.05 = 0.85.
const OxideVector kMixed = mica(0.8, 0.1, 0.1, 3.1, 2.5, 0.05, 0.1, 0.25);
const double kMixedLnMu = std::log(4 * 0.8 * 0.75 * 0.85 * 0.45 * 0.55);
const double kMixedLnCel = std::log(0.8 * 0.25 * 0.85 * 0.55 * 0.55);
const double kMixedLnPa = std::log(4 * 0.1 * 0.75 * 0.85 * 0.45 * 0.55);

// ---- Model set 62: seven positions mu, cel, fcel, pa, ma, ferric, titanium.

InteractionMatrix<7> set62_w(bool calcic) {
  const double mu_pa = 10.12 + 0.0034 * kT + 0.353 * kP, cel_pa = 45 + 0.25 * kP;
  InteractionMatrix<7> w{{
      {0, 0.2 * kP, 0.2 * kP, mu_pa, calcic ? 34.0 : 35.0, 0, 0},
      {0, 0, 0, cel_pa, 50, 0, 0},
      {0, 0, 0, cel_pa, 50, 0, 0},
      {0, 0, 0, 0, calcic ? 18.0 : 15.0, 30, 0},
      {0, 0, 0, 0, 0, 35, 20},
      {},
      {},
  }};
  for (auto& row : w)
    for (double& e : row) e *= 1000;
  return w;
}

struct Set62Case {
  const char* name;
  OxideVector formula;
  std::array<double, 5> ln_a;
  std::array<double, 7> p;
  bool calcic;
};

const Set62Case kSet62Cases[] = {
    {"muscovite", mica(1, 0, 0, 3, 3), {0, -30, -30, -30, -30}, {1, 0, 0, 0, 0, 0, 0}, false},
    // Si 2 leaves no Si on T1: only ma keeps an activity, 0.7 from its Ca.
    {"Na 0.6 and Ca 0.7: Na wins", mica(0, 0.6, 0.7, 2, 4), {-30, -30, -30, -30, std::log(0.7)},
     {0, 0, 0, 0.6, 0.7, 0, 0}, false},
    // a = 0.9, v = -0.1, x(Al,M2A) = 1.8 - 0.1 - 0.7 = 1.
    {"Na 0.4 and Ca 0.7: calcic", mica(0, 0.4, 0.7, 2.2, 3.8),
     {-30, -30, -30, std::log(4 * 0.4 * 0.9 * 0.1), std::log(0.7 * 0.9 * 0.9)},
     {0, 0, 0, 0.4, 0.7, 0, 0}, true},
    // Ca of exactly 0.5 is not calcic (the formula normalises to Ca 0.5 exactly). a = 0.7.
    {"Ca of exactly 0.5", mica(0, 0.4, 0.5, 2.6, 3.4),
     {-30, -30, -30, std::log(4 * 0.4 * 0.7 * 0.3), std::log(0.5 * 0.7 * 0.7)},
     {0, 0, 0, 0.4, 0.5, 0, 0}, false},
    // Si + Al = 5.9: o is clipped to 0; a = 0.35, x(Al,M2A) = 0.7, Mg on M2A 0.3 (xFe 0).
    {"octahedral sum below 6", mica(1, 0, 0, 3.3, 2.6),
     {std::log(4 * 0.7 * 0.35 * 0.65), std::log(0.3 * 0.65 * 0.65), -30, -30, -30},
     {0.7, 0.3, 0, 0, 0, 0, 0}, false},
    // o = 1/30, x(Al,M2A) = 1 + 0.1 - 1/30 capped at 1, Mg on M2A 1 - 1.1 + 1/30 < 0.
    {"Al on M2A capped at 1", mica(0.9, 0, 0, 3, 4.55 / 1.5),
     {std::log(4 * 0.9 * (1 - 1.0 / 30) * (1 - 1.0 / 30) * 0.25), -30, -30, -30, -30},
     {1 - 1.0 / 30, -0.1, 0, 0, 0, 0, 0}, false},
    {"mixed", kMixed,
     {kMixedLnMu, kMixedLnCel, -30, kMixedLnPa, std::log(0.1 * 0.75 * 0.85 * 0.45 * 0.45)},
     {0.4, 0.25, 0, 0.1, 0.1, 0.1, 0.05}, false},
};

TEST(MuscoviteSet62, ActivitiesAndCoefficients) {
  constexpr std::array<double, 7> alpha{0.63, 0.63, 0.63, 0.37, 0.63, 0.63, 0.63};
  constexpr std::array<double, 5> calcic_offset{1000, 5000, 5000, 4000, 0};
  constexpr std::array<double, 5> ordinary_offset{0, 0, 0, 0, 6500};
  for (const Set62Case& c : kSet62Cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = set62::muscovite(wt, {kAt, console});
    if (c.formula[Ca] == 0.5) {
      ASSERT_EQ(r.cats[Ca], 0.5);
    }
    const InteractionMatrix<7> w = set62_w(c.calcic);
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-12) << k;
      const double offset = (c.calcic ? calcic_offset : ordinary_offset)[k];
      EXPECT_NEAR(r.gamma[k], std::exp((asfgamma(k, w, alpha, c.p) + offset) / kAt.rt), 1e-9)
          << k;
    }
    EXPECT_TRUE(console.lines.empty());
  }
}

TEST(MuscoviteSet62, PureMuscoviteCoefficients) {
  // p(mu) = 1 alone: gamma is exp of W(mu-k) * 2 alpha_k / (0.63 + alpha_k), plus offsets.
  OxideVector wt = analysis_of(mica(1, 0, 0, 3, 3));
  RecordingConsole console;
  const ModelResult r = set62::muscovite(wt, {kAt, console});
  const double w_mu_pa = (10.12 + 0.0034 * kT + 0.353 * kP) * 1000;
  EXPECT_NEAR(r.gamma[0], 1, 1e-12);
  EXPECT_NEAR(r.gamma[1], std::exp(200 * kP / kAt.rt), 1e-12);
  EXPECT_NEAR(r.gamma[2], std::exp(200 * kP / kAt.rt), 1e-12);
  EXPECT_NEAR(r.gamma[3], std::exp(0.74 * w_mu_pa / kAt.rt), 1e-12);
  EXPECT_NEAR(r.gamma[4], std::exp((35000 + 6500) / kAt.rt), 1e-12);
  EXPECT_EQ(r.model_text, "Model of Tolvar et al 2010, modified in Pembry et al 2014");
  EXPECT_EQ(r.ferric_text,
            "Ferric from:  Tet + Oct cation sum = 6.05 for 11 oxygens. Max Ratio = 0.7");
  EXPECT_TRUE(r.warning.empty());
  EXPECT_EQ(r.oxygens, 11);
  EXPECT_EQ(r.nend, 5);
  EXPECT_EQ(r.nsites, 2);
  EXPECT_TRUE(r.needs_h2o);
  const std::array<std::string_view, 5> names{"mu", "cel", "fcel", "pa", "ma"};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(r.end_names[k], names[k]);
}

// ---- Model set 2: eight positions mu, cel, fcel, pa, calcium, vacancy, ferric, titanium.

InteractionMatrix<8> set2_w() {
  const double mu_pa = 10.12 + 0.0034 * kT + 0.353 * kP;
  InteractionMatrix<8> w{{
      {0, 0.2 * kP, 0.2 * kP, mu_pa, 30, 20 + 0.2 * kP, 0, 0},
      {0, 0, 0, 52, 30, 25 + 0.2 * kP, 0, 0},
      {0, 0, 0, 52, 30, 25 + 0.2 * kP, 0, 0},
      {0, 0, 0, 0, 14.5, 20 + 0.2 * kP, 0, 0},
      {0, 0, 0, 0, 0, 30 + 0.2 * kP, 20, 20},
      {},
      {},
      {},
  }};
  for (auto& row : w)
    for (double& e : row) e *= 1000;
  return w;
}

struct Set2Case {
  const char* name;
  OxideVector formula;
  std::array<double, 4> ln_a;
  std::array<double, 8> p;
};

const Set2Case kSet2Cases[] = {
    {"muscovite", mica(1, 0, 0, 3, 3), {0, -30, -30, -30}, {1, 0, 0, 0, 0, 0, 0, 0}},
    // o = -0.1 is kept: x(v,M1) = 1.1, x(Al,M2A) = 0.8, Mg on M2A 0.2, x(Al,M2B) = 1.1.
    {"octahedral sum below 6", mica(1, 0, 0, 3.3, 2.6),
     {std::log(4 * 1.1 * 0.8 * 1.1 * 0.35 * 0.65), std::log(1.1 * 0.2 * 1.1 * 0.65 * 0.65), -30,
      -30},
     {0.8, 0.3, 0, 0, 0, 0, 0, 0}},
    // Ca 0.1 and an A-site vacancy of 0.1 take their own positions.
    {"calcium and vacancy", mica(0.8, 0, 0.1, 3, 3), {std::log(0.8), -30, -30, -30},
     {0.8, 0, 0, 0, 0.1, 0.1, 0, 0}},
    {"mixed", kMixed, {kMixedLnMu, kMixedLnCel, -30, kMixedLnPa},
     {0.4, 0.25, 0, 0.1, 0.1, 0, 0.1, 0.05}},
};

TEST(MuscoviteSet2, ActivitiesAndCoefficients) {
  constexpr std::array<double, 8> alpha{0.63, 0.63, 0.63, 0.37, 0.37, 0.5, 0.63, 0.63};
  const InteractionMatrix<8> w = set2_w();
  for (const Set2Case& c : kSet2Cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = set2::muscovite(wt, {kAt, console});
    EXPECT_EQ(r.nend, 4);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-12) << k;
      EXPECT_NEAR(r.gamma[k], std::exp(asfgamma(k, w, alpha, c.p) / kAt.rt), 1e-9) << k;
    }
    EXPECT_EQ(r.ln_a[4], -20);  // no ma
    EXPECT_EQ(r.model_text, "Nonideal mu-cel-fcel-pa (Brekka & Marrick 2002)");
  }
}

// ---- The ferric estimate, the same in both sets: all iron given as FeO.

// K 1, Si 3.1, Al 2.6, Fe 0.4 on 11 oxygens: s = 6.1, scaled by b = 6.05/6.1, Fe3 = 22 (1 - b);
// the limit 22/(0.7 * 0.4 + 22) stays below b. K 1, Si 3, Al 2.6, Fe 0.6: s = 6.2, b would be
// 0.9758 but the limit 22/22.42 = 0.98127 holds Fe3/(Fe3 + Fe2) at 0.7.
TEST(MuscoviteSet62, FerricEstimate) {
  struct Case {
    OxideVector formula;
    double ratio;
    double s;  // tetrahedral + octahedral cations after the estimate
  };
  const double b = 6.05 / 6.1, b0 = 22 / 22.42;
  const Case cases[] = {
      {[] { auto f = mica(1, 0, 0, 3.1, 2.6); f[Fe2] = 0.4; return f; }(),
       22 * (1 - b) / (0.4 * b), 6.05},
      {[] { auto f = mica(1, 0, 0, 3, 2.6); f[Fe2] = 0.6; return f; }(), 0.7, 6.2 * b0},
  };
  for (const Case& c : cases) {
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = set62::muscovite(wt, {kAt, console});
    EXPECT_NEAR(r.ferric_ratio, c.ratio, 1e-12);
    EXPECT_NEAR(r.cation_total - r.cats[K], c.s, 1e-12);
    EXPECT_GT(wt[Fe2O3], 0);
    // A second evaluation on the rewritten analysis skips the estimate.
    const OxideVector rewritten = wt;
    const ModelResult again = set62::muscovite(wt, {kAt, console});
    EXPECT_EQ(wt, rewritten);
    EXPECT_EQ(again.ferric_ratio, 0);
  }

  // After the first estimate o = 0.05: x(v,M1) = 0.95; xFe = 1 (no Mg).
  OxideVector wt = analysis_of(cases[0].formula);
  RecordingConsole console;
  const ModelResult r = set62::muscovite(wt, {kAt, console});
  const double fe3 = 22 * (1 - b), a = 2 - 3.1 * b / 2, v = 1 - b;
  const double al_m2a = 2 * a + v - 0.05, al_m2b = 1 - fe3 - 0.05;
  EXPECT_NEAR(r.ln_a[0], std::log(4 * b * 0.95 * al_m2a * al_m2b * a * (1 - a)), 1e-9);
  EXPECT_NEAR(r.ln_a[2], std::log(b * 0.95 * (1 - al_m2a) * al_m2b * (1 - a) * (1 - a)), 1e-9);
  EXPECT_EQ(r.ln_a[1], -30);
}

}  // namespace
}  // namespace dovrel
