// Carbonate, both sets: 2-cation normalisation, the dolomite sites and the structure test.
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kCationSum = 2;
// A nearly full Ca site with little Ca left over orders as dolomite.
constexpr double kMinCaA = 0.6;
constexpr double kMaxLeftoverCa = 0.1;
}  // namespace

CarbonateSites carbonate_sites(const OxideVector& wt, ModelResult& r) {
  catnorm(wt, kCationSum, r);

  OxideVector c = r.cats;
  CarbonateSites s{};
  s.ca_a = fillsite(c[Ca], 1, 1);
  // Fe3 counts in the cation sum but on no site.
  const double d = c[Fe2] + c[Mg] + c[Mn];
  if (d > 0) {
    s.fe_b = c[Fe2] / d;
    s.mg_b = c[Mg] / d;
  }
  s.dolomite = s.ca_a > kMinCaA && c[Ca] < kMaxLeftoverCa;
  return s;
}

void dolomite_activities(const CarbonateSites& s, double w_fe_mg, double rt, std::size_t dol,
                         std::size_t ank, ModelResult& r) {
  r.nsites = 2;
  r.ln_a[dol] = safeln(2, s.ca_a * s.mg_b);
  r.ln_a[ank] = safeln(2, s.ca_a * s.fe_b);
  r.gamma[dol] = std::exp(w_fe_mg * s.fe_b * s.fe_b / rt);
  r.gamma[ank] = std::exp(w_fe_mg * (1 - s.fe_b) * (1 - s.fe_b) / rt);
}

}  // namespace dovrel::shared
