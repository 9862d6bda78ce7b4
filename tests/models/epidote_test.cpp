#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::analysis_of;
using testing::RecordingConsole;

constexpr double kR = 8.3143;

// The epidote order equation with its own energies worked out: dH + (2Wef - Wcf) g +
// (2Wce - Wcf) h - (Wef + Wce) r = -25000 - 1000 (g + h) - 2000 r = -26000 - 2000 Q.
double order_equation(double kelvin, double s, double q) {
  return kR * kelvin * std::log((s + q) * (1 - s + q) / ((1 - s - q) * (s - q))) - 26000 -
         2000 * q;
}

// Its root by plain bisection between 0 and the upper end, to far below the model's 1e-6.
double order_root(double kelvin, double s) {
  double lo = 0, hi = std::min(s, 1 - s) - 1e-12;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (order_equation(kelvin, s, mid) < 0 ? lo : hi) = mid;
  }
  return lo;
}

OxideVector formula(double ca, double si, double al, double fe3) {
  OxideVector f{};
  f[Ca] = ca;
  f[Si] = si;
  f[Al] = al;
  f[Fe3] = fe3;
  return f;
}

enum class Order { Disordered, Solved, UpperEnd };

struct Case {
  const char* name;
  OxideVector formula;  // on 12.5 oxygens, Fe3 given as Fe2O3
  double kelvin;
  double ca_a;          // x(Ca,A)
  Order order;
  int pauses;
};

const Case kCases[] = {
    {"ordered Fe3", formula(2, 3, 2.25, 0.75), 823, 1, Order::Solved, 0},
    {"s of exactly 0.5", formula(2, 3, 2, 1), 823, 1, Order::Solved, 0},
    {"s below 0.01 stays disordered", formula(2, 3, 2.99, 0.01), 823, 1, Order::Disordered, 0},
    {"no Fe3", formula(2, 3, 3, 0), 823, 1, Order::Disordered, 0},
    {"Ca above 2 fills A", formula(2.1, 3, 2.9 + 0.1 / 3, 0), 823, 1, Order::Disordered, 0},
    {"Ca below 2", formula(1.9, 3, 2.25, 0.75 + 0.1 / 1.5), 823, 0.95, Order::Solved, 0},
    // At 173 K the equation stays negative up to the high end of the bracket: RT ln(3e6) =
    // 21450 J against 26750 J. Every evaluation writes the bracket lines and pauses once.
    {"no sign change at 173 K", formula(2, 3, 2.25, 0.75), 173, 1, Order::UpperEnd, 1},
};

TEST(Epidote, SitesOrderAndActivities) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = analysis_of(c.formula);
    const Conditions at = Conditions::at(6, c.kelvin);
    RecordingConsole console;
    const ModelResult r = shared::epidote(wt, {at, console});

    const double s = c.formula[Fe3] / 2;
    double q = 0;
    double q_tolerance = 1e-12;
    if (c.order == Order::Solved) {
      q = order_root(c.kelvin, s);
      q_tolerance = 1e-6;
    } else if (c.order == Order::UpperEnd) {
      q = std::min(s, 1 - s) - 1e-6;
      q_tolerance = 1e-6;
    }
    const double ca2 = c.ca_a * c.ca_a;
    // d ln a / dQ is at most 1/(s - Q), about 3 here, so Q within 1e-6 keeps ln a within 5e-6.
    const double tolerance = 5e-6 + q_tolerance;
    EXPECT_NEAR(r.ln_a[0], safeln(2, ca2 * (1 - s + q) * (1 - s - q)), tolerance);
    EXPECT_NEAR(r.ln_a[1], safeln(2, ca2 * (1 - s + q) * (s + q)), tolerance);

    // Symmetric formalism over cz, ep, fep with proportions 1 - s - Q, 2Q, s - Q.
    const double p1 = 1 - s - q, p2 = 2 * q, p3 = s - q;
    const double w12 = 1000, w13 = 3000, w23 = 1000;
    const double rt = kR * c.kelvin;
    EXPECT_NEAR(r.gamma[0], std::exp(((1 - p1) * p2 * w12 + (1 - p1) * p3 * w13 - p2 * p3 * w23) / rt),
                1e-5);
    EXPECT_NEAR(r.gamma[1], std::exp((p1 * (1 - p2) * w12 - p1 * p3 * w13 + (1 - p2) * p3 * w23) / rt),
                1e-5);
    EXPECT_EQ(console.pauses, c.pauses);
    const std::vector<std::string> bracket_lines{"pause in RTBIS",
                                                 "Root must be bracketed for bisection."};
    EXPECT_EQ(console.lines, c.pauses > 0 ? bracket_lines : std::vector<std::string>{});
  }
}

