// Garnet, the part both model sets share: texts, the 12-oxygen formula with its ferric
// estimate, and the Y site (two per formula unit: Al, then Fe3 in what Al and Ti leave).
#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr std::string_view kModelText = "2-site mixing + Regular solution gammas";
constexpr std::string_view kWarningText = "mixing terms from regular solution";
constexpr std::string_view kFerricText = "Ferric from:  Cation Sum = 8 for 12 oxygens";
constexpr double kOxygens = 12;
constexpr double kCationSum = 8;
constexpr double kMaxFerricRatio = 0.99;
constexpr int kSites = 3;
}  // namespace

GarnetY garnet_formula(OxideVector& wt, ModelResult& r) {
  r.model_text = kModelText;
  r.warning = kWarningText;  // a parameter line, written on every call
  r.ferric_text = kFerricText;
  r.oxygens = kOxygens;
  r.nsites = kSites;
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
