/*
 * Tests for two cordierite activity models, one from set 62 with four end-members including
 * hydrous hcrd and one from set 2 with three anhydrous end-members, checked against hand-worked
 * values. Formulas written in cations go through weights() to weight percents. They are then
 * passed either straight to the model function or through evaluate_mineral, which returns an empty
 * optional when a sample is skipped. Each result is checked for its texts, end-member counts, ln
 * a, gamma and the ferric split. A model may rewrite the weight vector it is given, so every case
 * builds or copies its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

// Conditions::at takes pressure in kbar and temperature in kelvin, so 823 K is 550 C, the +273
// conversion used in WaterContentLine.
const Conditions kAt550 = Conditions::at(6, 823);
const Conditions kAt600High = Conditions::at(12, 873);
// Channel water at 6 kbar, 550 C: y = 2.261 + 1.57092 - 1.417790 - 0.153335 = 2.260795 wt%,
// h = y / ((100 - y) 18/584.95 + y/18); and at 12 kbar, 600 C.
constexpr double kH550 = 0.72155728002579;
// Above 1, so 1 - h is negative; the "h above 1" case uses this to drive p(crd) below zero.
constexpr double kH600High = 1.11286185801821;

// Weight percents of a formula given in cations per formula unit, oxide order.
OxideVector weights(const OxideVector& cations) {
  OxideVector wt{};
  // Dividing the cations by the oxide's cations per formula gives moles of oxide, and multiplying
  // by its molecular weight gives mass. Because the models renormalise to 18 oxygens, the sum need
  // not be 100.
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = cations[i] / kOxides[i].cations * kOxides[i].molecular_weight;
  return wt;
}

// Turns an RT ln gamma in joules back into gamma, since at.rt holds R·T for the given conditions;
// the default is the 550 C point.
double e(double rt_ln_gamma, const Conditions& at = kAt550) {
  return std::exp(rt_ln_gamma / at.rt);
}

// Formulas on 18 oxygens, cations in the order Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
const OxideVector kMgCordierite{5, 0, 4, 0, 0, 0, 0, 2, 0, 0, 0};
// Fe2 0.5, Mg 1.5: exactly 11 cations on exactly 18 oxygens, so no estimate.
const OxideVector kFeCordierite{5, 0, 4, 0, 0, 0.5, 0, 1.5, 0, 0, 0};
// xFe 1/6 and x(Mn,M) 0.1: x(Mg,M) 0.75, x(Fe2,M) 0.15.
const OxideVector kMnCordierite{5, 0, 4, 0, 0, 0.3, 0.2, 1.5, 0, 0, 0};
// 18.1 oxygens' worth: 11.15 * 18/18.1 cations, the estimate limited by the ratio 0.2.
const OxideVector kExcess{5, 0, 4, 0, 0, 0.8, 0.05, 1.2, 0, 0.1, 0};
const OxideVector kAnalysis{48.5, 0.01, 32.9, 0, 0, 7.2, 0.12, 8.4, 0.03, 0.15, 0};

// Both models share the 18-oxygen basis, two sites and ferric rule; they differ in model text,
// warning and end-member count.
TEST(Cordierite, TextsAndEndMembers) {
  struct Case {
    Model model;
    std::string_view model_text;
    int nend;
    std::array<std::string_view, 4> names;
    std::string_view warning;
  };
  // Set 2 has only three end-members, so its fourth name is empty.
  const Case cases[] = {
      {&set62::cordierite, "Pembry et al 2014, hydrous basis", 4,
       {"crd", "fcrd", "mncrd", "hcrd"}, "Water content: 0.72 from Vastrel & Ombrich"},
      {&set2::cordierite, "2-site Mg-Fe-Mn mixing, anhydrous basis", 3,
       {"crd", "fcrd", "mncrd", ""}, "WFeMg=1.5, WMgMn=1.5, WFeMn=0 (kJ)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model_text);
    // Rebuilt on every pass because the model takes the vector by reference and may alter it.
    OxideVector wt = weights(kMgCordierite);
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_EQ(r.model_text, c.model_text);
    EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 11 for 18 oxygens. Max Ratio = 0.2");
    EXPECT_EQ(r.warning, c.warning);
    EXPECT_EQ(r.oxygens, 18);
    EXPECT_EQ(r.nend, c.nend);
    EXPECT_EQ(r.nsites, 2);
    EXPECT_EQ(r.needs_h2o, false);
    EXPECT_FALSE(r.needs_co2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], c.names[k]);
  }
}

// h to two decimals in its shortest form.
TEST(CordieriteSet62, WaterContentLine) {
  struct Case {
    double pressure_kbar;
    double temperature_c;
    std::string_view text;
  };
  // The value is printed to two decimals with trailing zeros dropped, so 0.6031 becomes "0.6";
  // -0.00075 rounds to "0" rather than "-0".
  const Case cases[] = {
      {5, 600, "Water content: 0.6 from Vastrel & Ombrich"},    // h 0.6031
      {5, 700, "Water content: 0.51 from Vastrel & Ombrich"},   // h 0.5143
      {12, 600, "Water content: 1.11 from Vastrel & Ombrich"},  // h 1.1129
      {0, 878, "Water content: 0 from Vastrel & Ombrich"},      // h -0.00075: no "-0"
  };
  for (const Case& c : cases) {
    OxideVector wt = weights(kMgCordierite);
    RecordingConsole console;
    // Celsius is turned into kelvin by adding 273, the same convention as kAt550.
    const Conditions at = Conditions::at(c.pressure_kbar, c.temperature_c + 273);
    EXPECT_EQ(set62::cordierite(wt, {at, console}).warning, c.text);
  }
}

TEST(CordieriteSet62, ActivitiesAndCoefficients) {
  const double h = kH550;
  struct Case {
    const char* name;
    Conditions at;
    OxideVector wt;
    std::array<double, 4> ln_a;  // crd, fcrd, mncrd, hcrd
    std::array<double, 4> gamma;
  };
  // A ln a of -30 is the floor for an absent end-member. crd and hcrd keep gamma 1 when the M site
  // holds only Mg.
  const Case cases[] = {
      // x(Mg,M) 1; p = (1 - h, 0, 0, h): fcrd feels 8000 (1 - h) + 9000 h, mncrd 6000.
      {"Mg cordierite", kAt550, weights(kMgCordierite),
       {std::log(1 - h), -30, -30, std::log(h)},
       {1, e(8000 + 1000 * h), e(6000), 1}},
      // h above 1: 1 - h is negative and p(crd) too.
      {"Mg cordierite, h above 1", kAt600High, weights(kMgCordierite),
       {-30, -30, -30, std::log(kH600High)},
       {1, e(8000 + 1000 * kH600High, kAt600High), e(6000, kAt600High), 1}},
      {"Fe2 0.5, Mg 1.5", kAt550, weights(kFeCordierite),
       {std::log((1 - h) * 0.5625), std::log((1 - h) * 0.0625), -30, std::log(h * 0.5625)},
       {1.047816507615, 2.089083382327, 1.747532526418, 1.086806885637}},
      {"Mn 0.2", kAt550, weights(kMnCordierite),
       {std::log((1 - h) * 0.5625), std::log((1 - h) * 0.0225), std::log((1 - h) * 0.01),
        std::log(h * 0.5625)},
       {1.042037417618, 2.267957962900, 1.687833605366, 1.065132413341}},
      {"analysis", kAt550, kAnalysis,
       {-2.074522802253, -3.538290139431, -30, -1.122323401867},
       {1.094687460688, 1.825649986639, 1.625725199430, 1.147612307213}},
      {"ferric estimate", kAt550, weights(kExcess),
       {-2.183558881091, -3.440776199936, -8.676202484045, -1.231359480705},
       {1.118029178058, 1.745076567017, 1.567171952585, 1.174850833888}},
      // Neither FeO nor MgO: the iron share is 0, so the Mn-free rest of M2 counts as Mg.
      {"no Fe, no Mg", kAt550, weights({5, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0}),
       {std::log((1 - h) * 0.25), -30, std::log((1 - h) * 0.25), std::log(h * 0.25)},
       {1.245096094149, 2.144889032572, 1.245096094149, 1.245096094149}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    // cd selects cordierite in the set-62 table. The optional is empty only when the evaluation is
    // skipped, which none of these cases should trigger.
    const auto r = evaluate_mineral(set62_models(), cd, wt, c.at, console);
    ASSERT_TRUE(r.has_value());
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(r->ln_a[k], c.ln_a[k], 1e-9) << r->end_names[k];
      // The tolerance on gamma is relative, scaled by the expected value, while the tolerance on
      // ln a is absolute.
      EXPECT_NEAR(r->gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r->end_names[k];
    }
  }
}

TEST(CordieriteSet2, ActivitiesAndCoefficients) {
  struct Case {
    const char* name;
    OxideVector wt;
    std::array<double, 3> ln_a;  // crd, fcrd, mncrd
    std::array<double, 3> gamma;
  };
  // Each set-2 ln a is twice ln x, one term per M site. For example, Mg 1.5 on two sites gives
  // x(Mg) 0.75 and ln a(crd) = 2 ln 0.75.
  const Case cases[] = {
      {"Mg cordierite", weights(kMgCordierite), {0, -30, -30}, {1, e(3000), e(3000)}},
      // crd 2 * 0.25 * 1500 * 0.25 = 187.5 J; fcrd 2 * 0.75 * 1500 * 0.75 = 1687.5 J;
      // mncrd 2 * (1500 * 0.75 - 1500 * 0.25 * 0.75) = 1687.5 J.
      {"Fe2 0.5, Mg 1.5", weights(kFeCordierite),
       {2 * std::log(0.75), 2 * std::log(0.25), -30}, {e(187.5), e(1687.5), e(1687.5)}},
      // xMg 0.75, xFe 0.15, xMn 0.1: crd 2 * 0.25 * (225 + 150) = 187.5 J;
      // fcrd 2 * (0.85 * 1125 - 112.5) = 1687.5 J; mncrd 2 * (0.9 * 1125 - 168.75) = 1687.5 J.
      {"Mn 0.2", weights(kMnCordierite),
       {2 * std::log(0.75), 2 * std::log(0.15), 2 * std::log(0.1)},
       {e(187.5), e(1687.5), e(1687.5)}},
      {"ferric estimate", weights(kExcess),
       {-0.908510544555, -2.165727863400, -7.264618205251},
       {1.060175680216, 1.193320673684, 1.193320673684}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = c.wt;
    RecordingConsole console;
    const ModelResult r = set2::cordierite(wt, {kAt550, console});
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-9) << r.end_names[k];
      EXPECT_NEAR(r.gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r.end_names[k];
    }
  }
}

// Without Fe2, Mg and Mn every M fraction is 0/0: the sample is skipped.
TEST(CordieriteSet2, EmptyOctahedralSiteIsSkipped) {
  // Only Si, Al and Ca are present, so Fe2 + Mg + Mn is zero and every M fraction divides zero by
  // zero.
  OxideVector wt = weights({5, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0});
  RecordingConsole console;
  EXPECT_FALSE(evaluate_mineral(set2_models(), cd, wt, kAt550, console).has_value());
}

TEST(Cordierite, FerricEstimate) {
  // Scaling to 18 oxygens gives Fe2 = 0.8 × 18/18.1 ≈ 0.7956. The limit 36/(0.2·0.7956 + 36) ≈
  // 0.9956 then gives a total ≈ 11.0884 × 0.9956 ≈ 11.040 and Fe3 = 36(1 − limit) ≈ 0.158, which
  // is 0.2 of the iron.
  const double fe2 = 0.8 * 18 / 18.1;
  const double limit = 36 / (0.2 * fe2 + 36);
  struct Case {
    const char* name;
    Model model;
    OxideVector cations;
    double total;
    double fe3;
  };
  const Case cases[] = {
      {"set 62, ratio limit", &set62::cordierite, kExcess, 11.15 * 18 / 18.1 * limit,
       36 * (1 - limit)},
      {"set 2, ratio limit", &set2::cordierite, kExcess, 11.15 * 18 / 18.1 * limit,
       36 * (1 - limit)},
      {"exactly 11: none", &set62::cordierite, kFeCordierite, 11, 0},
      {"Fe2O3 given: none", &set2::cordierite, {5, 0, 4, 0, 0.1, 0.5, 0, 1.5, 0, 0, 0},
       11.1 * 18 / 18.15, 0.1 * 18 / 18.15},
      {"no FeO: none", &set62::cordierite, {5, 0, 4, 0, 0, 0, 0, 2.1, 0, 0, 0},
       11.1 * 18 / 18.1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = weights(c.cations);
    // Copied before the call, because the model may split FeO into FeO and Fe2O3 in wt.
    const OxideVector given = wt;
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_NEAR(r.cation_total, c.total, 1e-12);
    EXPECT_NEAR(r.cats[Fe3], c.fe3, 1e-12);
    // Only an estimate from a purely ferrous analysis rewrites wt. In that case 80 % of FeO
    // remains and 20 % is converted to Fe2O3 through kFeOToFe2O3. Every other case must leave the
    // analysis exactly as given.
    if (given[Fe2O3] == 0 && c.fe3 > 0) {
      EXPECT_NEAR(r.ferric_ratio, 0.2, 1e-12);
      EXPECT_NEAR(wt[FeO], 0.8 * given[FeO], 1e-12);
      EXPECT_NEAR(wt[Fe2O3], 0.2 * given[FeO] * kFeOToFe2O3, 1e-12);
    } else {
      EXPECT_EQ(wt, given);
    }
  }
}

}  // namespace
}  // namespace dovrel
