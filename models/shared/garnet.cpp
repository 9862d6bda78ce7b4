// Garnet, the part both model sets share: the 12-oxygen formula with its ferric
// estimate, and the Y site (two per formula unit: Al, then Fe3 in what Al and Ti leave).
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = kGarnetDescription.oxygens;
constexpr double kCationSum = 8;
constexpr double kMaxFerricRatio = 0.99;
}  // namespace

GarnetY garnet_formula(OxideVector& wt, ModelResult& r) {
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);

  // Only Al and Fe3 are consumed from the work copy; everything else reads cats.
  OxideVector c = r.cats;
  GarnetY y{};
  y.al = fillsite(c[Al], 2, 1);
  y.fe3 = fillsite(c[Fe3], 2, 1 - y.al - c[Ti] / 2);
  y.cr = c[Cr] / 2;
  return y;
}

}  // namespace dovrel::shared
