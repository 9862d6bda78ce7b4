/*
 * Tests the formula normalisation routines. oxnorm scales oxide weight percents to cations on a
 * fixed number of oxygens, and catnorm scales them to a fixed cation sum. wtpercent turns cation
 * amounts back into weight percents, and ferric splits iron into Fe2 and Fe3 by charge balance.
 * Forsterite is the common check: 42.70 SiO2 and 57.30 MgO give Si 1 and Mg 2 on 4 oxygens.
 */
#include <gtest/gtest.h>

#include "formula/normalise.hpp"

namespace dovrel {
namespace {

TEST(Oxnorm, ForsteriteOnFourOxygens) {
  OxideVector wt{};
  wt[SiO2] = 42.70;
  wt[MgO] = 57.30;
  Formula f;
  oxnorm(wt, 4, f);
  EXPECT_NEAR(f.cats[Mg], 2.000, 5e-4);
  EXPECT_NEAR(f.cats[Si], 1.000, 5e-4);
  EXPECT_NEAR(f.cation_total, 3.000, 5e-4);
  EXPECT_DOUBLE_EQ(f.oxide_total, 100.0);
}

TEST(Catnorm, ScalesToTheCationSum) {
  OxideVector wt{};
  wt[SiO2] = 60.09;      // 1 mol Si
  wt[Al2O3] = 101.94;    // 2 mol Al
  Formula f;
  // The moles sum to 3, so scaling to 6 cations doubles each: Si 2, Al 4.
  catnorm(wt, 6, f);
  EXPECT_DOUBLE_EQ(f.cats[Si], 2.0);
  EXPECT_DOUBLE_EQ(f.cats[Al], 4.0);
  EXPECT_DOUBLE_EQ(f.cation_total, 6.0);
  // oxide_total is the unscaled input sum, 60.09 + 101.94 = 162.03.
  EXPECT_DOUBLE_EQ(f.oxide_total, 162.03);
}

TEST(Wtpercent, CationsBelow45BecomeWeightPercents) {
  OxideVector wt{};
  // The vector is filled by cation index and read back by oxide index; a total below 45 marks it
  // as cation amounts.
  wt[Si] = 1;
  wt[Mg] = 2;
  EXPECT_EQ(wtpercent(wt), 100);
  EXPECT_NEAR(wt[SiO2], 42.70, 5e-3);
  EXPECT_NEAR(wt[MgO], 57.30, 5e-3);
  EXPECT_NEAR(wt[SiO2] + wt[MgO], 100, 1e-12);
}

TEST(Wtpercent, ATotalOfExactly45IsLeftAlone) {
  OxideVector wt{};
  wt[SiO2] = 40;
  wt[MgO] = 5;
  const OxideVector before = wt;
  // With a total of 45 or more the vector is taken as weight percents already, and it returns its
  // total unchanged.
  EXPECT_EQ(wtpercent(wt), 45);
  EXPECT_EQ(wt, before);
}

// Four oxygens, target 3, total 3.03, one Fe2: the two limits of the estimate.
struct FerricCase {
  // Cap on Fe3/(Fe2 + Fe3); fe3 and fe2 are the cation amounts expected after scaling.
  double max_ratio;
  double factor;     // expected scaling of the cations
  double fe3;
  double fe2;
  double ratio;
};

class Ferric : public ::testing::TestWithParam<FerricCase> {};

TEST_P(Ferric, EstimatesFromChargeBalance) {
  const FerricCase& c = GetParam();
  Formula f;
  f.cats[Fe2] = 1;
  f.cats[Si] = 1;
  f.cats[Mg] = 1.03;
  f.cation_total = 3.03;
  OxideVector wt{};
  wt[FeO] = 10;
  // Current cation total 3.03, target 3, 4 oxygens; Fe3 is 2 × 4 × (1 − b), where b is the factor
  // applied to every cation.
  ferric(wt, f, 3.03, 3, 4, c.max_ratio);
  EXPECT_NEAR(f.cats[Si], c.factor, 1e-12);
  EXPECT_NEAR(f.cats[Fe3], c.fe3, 5e-6);
  EXPECT_NEAR(f.cats[Fe2], c.fe2, 5e-6);
  EXPECT_NEAR(f.ferric_ratio, c.ratio, 1e-6);
  EXPECT_NEAR(f.cation_total, 3.03 * c.factor, 1e-12);
  // The ferric share of the FeO weight is converted to Fe2O3 weight by the factor 1.111341, and
  // FeO keeps the rest.
  EXPECT_NEAR(wt[Fe2O3], c.ratio * 10 * 1.111341, 1e-9);
  EXPECT_NEAR(wt[FeO], (1 - c.ratio) * 10, 1e-9);
}

// In the first case b = 8/8.05 makes Fe3/Fe exactly the cap: 8(1 − b)/b = 0.4/8 = 0.05.
INSTANTIATE_TEST_SUITE_P(
    Limits, Ferric,
    ::testing::Values(
        // b = 3/3.03 = 0.990099 is below 8/8.05 = 0.993789: the ratio limit holds
        FerricCase{0.05, 8 / 8.05, 8 * (1 - 8 / 8.05), 8 / 8.05 - 8 * (1 - 8 / 8.05), 0.05},
        // b = 0.990099 stands: Fe3 = 8(1 − b) = 0.079208, cation total exactly 3
        FerricCase{0.9, 3 / 3.03, 8 * (1 - 3 / 3.03), 3 / 3.03 - 8 * (1 - 3 / 3.03),
                   0.08}));

}  // namespace
}  // namespace dovrel