TEST(Epidote, TextsCountsAndNames) {
  OxideVector wt = analysis_of(formula(2, 3, 2.25, 0.75));
  RecordingConsole console;
  const ModelResult r = shared::epidote(wt, {Conditions::at(6, 823), console});
  EXPECT_EQ(r.model_text,
            "Symmetric Formalism  (QVR 1998).  cz = Al3, ep = Al2Fe, fep = AlFe2 epidote. ");
  EXPECT_EQ(r.ferric_text,
            "Ferric from:  Fe(3) + Al + Cr + Ti = 3 for 12.5 oxygens. Max Ratio = 0.99");
  EXPECT_EQ(r.warning,
            "SF Model parameters: Wcf = 15.4, Wce = 0.0, Wef = 3.0 kJ.  delta H = -26.1 kJ");
  EXPECT_EQ(r.oxygens, 12.5);
  EXPECT_EQ(r.nend, 2);
  EXPECT_EQ(r.nsites, 2);
  EXPECT_TRUE(r.needs_h2o);
  EXPECT_FALSE(r.needs_co2);
  EXPECT_EQ(r.end_names[0], "cz");
  EXPECT_EQ(r.end_names[1], "ep");
  EXPECT_TRUE(r.end_names[2].empty());  // fep is mixed but not reported, nor named
  EXPECT_NEAR(r.cats[Fe3], 0.75, 1e-12);
  EXPECT_EQ(r.ferric_ratio, 0);
}

// Ferric iron from Fe3 + Al + Cr + Ti = 3. Analyses give all iron as FeO; the formula is
// written before its normalisation to 12.5 oxygens (factor 12.5 / oxygens).
struct FerricCase {
  const char* name;
  double al, fe;     // Al and Fe before normalisation, with Ca 2 and Si 3
  bool estimated;
  double ratio;      // Fe3/(Fe3 + Fe2) expected
};

double normalisation(double al, double fe) { return 12.5 / (2 + 6 + 1.5 * al + fe); }

// b = 22 / (25 - Al) and Fe3 = 25 (1 - b): Fe3 + Al = 3 when b stays above the limit
// 25 / (0.99 Fe + 25).
double target_ratio(double al, double fe) {
  const double k = normalisation(al, fe);
  const double b = 22 / (25 - al * k);
  return 25 * (1 - b) / (fe * k * b);
}

const FerricCase kFerricCases[] = {
    {"reaches the target", 2.3, 0.8, true, target_ratio(2.3, 0.8)},
    // b = 22 / 22.680 = 0.9700 is below the limit 25 / 25.765 = 0.9703.
    {"limited by the maximum ratio", 2.25, 0.75, true, 0.99},
    // Al 3.051 after normalisation: Al alone fills M1-M3, no Fe3 is due.
    {"Al above 3 leaves iron ferrous", 3.1, 0.05, false, 0},
};

TEST(Epidote, FerricEstimate) {
  for (const FerricCase& c : kFerricCases) {
    SCOPED_TRACE(c.name);
    OxideVector f = formula(2, 3, c.al, 0);
    f[Fe2] = c.fe;
    OxideVector wt = analysis_of(f);
    const double feo = wt[FeO];
    RecordingConsole console;
    const ModelResult r = shared::epidote(wt, {Conditions::at(6, 823), console});
    EXPECT_NEAR(r.ferric_ratio, c.ratio, 1e-12);
    EXPECT_NEAR(wt[Fe2O3], c.ratio * feo * 1.111341, 1e-9);
    EXPECT_NEAR(wt[FeO], (1 - c.ratio) * feo, 1e-9);
    const double trivalent = r.cats[Fe3] + r.cats[Al] + r.cats[Cr] + r.cats[Ti];
    if (!c.estimated) {
      EXPECT_EQ(r.cats[Fe3], 0);
    } else if (c.ratio < 0.99) {
      EXPECT_NEAR(trivalent, 3, 1e-12);
    } else {
      EXPECT_LT(trivalent, 3);
    }
    EXPECT_GE(r.cats[Fe3], 0);
  }
}

TEST(Epidote, GivenFe2O3OrNoFeOSkipsTheEstimate) {
  OxideVector with_fe2o3 = formula(2, 3, 2.25, 0.7);
  with_fe2o3[Fe2] = 0.05;
  OxideVector no_iron = formula(2, 3, 3, 0);
  for (const OxideVector& f : {with_fe2o3, no_iron}) {
    OxideVector wt = analysis_of(f);
    const OxideVector before = wt;
    RecordingConsole console;
    const ModelResult r = shared::epidote(wt, {Conditions::at(6, 823), console});
    EXPECT_EQ(wt, before);
    EXPECT_EQ(r.ferric_ratio, 0);
    EXPECT_NEAR(r.cats[Fe3], f[Fe3] * 12.5 / (2 + 6 + 1.5 * f[Al] + 1.5 * f[Fe3] + f[Fe2]),
                1e-12);
  }
}

}  // namespace
}  // namespace dovrel
