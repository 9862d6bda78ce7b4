#include <gtest/gtest.h>

#include <cmath>

#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);
const double kRT = kAt550.rt;
constexpr std::string_view kModelText = "2 site mixing:  (1-site Fe-Mg-Mn, 1/2-site Al-Fe3+)";
constexpr std::string_view kParameterLine = "WFeMg=1.5, WMgMn=1.5, WFeMn=0 (kJ)";
constexpr std::string_view kNegativeAl = "** warning negative xAlM1, analysis unreliable **";

// Weight percents of a formula given in cations per formula unit, oxide order.
OxideVector weights(const OxideVector& cations) {
  OxideVector wt{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = cations[i] / kOxides[i].cations * kOxides[i].molecular_weight;
  return wt;
}

double e(double rt_ln_gamma) { return std::exp(rt_ln_gamma / kRT); }

// Formulas on 6 oxygens, cations in the order Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
// Fe 1, Al 2, Si 1: exactly 4 cations on exactly 6 oxygens (binary amounts), no estimate.
const OxideVector kFeChloritoid{1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0};
// Mn 0.1 and xFe 0.8: x(Fe2,M2) 0.72, x(Mg,M2) 0.18; Fe3 0.05 given, so x(Al,M1) 0.9.
const OxideVector kMnChloritoid{1, 0, 1.95, 0, 0.05, 0.72, 0.1, 0.18, 0, 0, 0};
// Fe3 exactly 0.5 (binary amounts on exactly 6 oxygens): x(Al,M1) exactly 0.
const OxideVector kFe3Half{1, 0, 1, 0, 0.5, 1, 0, 0.5, 0.25, 0, 0};
const OxideVector kFe3Over{1, 0, 1.4, 0, 0.6, 1, 0, 0, 0, 0, 0};
// Mg + Fe2 + Mn = 1.05 on 6 oxygens with Fe3 0.1: x(Al,M1) 0.8.
const OxideVector kRichM2{1.05, 0, 1.8, 0, 0.1, 0.8, 0.05, 0.2, 0, 0, 0};
// An analysis in weight percent above 4 cations: the estimate gives Fe3 0.018363.
const OxideVector kAnalysis{24.2, 0.02, 40.8, 0, 0, 24.6, 0.25, 2.6, 0, 0, 0};

TEST(Chloritoid, TextsAndEndMembers) {
  struct Case {
    Model model;
    std::string_view model_text;
    int nend;
    std::array<std::string_view, 4> names;
  };
  const Case cases[] = {
      {&set62::chloritoid, kModelText, 3, {"mctd", "fctd", "mnctd", ""}},  // ctdo: not named
      {&set2::chloritoid, kModelText, 3, {"mctd", "fctd", "mnctd", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model_text);
    OxideVector wt = weights(kFeChloritoid);
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_EQ(r.model_text, c.model_text);
    EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 4 for 6 oxygens. Max Ratio = 0.2");
    EXPECT_EQ(r.warning, kParameterLine);
    EXPECT_EQ(r.oxygens, 6);
    EXPECT_EQ(r.nend, c.nend);
    EXPECT_EQ(r.nsites, 1);
    EXPECT_EQ(r.needs_h2o, true);
    EXPECT_FALSE(r.needs_co2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], c.names[k]);
  }
}

TEST(ChloritoidSet62, SitesActivitiesAndCoefficients) {
  const double root_al = std::sqrt(0.9);
  struct Case {
    const char* name;
    OxideVector wt;
    std::array<double, 3> ln_a;  // mctd, fctd, mnctd
    std::array<double, 3> gamma;
    std::string_view warning;
  };
  const Case cases[] = {
      // p = (0, 1, 0, 0): the W of fctd with mctd and with mnctd.
      {"pure Fe chloritoid", weights(kFeChloritoid), {-30, 0, -30}, {e(4000), 1, e(1000)},
       kParameterLine},
      // p = (0.18, 0.72, 0.1, 0.1), normalised by asfgamma.
      {"Mn 0.1, xFe 0.8",
       weights(kMnChloritoid),
       {std::log(root_al * 0.18), std::log(root_al * 0.72), std::log(root_al * 0.1)},
       {1.473870242499, 1.021435181283, 1.071475753019},
       kParameterLine},
      // x(Al,M1) = 0 is not negative: no warning, and every product is 0.
      {"Fe3 0.5", weights(kFe3Half), {-30, -30, -30},
       {1.594949197326, 1.004067745557, 1.080182921240}, kParameterLine},
      // x(Al,M1) floored at 0.0001; p(ctdo) keeps the full 1.2.
      {"Fe3 0.6", weights(kFe3Over), {-30, -30, -30},
       {1.943092823231, 1, 1.157360298587}, kNegativeAl},
      // x(Mg,M2) 0.009: below the floor of ln 0.01.
      {"Mg 0.009",
       weights({1, 0, 2, 0, 0, 0.991, 0, 0.009, 0, 0, 0}),
       {-30, std::log(0.991), -30},
       {1.775518280168, 1.000047351067, 1.152857137381},
       kParameterLine},
      {"analysis with ferric estimate", kAnalysis,
       {-1.851164677541, -0.203538860063, -30},
       {1.520898411973, 1.013802775918, 1.093863626220}, kParameterLine},
      // Neither FeO nor MgO: the iron share is 0 and the Mn-free rest of M2 counts as Mg.
      {"no Fe, no Mg", weights({1, 0, 2, 0, 0, 0, 0.5, 0, 0.5, 0, 0}),
       {std::log(0.5), -30, std::log(0.5)}, {e(500), e(2000), e(500)}, kParameterLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const auto r = evaluate_mineral(set62_models(), ctd, wt, kAt550, console);
    ASSERT_TRUE(r.has_value());
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(r->ln_a[k], c.ln_a[k], 1e-9) << r->end_names[k];
      EXPECT_NEAR(r->gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r->end_names[k];
    }
    EXPECT_EQ(r->warning, c.warning);
  }
}

TEST(ChloritoidSet2, FractionsInActivitiesAmountsInCoefficients) {
  const double root_al = std::sqrt(0.8);
  struct Case {
    const char* name;
    OxideVector wt;
    std::array<double, 3> ln_a;  // mctd, fctd, mnctd
    std::array<double, 3> gamma;
  };
  const Case cases[] = {
      // Mg 0, Fe2 1, Mn 0: only mctd feels WFeMg.
      {"pure Fe chloritoid", weights(kFeChloritoid), {-30, 0, -30}, {e(1500), 1, 1}},
      // Fractions of 1.05 in the activities; the amounts 0.2, 0.8, 0.05 in the coefficients:
      // mctd 1500*0.8*0.8 + 1500*0.8*0.05 = 1020 J, fctd 1500*0.2*0.2 - 1500*0.2*0.05 = 45 J,
      // mnctd 1500*0.95*0.2 - 1500*0.8*0.2 = 45 J.
      {"M2 amounts 1.05",
       weights(kRichM2),
       {std::log(root_al * 0.2 / 1.05), std::log(root_al * 0.8 / 1.05),
        std::log(root_al * 0.05 / 1.05)},
       {e(1020), e(45), e(45)}},
      {"analysis with ferric estimate", kAnalysis,
       {-1.851175175609, -0.203549358132, -30},
       {1.167098433758, 1.005657417339, 1.005657417339}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const ModelResult r = set2::chloritoid(wt, {kAt550, console});
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-9) << r.end_names[k];
      EXPECT_NEAR(r.gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r.end_names[k];
    }
  }
}

// Set 2 has no floor on x(Al,M1) and no guard on an empty M2: such samples are skipped.
TEST(ChloritoidSet2, UndefinedAnalysesAreSkipped) {
  const OxideVector cases[] = {weights(kFe3Over), weights({1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0})};
  for (const OxideVector& given : cases) {
    OxideVector wt = given;
    RecordingConsole console;
    EXPECT_FALSE(evaluate_mineral(set2_models(), ctd, wt, kAt550, console).has_value());
  }
}

// The estimate runs above 4 cations when Fe2O3 is 0 and FeO above 0, in both sets alike.
TEST(Chloritoid, FerricEstimate) {
  struct Case {
    const char* name;
    Model model;
    OxideVector wt;
    double total;
    double fe3;
  };
  const Case cases[] = {
      {"set 62", &set62::chloritoid, kAnalysis, 4, 0.018362772355},
      {"set 2", &set2::chloritoid, kAnalysis, 4, 0.018362772355},
      {"exactly 4: none", &set62::chloritoid, weights(kFeChloritoid), 4, 0},
      {"Fe2O3 given: none", &set2::chloritoid, weights(kFe3Half), 4.25, 0.5},
      // Si 1, Al 2, Mg 1.2 carry 6.2 oxygens: 4.2 * 6/6.2 cations.
      {"no FeO: none", &set62::chloritoid, weights({1, 0, 2, 0, 0, 0, 0, 1.2, 0, 0, 0}),
       4.2 * 6 / 6.2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_NEAR(r.cation_total, c.total, 1e-12);
    EXPECT_NEAR(r.cats[Fe3], c.fe3, 1e-12);
    if (c.wt[Fe2O3] == 0 && c.fe3 > 0) {
      EXPECT_NEAR(wt[Fe2O3], 0.591578618748, 1e-11);
      EXPECT_NEAR(wt[FeO], 24.067689378194, 1e-11);
    } else {
      EXPECT_EQ(wt, c.wt);
    }
  }
}

}  // namespace
}  // namespace dovrel
