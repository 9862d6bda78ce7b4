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

// Weight percents of a formula given in cations per formula unit, oxide order.
OxideVector weights(const OxideVector& cations) {
  OxideVector wt{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = cations[i] / kOxides[i].cations * kOxides[i].molecular_weight;
  return wt;
}

double e(double rt_ln_gamma) { return std::exp(rt_ln_gamma / kAt550.rt); }

// Formulas on 46 oxygens, cations in the order Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
// Fe3 0.4 (given) and Ti 0.3: x(Al,M) = 1 - 0.2 - 0.2; xFe = 1.6/2.4.
const OxideVector kFe3Ti{8, 0.3, 17.6, 0, 0.4, 1.6, 0, 0.8, 0, 0, 0};
const OxideVector kFeFree{8, 0, 18, 0, 0, 0, 0, 2, 0, 0, 0};
// xFe 0.019/1.919 = 0.0099: (xFe)^4 below e^-18.4.
const OxideVector kLowFe{8, 0, 18, 0, 0, 0.019, 0, 1.9, 0, 0, 0};
const OxideVector kAnalysis{27.9, 0.55, 53.7, 0.05, 0, 12.9, 0.2, 1.95, 0.02, 0, 0};

TEST(Staurolite, TextsAndEndMembers) {
  struct Case {
    Model model;
    std::string_view model_text;
    int nend;
    std::array<std::string_view, 4> names;
    std::string_view ferric_text;
  };
  const Case cases[] = {
      {&set62::staurolite, "mixing model from Pembry et al 2014", 2,
       {"mst", "fst", "", ""}, "Ferric default:  5% ferric"},  // msto, mstt: not named
      {&set2::staurolite, "4-site ideal Fe-Mg  mixing", 2, {"mst", "fst", "", ""},
       "Ferric from:  all ferrous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model_text);
    OxideVector wt = kAnalysis;
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_EQ(r.model_text, c.model_text);
    EXPECT_EQ(r.ferric_text, c.ferric_text);
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(r.oxygens, 46);
    EXPECT_EQ(r.nend, c.nend);
    EXPECT_EQ(r.nsites, 4);
    EXPECT_EQ(r.needs_h2o, true);
    EXPECT_FALSE(r.needs_co2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], c.names[k]);
    EXPECT_EQ(r.ferric_ratio, 0);
  }
}

// The fixed 5 % ferric share is written into the caller's analysis, once.
TEST(StauroliteSet62, FixedFerricShareRewritesTheAnalysis) {
  OxideVector wt = kAnalysis;
  wt[FeO] = 10;
  RecordingConsole console;
  const ModelResult first = set62::staurolite(wt, {kAt550, console});
  EXPECT_DOUBLE_EQ(wt[FeO], 9.5);
  EXPECT_DOUBLE_EQ(wt[Fe2O3], 0.55555);
  const OxideVector rewritten = wt;
  const ModelResult second = set62::staurolite(wt, {kAt550, console});
  EXPECT_EQ(wt, rewritten);
  EXPECT_EQ(second.cats, first.cats);
  // Without FeO both stay 0.
  OxideVector no_iron = weights(kFeFree);
  set62::staurolite(no_iron, {kAt550, console});
  EXPECT_EQ(no_iron[FeO], 0);
  EXPECT_EQ(no_iron[Fe2O3], 0);
}

TEST(StauroliteSet62, ActivitiesAndCoefficients) {
  struct Case {
    const char* name;
    OxideVector wt;
    std::array<double, 2> ln_a;  // mst, fst
    std::array<double, 2> gamma;
  };
  const Case cases[] = {
      // p = (0.6 - 2/3, 2/3, 0.2, 0.2).
      {"Fe3 0.4, Ti 0.3", weights(kFe3Ti),
       {4 * std::log(1.0 / 3) + 2 * std::log(0.6), 4 * std::log(2.0 / 3) + 2 * std::log(0.6)},
       {3.068135481252, 1.407263543743}},
      // p = (1, 0, 0, 0): fst feels W(mst, fst) in full.
      {"Fe-free", weights(kFeFree), {0, -30}, {1, e(16000)}},
      // The fixed share makes Fe3 0.000973 and xFe 0.009411.
      {"little Fe", weights(kLowFe), {-0.038793510864, -30}, {1.000207166227, 9.919148077576}},
      {"analysis", kAnalysis, {-6.368139916947, -1.326653294377},
       {4.184291041052, 1.134465900985}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const ModelResult r = set62::staurolite(wt, {kAt550, console});
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-9) << r.end_names[k];
      EXPECT_NEAR(r.gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r.end_names[k];
    }
  }
}

TEST(StauroliteSet2, IdealActivities) {
  struct Case {
    const char* name;
    OxideVector cations;
    std::array<double, 2> ln_a;  // mst, fst
  };
  const Case cases[] = {
      // Mn in the denominator: xFe = 1.6/2 = 0.8 (not 1.6/1.9).
      {"Mn 0.1", {8, 0, 18, 0, 0, 1.6, 0.1, 0.3, 0, 0, 0}, {4 * std::log(0.2), 4 * std::log(0.8)}},
      {"little Fe", kLowFe, {4 * std::log(1 - 0.019 / 1.919), -30}},
      {"Fe-free", kFeFree, {0, -30}},
      // Neither Fe2, Mg nor Mn: the iron share is 0.
      {"no Fe, Mg or Mn", {8, 0, 18, 0, 0, 0, 0, 0, 2, 0, 0}, {0, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = weights(c.cations);
    RecordingConsole console;
    const auto r = evaluate_mineral(set2_models(), st, wt, kAt550, console);
    ASSERT_TRUE(r.has_value());
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(r->ln_a[k], c.ln_a[k], 1e-9) << r->end_names[k];
      EXPECT_EQ(r->gamma[k], 1) << r->end_names[k];
    }
    // All iron stays ferrous: the analysis is left as given.
    EXPECT_EQ(wt, weights(c.cations));
  }
}

}  // namespace
}  // namespace dovrel
