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

// Weight percents of a formula given in cations per formula unit, oxide order.
OxideVector weights(const OxideVector& cations) {
  OxideVector wt{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = cations[i] / kOxides[i].cations * kOxides[i].molecular_weight;
  return wt;
}

// Formulas on 11 oxygens, cations in the order Si Ti Al Cr Fe3 Fe2 Mn Mg Ca Na K.
const OxideVector kTalc{4, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
const OxideVector kAlTalc{3, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0};  // Mg2Al(Si3Al)
// Si 1.96 beyond T2: x(Si,T1) 0.98, x(Al,T1) 0.02, x(Al,M1) 0.06; M2 (room 0.99) split
// 13:1 gives x(Mg,M2) 0.919286, x(Fe,M2) 0.070714, leaving 0.761429 Mg and 0.058571 Fe2
// on M1; x(Na,A) 0.16, so p(tats) = 0.04 - 0.16 is negative. Fe2O3 given: no estimate.
const OxideVector kSodicTalc{3.96, 0, 0.1, 0, 0.02, 0.2, 0.02, 2.6, 0, 0.16, 0};
// Mn 1 leaves M2 half its room: x(Mg,M2) 0.5, and the Mg left over is 1 on M1.
const OxideVector kManganoanTalc{4, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0};
// Si beyond 4: x(Si,T1) 1, x(Al,T1) 0 and all Al on M1; M2 full, 0.5 Mg on M1.
const OxideVector kSiRichTalc{4.1, 0, 0.2, 0, 0, 0, 0, 2.5, 0, 0, 0};

double e(double rt_ln_gamma) { return std::exp(rt_ln_gamma / kRT); }

// The sites of kSodicTalc.
constexpr double kSiT1 = 0.98, kAlT1 = 0.02, kAlM1 = 0.06, kNaA = 0.16, kVacA = 0.84;
constexpr double kMgM2 = 0.99 * 13 / 14, kFeM2 = 0.99 / 14;
constexpr double kMgM1 = 2.6 - 2 * kMgM2, kFeM1 = 0.2 - 2 * kFeM2;

TEST(Talc, TextsAndEndMembers) {
  struct Case {
    Model model;
    std::string_view model_text;
    int nend;
    std::array<std::string_view, 4> names;
  };
  const Case cases[] = {
      {&set62::talc, "mixing-on-sites model of MF2011", 4, {"ta", "fta", "tats", "nta"}},
      {&set2::talc, "ideal mixing-on-sites model of MF90 (p100)", 3, {"ta", "fta", "tats", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model_text);
    OxideVector wt = weights(kTalc);
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_EQ(r.model_text, c.model_text);
    EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 7 for 11 oxygens. Max Ratio = 0.1");
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(r.oxygens, 11);
    EXPECT_EQ(r.nend, c.nend);
    EXPECT_EQ(r.nsites, 3);
    EXPECT_EQ(r.needs_h2o, true);
    EXPECT_FALSE(r.needs_co2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.end_names[k], c.names[k]);
  }
}

TEST(TalcSet62, SitesActivitiesAndCoefficients) {
  struct Case {
    const char* name;
    OxideVector cations;
    std::array<double, 4> ln_a;   // ta, fta, tats, nta
    std::array<double, 4> gamma;
  };
  const Case cases[] = {
      // p = (1, 0, 0, 0): each other end-member feels its W with ta in full.
      {"pure talc", kTalc, {0, -30, -30, -30}, {1, e(12000), e(10000), e(8000)}},
      // x(Mg,M1) = 0 puts tats at -30 too; p = (0, 0, 1, 0).
      {"Mg2Al(Si3Al)", kAlTalc, {-30, -30, -30, -30}, {e(10000), e(12000), 1, e(8000)}},
      {"sodic talc with Fe and Al",
       kSodicTalc,
       {std::log(kVacA * kMgM1 * kMgM2 * kMgM2 * kSiT1 * kSiT1),
        std::log(kVacA * kFeM1 * kFeM2 * kFeM2 * kSiT1 * kSiT1),
        std::log(16 * kVacA * kMgM1 * kMgM2 * kAlM1 * kAlT1 * kSiT1),
        std::log(4 * kNaA * kMgM1 * kMgM2 * kMgM2 * kSiT1 * kAlT1)},
       // p = (0.886429, 0.073571, -0.12, 0.16) in the symmetric formalism
       {1.033827094487, 4.559592285672, 4.500013720774, 2.503361053684}},
      {"Mn takes half of M2", kManganoanTalc, {std::log(0.25), -30, -30, -30},
       {1, e(12000), e(10000), e(8000)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = weights(c.cations);
    RecordingConsole console;
    const ModelResult r = set62::talc(wt, {kAt550, console});
    ASSERT_EQ(r.nend, 4);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-9) << r.end_names[k];
      EXPECT_NEAR(r.gamma[k], c.gamma[k], 1e-9 * c.gamma[k]) << r.end_names[k];
    }
  }
}

TEST(TalcSet2, IdealSiteActivities) {
  struct Case {
    const char* name;
    OxideVector cations;
    std::array<double, 3> ln_a;  // ta, fta, tats
  };
  const Case cases[] = {
      {"pure talc", kTalc, {0, -30, -30}},
      // 4 x(Al,M1) x(Mg,M2)^2 x(Al,T1) x(Si,T1) = 4 * 1 * 1 * 0.5 * 0.5.
      {"Mg2Al(Si3Al)", kAlTalc, {-30, -30, 0}},
      {"sodic talc with Fe and Al",
       kSodicTalc,
       {std::log(kMgM2 * kMgM2 * kMgM1 * kSiT1 * kSiT1),
        std::log(kFeM2 * kFeM2 * kFeM1 * kSiT1 * kSiT1),
        std::log(4 * kAlM1 * kMgM2 * kMgM2 * kAlT1 * kSiT1)}},
      {"Mn takes half of M2", kManganoanTalc, {std::log(0.25), -30, -30}},
      {"Si beyond 4", kSiRichTalc, {std::log(0.5), -30, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = weights(c.cations);
    RecordingConsole console;
    const ModelResult r = set2::talc(wt, {kAt550, console});
    ASSERT_EQ(r.nend, 3);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.ln_a[k], c.ln_a[k], 1e-9) << r.end_names[k];
      EXPECT_EQ(r.gamma[k], 1) << r.end_names[k];
    }
  }
}

// The estimate runs above 7 cations; model set 62 scales to 6.95, model set 2 to 7.
TEST(Talc, FerricEstimate) {
  // Si 3.98, Al 0.05, Fe2 2, Mg 0.98 carry 11.015 oxygens: 7.01 * 11/11.015 cations.
  const OxideVector fe_talc{3.98, 0, 0.05, 0, 0, 2, 0, 0.98, 0, 0, 0};
  const double fe_total = 7.01 * 11 / 11.015;
  // Fe2 0.3 on 11 oxygens and 7.05 cations: the ratio limit 0.1 binds in both sets.
  const OxideVector limited{3.9, 0, 0.2, 0, 0, 0.3, 0.05, 2.5, 0, 0.1, 0};
  const double limit = 22 / (0.1 * 0.3 + 22);
  // 4 Si, 1 Fe2, 2 Mg: exactly 7 cations on exactly 11 oxygens (all amounts binary).
  const OxideVector exactly7{4, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0};
  const OxideVector no_feo{4, 0, 0, 0, 0, 0, 0, 3.1, 0, 0, 0};
  struct Case {
    const char* name;
    Model model;
    OxideVector cations;
    double total;  // cation total after the step
    double fe3;
  };
  const Case cases[] = {
      {"set 62 to 6.95", &set62::talc, fe_talc, 6.95, 22 * (1 - 6.95 / fe_total)},
      {"set 2 to 7", &set2::talc, fe_talc, 7, 22 * (1 - 7 / fe_total)},
      {"set 62 ratio limit", &set62::talc, limited, 7.05 * limit, 22 * (1 - limit)},
      {"set 2 ratio limit", &set2::talc, limited, 7.05 * limit, 22 * (1 - limit)},
      {"exactly 7: none", &set62::talc, exactly7, 7, 0},
      {"Fe2O3 given: none", &set2::talc, kSodicTalc, 7.06, 0.02},
      {"no FeO: none", &set62::talc, no_feo, 7.1 * 11 / 11.1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxideVector wt = weights(c.cations);
    const OxideVector given = wt;
    RecordingConsole console;
    const ModelResult r = c.model(wt, {kAt550, console});
    EXPECT_NEAR(r.cation_total, c.total, 1e-12);
    EXPECT_NEAR(r.cats[Fe3], c.fe3, 1e-12);
    if (given[Fe2O3] == 0 && c.fe3 > 0) {
      EXPECT_NEAR(r.ferric_ratio, r.cats[Fe3] / (r.cats[Fe3] + r.cats[Fe2]), 1e-15);
      EXPECT_NEAR(wt[FeO], (1 - r.ferric_ratio) * given[FeO], 1e-12);
      EXPECT_NEAR(wt[Fe2O3], r.ferric_ratio * given[FeO] * kFeOToFe2O3, 1e-12);
    } else {
      EXPECT_EQ(wt, given);
      EXPECT_EQ(r.ferric_ratio, 0);
    }
  }
}

// Neither FeO nor MgO: the iron share of the proportions is 0 and the sample is evaluated.
TEST(TalcSet62, WithoutIronAndMagnesiumIsEvaluated) {
  OxideVector wt = weights({4, 0, 0.5, 0, 0, 0, 2, 0, 0, 0.2, 0});
  RecordingConsole console;
  const auto r = evaluate_mineral(set62_models(), ta, wt, kAt550, console);
  ASSERT_TRUE(r.has_value());
  for (int k = 0; k < r->nend; ++k) EXPECT_EQ(r->ln_a[k], -30);
}

}  // namespace
}  // namespace dovrel
