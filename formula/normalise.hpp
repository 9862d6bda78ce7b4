// Oxide weight percents to cations per formula unit, and the charge-balance ferric estimate.
#pragma once

#include "formula/oxides.hpp"

namespace dovrel {

// A structural formula and the totals of the normalisation that made it.
struct Formula {
  OxideVector cats{};         // cations per formula unit, oxide order
  double oxide_total = 0;     // sum of the weight percents normalised
  double cation_total = 0;    // sum of cats
  double ferric_ratio = 0;    // Fe3/(Fe3 + Fe2) left by a ferric estimate, 0 without one
};

// Values that total less than 45 are cations, not weight percents: they are turned into
// weight percents summing to 100. Returns the oxide total (100 after a conversion).
double wtpercent(OxideVector& wt);

// Cations per formula unit on `oxygens` oxygens; sets cats and both totals of `f`.
void oxnorm(const OxideVector& wt, double oxygens, Formula& f);

// Cations per formula unit normalised to a cation sum; sets cats and both totals of `f`.
void catnorm(const OxideVector& wt, double cation_sum, Formula& f);

// Charge-balance ferric estimate: scales the cations by target/total (no further than
// keeps Fe3/(Fe3 + Fe2) at or below max_ratio), turns 2·oxygens·(1 − factor) of Fe2 into
// Fe3, sets ferric_ratio and rewrites wt[Fe2O3] and wt[FeO] to match. The caller decides
// whether an estimate is due.
void ferric(OxideVector& wt, Formula& f, double total, double target, double oxygens,
            double max_ratio);

// The usual test for an estimate: no Fe2O3 analysed, FeO present and a cation total above
// the target. Runs `ferric` when all three hold.
void ferric_if_due(OxideVector& wt, Formula& f, double total, double target, double oxygens,
                   double max_ratio);

}  // namespace dovrel
