#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/sites.hpp"
#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

constexpr double kR = 8.3143;
const Conditions kAt = Conditions::at(6, 823);

// Formulas on 11 oxygens, cations in oxide order (Fe3 given as Fe2O3).
OxideVector biotite_formula(double k, double si, double al, double mg, double fe2 = 0,
                            double ti = 0) {
  OxideVector f{};
  f[K] = k;
  f[Si] = si;
  f[Al] = al;
  f[Mg] = mg;
  f[Fe2] = fe2;
  f[Ti] = ti;
  return f;
}

// K 0.9, Si 2.8, Ti 0.2, Al 1.4, Fe2 1, Mg 1.45: s = 6.85, no ferric estimate. Si 0.8 beyond
// the fixed two gives 0.4 per T1 position, Al fills the other 0.6 and leaves 0.2 for M1.
const OxideVector kIronBiotite = biotite_formula(0.9, 2.8, 1.4, 1.45, 1.0, 0.2);
constexpr double kXFe = 1 / 2.45;

// ---- Model set 62

struct Set62Case {
  const char* name;
  OxideVector formula;
  std::array<double, 3> ln_a;
  std::array<double, 5> p;  // phl, ann, east, tbi, fbi
};

// Mixed biotite: x(Si,T1) = 0.5 - 0.1 = 0.4, x(Al,T1) = 0.6, x(Al,M1) = 0.2, M1 left for Mg
// and Fe2 1 - 0.2 - 0.2 = 0.6.
const Set62Case kSet62Cases[] = {
    {"phlogopite", biotite_formula(1, 3, 1, 3), {0, -30, -30}, {1, 0, 0, 0, 0}},
    {"eastonite", biotite_formula(1, 2, 3, 2), {-30, -30, 0}, {0, 0, 1, 0, 0}},
    {"mixed",
     kIronBiotite,
     {std::log(4 * 0.9 * 0.6 * (1 - kXFe) * (1 - kXFe) * (1 - kXFe) * 0.4 * 0.6),
      std::log(4 * 0.9 * 0.6 * kXFe * kXFe * kXFe * 0.4 * 0.6),
      std::log(0.9 * 0.2 * (1 - kXFe) * (1 - kXFe) * 0.6 * 0.6)},
     {0.6 * (1 - kXFe), kXFe, 0.2, 0.2, 0}},
};

TEST(BiotiteSet62, ActivitiesAndCoefficients) {
  const InteractionMatrix<5> w{{
      {0, 12000, 10000, 30000, 8000},
      {0, 0, 15000, 32000, 13600},
      {0, 0, 0, 40000, 1000},
      {0, 0, 0, 0, 40000},
      {},
  }};
  const std::array<double, 5> alpha{1, 1, 1, 1, 1};
  for (const Set62Case& c : kSet62Cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = set62::biotite(wt, {kAt, console});
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-12) << k;
      EXPECT_NEAR(r.gamma[k], std::exp(asfgamma(k, w, alpha, c.p) / kAt.rt), 1e-9) << k;
    }
  }
}

TEST(BiotiteSet62, PhlogopiteAloneGivesTheBinaryEnergies) {
  OxideVector wt = analysis_of(biotite_formula(1, 3, 1, 3));
  RecordingConsole console;
  const ModelResult r = set62::biotite(wt, {kAt, console});
  EXPECT_NEAR(r.gamma[0], 1, 1e-12);
  EXPECT_NEAR(r.gamma[1], std::exp(12000 / kAt.rt), 1e-12);
  EXPECT_NEAR(r.gamma[2], std::exp(10000 / kAt.rt), 1e-12);
  EXPECT_EQ(r.model_text,
            "Al-M1 ordered, site-mixing model  + macroscopic RS gammas: (ann, phl, east, obi)");
  EXPECT_EQ(r.warning, "SF model parameters: Wpa=12, Wpe=10, Wae=15 (kJ), setting Qod=0");
  EXPECT_EQ(r.ferric_text,
            "Ferric from:  Tet + Oct cation sum = 6.9 for 11 oxygens. Max Ratio = 0.15");
  EXPECT_EQ(r.oxygens, 11);
  EXPECT_EQ(r.nend, 3);
  EXPECT_EQ(r.nsites, 3);
  EXPECT_TRUE(r.needs_h2o);
  const std::array<std::string_view, 5> names{"phl", "ann", "east", "", ""};  // tbi, fbi: not named
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(r.end_names[k], names[k]);
}

// Ferric estimate, all iron as FeO. K 0.9, Si 2.8, Ti 0.1, Al 1.4, Fe 1.2, Mg 1.45: s = 6.95,
// b = 6.9/6.95 above the limit 22/(0.15 * 1.2 + 22), Fe3 = 22 (1 - b). Without Ti and with Mg
// 1.65, s = 7.05 and the limit 22/22.18 holds the ratio at 0.15, s at 7.05 * 22/22.18.
TEST(BiotiteSet62, FerricEstimate) {
  struct Case {
    OxideVector formula;
    double ratio, s;
  };
  const double b = 6.9 / 6.95;
  const Case cases[] = {
      {biotite_formula(0.9, 2.8, 1.4, 1.45, 1.2, 0.1), 22 * (1 - b) / (1.2 * b), 6.9},
      {biotite_formula(0.9, 2.8, 1.4, 1.65, 1.2), 0.15, 7.05 * 22 / 22.18},
      {kIronBiotite, 0, 6.85},  // s below 6.9
  };
  for (const Case& c : cases) {
    OxideVector wt = analysis_of(c.formula);
    RecordingConsole console;
    const ModelResult r = set62::biotite(wt, {kAt, console});
    EXPECT_NEAR(r.ferric_ratio, c.ratio, 1e-12);
    EXPECT_NEAR(r.cation_total - r.cats[K], c.s, 1e-12);
  }
}

