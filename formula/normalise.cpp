/*
 * Turns oxide weight percents into cations per formula unit, either on a fixed number of oxygens
 * or on a fixed cation sum. `wtpercent` first turns cation inputs into weight percents. `ferric`
 * and `ferric_if_due` adjust a Formula that one of the normalisations has already filled, and
 * rewrite FeO and Fe2O3 in `wt` to match.
 */
#include "formula/normalise.hpp"

#include <numeric>

namespace dovrel {

namespace {
double sum(const OxideVector& v) { return std::accumulate(v.begin(), v.end(), 0.0); }
}  // namespace

double wtpercent(OxideVector& wt) {
  const double total = sum(wt);
  if (total >= 45) return total;
  OxideVector weight{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    weight[i] = wt[i] * kOxides[i].molecular_weight / kOxides[i].cations;
  const double weight_sum = sum(weight);
  for (std::size_t i = 0; i < kOxideCount; ++i) wt[i] = 100 * weight[i] / weight_sum;
  return 100;
}

void oxnorm(const OxideVector& wt, double oxygens, Formula& f) {
  f.oxide_total = sum(wt);
  OxideVector moles{};
  double oxygen_sum = 0;
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    moles[i] = wt[i] / kOxides[i].molecular_weight;
    oxygen_sum += kOxides[i].oxygens * moles[i];
  }
  // 60.09 SiO2 alone is 1 mole carrying 2 oxygens; on 4 oxygens the factor is 2, giving Si = 2.
  const double factor = oxygens / oxygen_sum;
  for (std::size_t i = 0; i < kOxideCount; ++i)
    f.cats[i] = kOxides[i].cations * factor * moles[i];
  f.cation_total = sum(f.cats);
}

void catnorm(const OxideVector& wt, double cation_sum, Formula& f) {
  f.oxide_total = sum(wt);
  OxideVector cations{};
  for (std::size_t i = 0; i < kOxideCount; ++i)
    cations[i] = kOxides[i].cations * wt[i] / kOxides[i].molecular_weight;
  const double total = sum(cations);
  for (std::size_t i = 0; i < kOxideCount; ++i) f.cats[i] = cations[i] * cation_sum / total;
  f.cation_total = sum(f.cats);
}

void ferric(OxideVector& wt, Formula& f, double total, double target, double oxygens,
            double max_ratio) {
  const double feo = wt[FeO];
  double factor = target / total;
  // Fe2 is read before scaling; at this factor Fe3/(Fe3 + Fe2) works out to exactly max_ratio.
  const double limit = 2 * oxygens / (max_ratio * f.cats[Fe2] + 2 * oxygens);
  if (factor < limit) factor = limit;
  for (double& c : f.cats) c *= factor;
  f.cation_total *= factor;
  // Scaling lowers the positive charge, 2·oxygens, by 2·oxygens·(1 − factor); oxidising that many
  // Fe2 to Fe3 restores it.
  f.cats[Fe3] = 2 * oxygens * (1 - factor);
  f.cats[Fe2] -= f.cats[Fe3];
  f.ferric_ratio = f.cats[Fe3] / (f.cats[Fe3] + f.cats[Fe2]);
  // `feo` holds FeO from before this call, because wt[FeO] is only rewritten on the next line.
  wt[Fe2O3] = f.ferric_ratio * feo * kFeOToFe2O3;
  wt[FeO] = (1 - f.ferric_ratio) * feo;
}

void ferric_if_due(OxideVector& wt, Formula& f, double total, double target, double oxygens,
                   double max_ratio) {
  if (wt[Fe2O3] == 0 && wt[FeO] > 0 && total > target)
    ferric(wt, f, total, target, oxygens, max_ratio);
}

}  // namespace dovrel
