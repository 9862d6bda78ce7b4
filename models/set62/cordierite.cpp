// Cordierite: Mg-Fe2-Mn on the two octahedral positions, and a channel site hydrated to a
// water content that depends on P and T alone.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kCordieriteFormula;
  d.model_text = "Pembry et al 2014, hydrous basis";
  d.end_names = {"crd", "fcrd", "mncrd", "hcrd"};
  return d;
}();
constexpr std::string_view kWaterTextStart = "Water content: ";
constexpr std::string_view kWaterTextEnd = " from Vastrel & Ombrich";
// Channel water, weight percent H2O = a + b P + c Tc + d P Tc (P in kbar, Tc in deg C).
constexpr double kWaterA = 2.261;
constexpr double kWaterB = 0.26182;
constexpr double kWaterC = -0.0025778;
constexpr double kWaterD = -4.6465e-5;
constexpr double kAnhydrousWeight = 584.95;  // g per formula unit of Mg cordierite
constexpr double kWaterWeight = 18;
enum { crd, fcrd, mncrd, hcrd, kEnd };
// J, end-member order crd, fcrd, mncrd, hcrd
constexpr InteractionMatrix<kEnd> kW{{
    {0, 8000, 6000, 0},
    {0, 0, 4000, 9000},
    {0, 0, 0, 6000},
    {0, 0, 0, 0},
}};
constexpr std::array<double, kEnd> kAlpha{1, 1, 1, 1};

// Molecules of H2O per formula unit in the channel.
double channel_water(const Conditions& conditions) {
  const double p = conditions.pressure_kbar;
  const double tc = conditions.temperature_k - 273;
  const double y = kWaterA + kWaterB * p + kWaterC * tc + kWaterD * p * tc;
  return y / ((100 - y) * kWaterWeight / kAnhydrousWeight + y / kWaterWeight);
}

// h to two decimals (an exact half to the even neighbour), in its shortest form: 0.6, 0.51.
std::string water_text(double h) {
  const double rounded = std::nearbyint(100 * h) / 100 + 0.0;  // + 0.0: no "-0"
  return std::string(kWaterTextStart) + fmt::format("{:.15g}", rounded) +
         std::string(kWaterTextEnd);
}
}  // namespace

ModelResult cordierite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  const double h = channel_water(conditions);
  ModelResult r = described(kDescription);
  r.warning = water_text(h);
  shared::cordierite_formula(wt, r);
  const OxideVector c = r.cats;

  const double xfe = share(c[Fe2], c[Mg]);  // Mn not included
  const double mn_m = c[Mn] / 2;
  const double mg_m = (1 - xfe) * (1 - c[Mn] / 2);
  const double fe_m = xfe * (1 - c[Mn] / 2);
  const std::array<double, kEnd> p{mg_m - h, fe_m, mn_m, h};

  const int n = r.nsites;
  r.ln_a[crd] = safeln(n, (1 - h) * mg_m * mg_m);
  r.ln_a[fcrd] = safeln(n, (1 - h) * fe_m * fe_m);
  r.ln_a[mncrd] = safeln(n, (1 - h) * mn_m * mn_m);
  r.ln_a[hcrd] = safeln(n, h * mg_m * mg_m);
  for (int k = 0; k < kEnd; ++k)
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
