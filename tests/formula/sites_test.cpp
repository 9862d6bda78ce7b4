/*
 * Tests the site-filling and activity helpers. fillsite moves a species onto a site up to its
 * room, and sharesite splits one site between two species. safeln is a floored logarithm, share a
 * fraction, asfgamma an asymmetric-formalism interaction term and actsd a lower bound on an
 * activity's uncertainty. fillsite and sharesite lower the amounts passed by reference, and the
 * tests read those amounts back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formula/sites.hpp"

namespace dovrel {
namespace {

struct FillCase {
  double avail, multiplicity, capacity;
  double placed, left;
};

TEST(Fillsite, PlacesWhatTheSiteAndTheSpeciesAllow) {
  // The amount placed is the smaller of avail/multiplicity and capacity, and avail drops by placed
  // × multiplicity. For example, 0.6 at multiplicity 2 places 0.3 and uses all 0.6, while a
  // negative avail places nothing and is reset to 0.
  const FillCase cases[] = {
      {1.5, 1, 1, 1, 0.5},   // site full
      {0.6, 2, 1, 0.3, 0},   // species runs out
      {-0.1, 1, 1, 0, 0},    // negative amount cleared
      {1, 1, 0, 0, 1},       // no room
      {2, 2, 1, 1, 0},       // exactly full
  };
  for (const FillCase& c : cases) {
    double avail = c.avail;
    EXPECT_DOUBLE_EQ(fillsite(avail, c.multiplicity, c.capacity), c.placed) << c.avail;
    EXPECT_DOUBLE_EQ(avail, c.left) << c.avail;
  }
}

struct ShareCase {
  double a, b;
  double xa, xb, a_left, b_left;
};

TEST(Sharesite, SplitsOneSiteInTheRatioOfTheAmounts) {
  // The 1.2 and 0.6 do not fit one site, so it fills in their ratio 2:1 as 2/3 and 1/3 and the
  // remainders stay available. When the sum fits, both go on whole.
  const ShareCase cases[] = {
      {1.2, 0.6, 2.0 / 3, 1.0 / 3, 1.2 - 2.0 / 3, 0.6 - 1.0 / 3},
      {0.3, 0.2, 0.3, 0.2, 0, 0},  // both go on the site, half full
      {0, 0.6, 0, 0.6, 0, 0},
      {0.6, 0, 0.6, 0, 0, 0},
  };
  for (const ShareCase& c : cases) {
    double a = c.a;
    double b = c.b;
    const SiteShare x = sharesite(a, b, 1, 1);
    EXPECT_NEAR(x.a, c.xa, 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(x.b, c.xb, 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(a, c.a_left, 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(b, c.b_left, 1e-12) << c.a << " " << c.b;
  }
}

// As the cases show, the result is floored to −30 once ln x drops below about −4.6 times the first
// argument. So ln 0.011 = −4.51 passes with 1, ln 0.009 = −4.71 does not, and at 2 the limit is
// −9.2; zero and negative x also give −30.
TEST(Safeln, FloorsAtMinus30) {
  EXPECT_NEAR(safeln(1, 0.011), std::log(0.011), 1e-15);
  EXPECT_EQ(safeln(1, 0.009), -30);
  EXPECT_EQ(safeln(2, 1e-4), -30);  // −9.21 is below −9.2
  EXPECT_EQ(safeln(3, 1e-21), -30);
  EXPECT_EQ(safeln(2, 0), -30);
  EXPECT_EQ(safeln(2, -0.5), -30);
  EXPECT_EQ(safeln(2, 1), 0);
}

TEST(Share, IsZeroWhenBothAmountsAreZero) {
  EXPECT_EQ(share(0, 0), 0);
  // The result is a/(a + b), here 1/(1 + 3) = 0.25; the zero case is guarded instead of dividing
  // by zero.
  EXPECT_DOUBLE_EQ(share(1, 3), 0.25);
}

TEST(Asfgamma, RegularSolutionWithEqualSizes) {
  const InteractionMatrix<2> W{{{0, 5000}, {0, 0}}};
  const std::array<double, 2> alpha{1, 1};
  const std::array<double, 2> x{0.3, 0.7};
  // With equal sizes the term is W12 times the other proportion squared: 5000 × 0.7² = 2450 for
  // the first member.
  EXPECT_NEAR(asfgamma(0, W, alpha, x), 5000 * 0.7 * 0.7, 1e-9);
  EXPECT_NEAR(asfgamma(1, W, alpha, x), 5000 * 0.3 * 0.3, 1e-9);
}

TEST(Asfgamma, SizeParametersWeightTheProportions) {
  const InteractionMatrix<2> W{{{0, 2700}, {0, 0}}};
  const std::array<double, 2> alpha{1, 2};
  const std::array<double, 2> x{0.5, 0.5};
  // Size-weighted proportions are 1/3 and 2/3. For k = 0, q = (2/3, −2/3), giving 4/9 × 2700
  // scaled by 2αk/(α1 + α2) = 2/3, which is 8/27 × 2700.
  EXPECT_NEAR(asfgamma(0, W, alpha, x), 8.0 / 27 * 2700, 1e-9);
  EXPECT_NEAR(asfgamma(1, W, alpha, x), 4.0 / 27 * 2700, 1e-9);
}

TEST(Asfgamma, ReadsOnlyTheUpperTriangle) {
  const InteractionMatrix<3> upper{{{0, 1000, 3000}, {0, 0, 1000}, {0, 0, 0}}};
  InteractionMatrix<3> with_lower = upper;
  // The below-diagonal entries get a large value, and the results must not change.
  with_lower[1][0] = with_lower[2][0] = with_lower[2][1] = 99999;
  const std::array<double, 3> alpha{1, 1, 1};
  const std::array<double, 3> x{0.5, 0.3, 0.2};
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(asfgamma(k, upper, alpha, x), asfgamma(k, with_lower, alpha, x));
  // k = 0: q = (0.5, −0.3, −0.2); −Σ q_i q_j W_ij = 150 + 300 − 60
  EXPECT_NEAR(asfgamma(0, upper, alpha, x), 390, 1e-9);
}

TEST(Actsd, FloorUncertaintyOfAnActivity) {
  EXPECT_NEAR(actsd(0.5, 1), 0.01875, 1e-7);   // 0.15 · 0.5² · 0.5
  EXPECT_NEAR(actsd(0.9, 1), 0.0225, 1e-9);    // the 2.5 % floor
  EXPECT_NEAR(actsd(0.25, 2), 0.01875, 1e-7);  // s = 0.5 per site
  EXPECT_NEAR(actsd(1, 2), 0.05, 1e-12);
}

}  // namespace
}  // namespace dovrel