// ---- Model set 2

// The order equation of the mixed biotite with its energies worked out: Al = 0.2, nM1 = 1,
// nM2 = 2. Al term 0.2 (3 Woe - 2 Wpe - Wae) = 2200; the u and w terms vanish (3 Wpo = Wpa,
// 3 Wao = 2 Wpa); z term -(2 Wpo + Wao) z = -12000 z.
double order_equation(double kelvin, double q) {
  const double u = 0.8 * (1 - kXFe) - q, w = kXFe - q / 2, z = 0.8 - u - w;
  return kR * kelvin * 2 * std::log((0.8 - u) * (1 - w) / (u * w)) - 32300 + 2200 - 12000 * z;
}

double order_root(double kelvin, double hi) {
  double lo = 0;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (order_equation(kelvin, mid) < 0 ? lo : hi) = mid;
  }
  return lo;
}

TEST(BiotiteSet2, OrderedIronBiotite) {
  // xFe = 0.408 is above m/(2 + m) = 0.8/2.8: Q at most (1 - xFe) 0.8 - 1e-6.
  const double q_max = (1 - kXFe) * 0.8 - 1e-6;
  struct Case {
    double kelvin;
    double q;
    int pauses;
  };
  // At 100 K the equation is still -12400 J at the high end: the bracket lines and one pause.
  const Case cases[] = {{823, order_root(823, q_max), 0}, {100, q_max, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kelvin);
    OxideVector wt = analysis_of(kIronBiotite);
    const Conditions at = Conditions::at(6, c.kelvin);
    RecordingConsole console;
    const ModelResult r = set2::biotite(wt, {at, console});

    const double q = c.q;
    const double f1 = kXFe + q / 0.8, f2 = kXFe - q / 2;
    const double m2 = 1 - 0.15 / 2;  // octahedral vacancy 3 - 2.85 on M2
    const double m1 = 1 - 0.2 - 0.2;
    const double t1 = 0.4 * 0.6;
    // Q within 1e-6 moves these by a few 1e-6.
    EXPECT_NEAR(r.ln_a[0], safeln(3, 4 * 0.9 * m1 * (1 - f1) * std::pow(m2 * (1 - f2), 2) * t1),
                2e-5);
    EXPECT_NEAR(r.ln_a[1], safeln(3, 4 * 0.9 * m1 * f1 * std::pow(m2 * f2, 2) * t1), 2e-5);
    EXPECT_NEAR(r.ln_a[2], safeln(3, 0.9 * 0.2 * std::pow(m2 * (1 - f2), 2) * 0.6 * 0.6), 2e-5);

    // Regular solution over phl, ann, east, obi, plus 14000 (1 - 0.9)^2 = 140 J.
    const double pp = 0.8 * (1 - kXFe) - q, pa = kXFe - q / 2, pe = 0.2, po = 1 - pp - pa - pe;
    const double wpa = 9000, wpe = 10000, wpo = 3000, wao = 6000, wae = -1000, woe = 10000;
    const double phl = (1 - pp) * pa * wpa + (1 - pp) * pe * wpe + (1 - pp) * po * wpo -
                       pa * po * wao - pa * pe * wae - po * pe * woe;
    const double ann = pp * (1 - pa) * wpa - pp * pe * wpe - pp * po * wpo +
                       (1 - pa) * po * wao + (1 - pa) * pe * wae - po * pe * woe;
    const double east = -pp * pa * wpa + pp * (1 - pe) * wpe - pp * po * wpo - pa * po * wao +
                        pa * (1 - pe) * wae + po * (1 - pe) * woe;
    // RT ln gamma in J; Q within 1e-6 moves it by some 0.03 J.
    EXPECT_NEAR(at.rt * std::log(r.gamma[0]), phl + 140, 0.05);
    EXPECT_NEAR(at.rt * std::log(r.gamma[1]), ann + 140, 0.05);
    EXPECT_NEAR(at.rt * std::log(r.gamma[2]), east + 140, 0.05);

    EXPECT_EQ(console.pauses, c.pauses);
    const std::vector<std::string> bracket_lines{"pause in RTBIS",
                                                 "Root must be bracketed for bisection."};
    EXPECT_EQ(console.lines, c.pauses > 0 ? bracket_lines : std::vector<std::string>{});
    EXPECT_EQ(r.warning, "SF model parameters: Wpa=9, Wpe=10, Wpo=3, Wao=6, Wae=-1, Woe=10 (kJ)");
    EXPECT_TRUE(r.end_names[3].empty());  // no unreported fourth name
    EXPECT_EQ(r.nend, 3);
  }
}

// Without Fe2 the bracket is empty and the order equation takes the logarithm of a negative
// number: the evaluation is undefined and the sample is skipped.
TEST(BiotiteSet2, IronFreeBiotiteIsUndefined) {
  OxideVector wt = analysis_of(biotite_formula(1, 3, 1, 3));
  RecordingConsole console;
  EXPECT_FALSE(evaluate_mineral(set2_models(), bi, wt, kAt, console).has_value());
  EXPECT_TRUE(console.lines.empty());
}

}  // namespace
}  // namespace dovrel
