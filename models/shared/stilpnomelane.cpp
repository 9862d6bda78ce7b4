// Stilpnomelane: Mg and Fe2 on five equivalent positions, one regular-solution W per position.
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 24.25;
constexpr int kNsites = 6;  // logarithm floor: one more than the mixing positions
constexpr ModelDescription kDescription{
    .model_text = "5-site Fe-Mg mixing with reg solution W = 4 kJ per site",
    .ferric_text =
        "Ferric from: cation sum (less K,Na,Ca) = 15 for 24.25 oxygens. Max Ratio = 0.75",
    .oxygens = kOxygens,
    .nsites = kNsites,
    .end_names = {"mstp", "fstp"},
};
constexpr double kCationSum = 15;  // cations without K, Na and Ca
constexpr double kMaxFerricRatio = 0.75;
constexpr double kPositions = 5;   // Fe-Mg mixing positions
constexpr double kW = 4000;        // J per position, Mg-Fe2
enum { mstp, fstp };
}  // namespace

ModelResult stilpnomelane(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  oxnorm(wt, kOxygens, r);

  // The interlayer cations K, Na and Ca stay out of the sum the estimate aims at.
  const double sum = r.cation_total - r.cats[Na] - r.cats[Ca] - r.cats[K];
  ferric_if_due(wt, r, sum, kCationSum, kOxygens, kMaxFerricRatio);

  // Amounts per formula unit over five positions, not fractions of Fe2 + Mg.
  const double mg = r.cats[Mg] / kPositions;
  const double fe = r.cats[Fe2] / kPositions;
  const double xfe = share(r.cats[Fe2], r.cats[Mg]);
  r.ln_a[mstp] = safeln(kNsites, std::pow(mg, kPositions));
  r.ln_a[fstp] = safeln(kNsites, std::pow(fe, kPositions));
  r.gamma[mstp] = std::exp(kPositions * kW * xfe * xfe / conditions.rt);
  r.gamma[fstp] = std::exp(kPositions * kW * (1 - xfe) * (1 - xfe) / conditions.rt);
  return r;
}

}  // namespace dovrel::shared
