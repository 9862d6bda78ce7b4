#include "thermo/fluid.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <stdexcept>

#include "thermo/dataset.hpp"
#include "thermo/properties.hpp"

namespace dovrel::thermo {

namespace {

// Each coefficient of the equation of state as a function of T (K):
// c(T) = c₋₄/T⁴ + c₋₂/T² + c₋₁/T + c₀ + c₁·T + c₂·T².
struct Series {
  double per_t4, per_t2, per_t, constant, t, t2;
};
using SeriesTable = std::array<Series, 10>;  // c₁ to c₁₀

constexpr SeriesTable kH2O = {{
  // 1/T⁴            1/T²           1/T            1               T               T²
  { 0,              0,             0.24657688e6,  0.51359951e2,   0,              0            }, // c₁
  { 0,              0,             0.58638965e0, -0.28646939e-2,  0.31375577e-4,  0            }, // c₂
  { 0,              0,            -0.62783840e1,  0.14791599e-1,  0.35779579e-3,  0.15432925e-7}, // c₃
  { 0,              0,             0,            -0.42719875e0,  -0.16325155e-4,  0            }, // c₄
  { 0,              0,             0.56654978e4, -0.16580167e2,   0.76560762e-1,  0            }, // c₅
  { 0,              0,             0,             0.10917883e0,   0,              0            }, // c₆
  { 0.38878656e13, -0.13494878e9,  0.30916564e6,  0.75591105e1,   0,              0            }, // c₇
  { 0,              0,            -0.65537898e5,  0.18810675e3,   0,              0            }, // c₈
  {-0.14182435e14,  0.18165390e9, -0.19769068e6, -0.23530318e2,   0,              0            }, // c₉
  { 0,              0,             0.92093375e5,  0.12246777e3,   0,              0            }, // c₁₀
}};

constexpr SeriesTable kCO2 = {{
  // 1/T⁴            1/T²           1/T            1               T               T²
  { 0,              0,             0.18261340e7,  0.79224365e2,   0,              0            }, // c₁
  { 0,              0,             0,             0.66560660e-4,  0.57152798e-5,  0.30222363e-9}, // c₂
  { 0,              0,             0,             0.59957845e-2,  0.71669631e-4,  0.62416103e-8}, // c₃
  { 0,              0,            -0.13270279e1, -0.15210731e0,   0.53654244e-3, -0.71115142e-7}, // c₄
  { 0,              0,             0.12456776e0,  0.49045367e1,   0.98220560e-2,  0.55962121e-5}, // c₅
  { 0,              0,             0,             0.75522299e0,   0,              0            }, // c₆
  {-0.39344644e12,  0.90918237e8,  0.42776716e6, -0.22347856e2,   0,              0            }, // c₇
  { 0,              0,             0.40282608e3,  0.11971627e3,   0,              0            }, // c₈
  { 0,              0.22995650e8, -0.78971817e5, -0.63376456e2,   0,              0            }, // c₉
  { 0,              0,             0.95029765e5,  0.18038071e2,   0,              0            }, // c₁₀
}};

constexpr double kRBar = 83.144626;        // cm³·bar/(mol·K)
constexpr double kBarPerKbar = 1000;
constexpr double kKjPerCm3Bar = kR / kRBar;  // 1e-4
// The volumes between which the pressure equation is solved, cm³/mol: the smallest, and the
// largest as so many times the ideal-gas volume plus a margin.
constexpr double kSmallestVolume = 2.5;
constexpr double kIdealVolumes = 10;
constexpr double kVolumeMargin = 100;
// Above both, the pressure equation has one root; below either, liquid and vapour roots are
// looked for on a grid of densities and the one of lower G is taken.
constexpr double kOneRootPressureBar = 1000;
constexpr double kOneRootTemperatureK = 673.15;
constexpr int kDensityGrid = 32;
constexpr double kDensityTolerance = 1e-14;  // relative, of the last Newton step
constexpr int kMaxNewtonSteps = 200;
// Step in T (K) of the central difference that gives Cp from S, each side solved from the
// density at T so that it stays on the same root.
constexpr double kCpStep = 0.01;

struct Coefficients {
  std::array<double, 10> c;   // c₁ to c₁₀ at T: c[0] is c₁
  std::array<double, 10> dc;  // their slopes in T
};

Coefficients coefficients(const SeriesTable& table, double t) {
  Coefficients k{};
  const double u = 1 / t;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Series& s = table[i];
    k.c[i] = ((s.per_t4 * u * u + s.per_t2) * u + s.per_t) * u + s.constant + (s.t + s.t2 * t) * t;
    k.dc[i] = -((4 * s.per_t4 * u * u + 2 * s.per_t2) * u + s.per_t) * u * u + s.t + 2 * s.t2 * t;
  }
  return k;
}

// A_res/RT and its first two slopes in ρ (mol/cm³), at the T of the coefficients.
struct Residual {
  double a = 0, a_rho = 0, a_rho_rho = 0;
};

// (c/k)(e^(−kρ) − 1) of A_res/RT, its slopes in ρ and its slope in T at fixed ρ.
struct ExponentialTerm {
  double value, d_rho, d_rho_rho, d_t;
};

ExponentialTerm exponential_term(double c, double k, double dc, double dk, double rho) {
  const double m = std::expm1(-k * rho);
  const double e = 1 + m;
  return {c / k * m, -c * e, c * k * e, (dc / k - c * dk / (k * k)) * m - c / k * dk * rho * e};
}

Residual residual_helmholtz(const Coefficients& k, double rho) {
  const auto& c = k.c;
  const double d = c[1] + rho * (c[2] + rho * (c[3] + rho * (c[4] + rho * c[5])));
  const double d1 = c[2] + rho * (2 * c[3] + rho * (3 * c[4] + rho * 4 * c[5]));
  const double d2 = 2 * c[3] + rho * (6 * c[4] + rho * 12 * c[5]);
  const ExponentialTerm e7 = exponential_term(c[6], c[7], k.dc[6], k.dc[7], rho);
  const ExponentialTerm e9 = exponential_term(c[8], c[9], k.dc[8], k.dc[9], rho);
  return {c[0] * rho + 1 / d - 1 / c[1] - e7.value - e9.value,
          c[0] - d1 / (d * d) - e7.d_rho - e9.d_rho,
          -d2 / (d * d) + 2 * d1 * d1 / (d * d * d) - e7.d_rho_rho - e9.d_rho_rho};
}

// ∂(A_res/RT)/∂T at fixed ρ.
double residual_helmholtz_slope_t(const Coefficients& k, double rho) {
  const auto& c = k.c;
  const auto& dc = k.dc;
  const double d = c[1] + rho * (c[2] + rho * (c[3] + rho * (c[4] + rho * c[5])));
  const double d_t = dc[1] + rho * (dc[2] + rho * (dc[3] + rho * (dc[4] + rho * dc[5])));
  return dc[0] * rho - d_t / (d * d) + dc[1] / (c[1] * c[1]) -
         exponential_term(c[6], c[7], dc[6], dc[7], rho).d_t -
         exponential_term(c[8], c[9], dc[8], dc[9], rho).d_t;
}

// Z = 1 + ρ·∂(A_res/RT)/∂ρ.
double compressibility(const Residual& r, double rho) { return 1 + rho * r.a_rho; }

// P = Z·ρ·R̄·T, bar, and its slope in ρ.
double pressure_bar(const Residual& r, double rho, double t) {
  return compressibility(r, rho) * rho * kRBar * t;
}
double pressure_slope(const Residual& r, double rho, double t) {
  return kRBar * t * (1 + rho * (2 * r.a_rho + rho * r.a_rho_rho));
}

double ln_fugacity_coefficient(const Residual& r, double rho) {
  const double z = compressibility(r, rho);
  return r.a + (z - 1) - std::log(z);
}

// The density in (lo, hi) where the pressure is p_bar, the pressure being below it at lo and
// above at hi: Newton steps from `start` until one is below the tolerance, and a halving of the
// bracket where a step would leave it.
double density_between(const Coefficients& k, double t, double p_bar, double lo, double hi,
                       double start) {
  double rho = start;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const Residual r = residual_helmholtz(k, rho);
    const double excess = pressure_bar(r, rho, t) - p_bar;
    const double slope = pressure_slope(r, rho, t);
    if (slope > 0 && std::abs(excess) <= kDensityTolerance * rho * slope) break;
    (excess < 0 ? lo : hi) = rho;
    double next = 0.5 * (lo + hi);
    if (slope > 0 && rho - excess / slope > lo && rho - excess / slope < hi) {
      next = rho - excess / slope;
    }
    if (next == rho) break;  // the bracket is spent
    rho = next;
  }
  return rho;
}

// Densities between which the pressure passes p_bar: from the smallest volume to many times
// the ideal-gas volume.
struct DensityBracket {
  double lo, hi;
};

DensityBracket density_bracket(double t, double p_bar) {
  return {1 / (kIdealVolumes * kRBar * t / p_bar + kVolumeMargin), 1 / kSmallestVolume};
}

double density_at(const Coefficients& k, double t, double p_bar) {
  const DensityBracket b = density_bracket(t, p_bar);
  if (!(pressure_bar(residual_helmholtz(k, b.lo), b.lo, t) < p_bar &&
        pressure_bar(residual_helmholtz(k, b.hi), b.hi, t) > p_bar)) {
    throw std::domain_error(fmt::format(
        "the fluid equation of state has no volume for {} bar and {} K", p_bar, t));
  }
  if (p_bar >= kOneRootPressureBar && t >= kOneRootTemperatureK) {
    return density_between(k, t, p_bar, b.lo, b.hi, 0.5 * (b.lo + b.hi));
  }
  // Roots where the pressure rises with density; the others are not mechanically stable.
  const double ratio = std::pow(b.hi / b.lo, 1.0 / kDensityGrid);
  double best_rho = 0;
  double best_ln_phi = 0;
  double below = b.lo;
  double p_below = pressure_bar(residual_helmholtz(k, below), below, t);
  for (int i = 1; i <= kDensityGrid; ++i) {
    const double above = i == kDensityGrid ? b.hi : below * ratio;
    const double p_above = pressure_bar(residual_helmholtz(k, above), above, t);
    if (p_below < p_bar && p_above >= p_bar) {
      const double rho = density_between(k, t, p_bar, below, above, 0.5 * (below + above));
      const double ln_phi = ln_fugacity_coefficient(residual_helmholtz(k, rho), rho);
      if (best_rho == 0 || ln_phi < best_ln_phi) {
        best_rho = rho;
        best_ln_phi = ln_phi;
      }
    }
    below = above;
    p_below = p_above;
  }
  return best_rho;
}

// −∂(RT ln f)/∂T at the root ρ: G_res is stationary in ρ there, so its T slope at fixed P is
// the one at fixed ρ.
double fugacity_entropy(const Coefficients& k, double rho, double t) {
  const Residual r = residual_helmholtz(k, rho);
  return -kR * (r.a + t * residual_helmholtz_slope_t(k, rho) + std::log(rho * kRBar * t));
}

// The same at a T near the one of the root ρ, solved from ρ so that it stays on its branch.
double fugacity_entropy_near(const SeriesTable& table, double p_bar, double t, double rho) {
  const Coefficients k = coefficients(table, t);
  const DensityBracket b = density_bracket(t, p_bar);
  return fugacity_entropy(k, density_between(k, t, p_bar, b.lo, b.hi, rho), t);
}

}  // namespace

std::optional<Fluid> fluid_named(std::string_view name) {
  if (name == "H2O") return Fluid::h2o;
  if (name == "CO2") return Fluid::co2;
  return std::nullopt;
}

bool is_fluid(std::string_view name) { return fluid_named(name).has_value(); }

FugacityTerm fugacity_term(Fluid fluid, double p_kbar, double t_k) {
  const SeriesTable& table = fluid == Fluid::h2o ? kH2O : kCO2;
  const Coefficients k = coefficients(table, t_k);
  const double p_bar = p_kbar * kBarPerKbar;
  const double rho = density_at(k, t_k, p_bar);
  const double ln_f = ln_fugacity_coefficient(residual_helmholtz(k, rho), rho) + std::log(p_bar);
  const double s_above = fugacity_entropy_near(table, p_bar, t_k + kCpStep, rho);
  const double s_below = fugacity_entropy_near(table, p_bar, t_k - kCpStep, rho);
  return {kR * t_k * ln_f, fugacity_entropy(k, rho, t_k), kKjPerCm3Bar * kBarPerKbar / rho,
          t_k * (s_above - s_below) / (2 * kCpStep)};
}

double fluid_rt_ln_fugacity(std::string_view name, double p_kbar, double t_k) {
  const std::optional<Fluid> fluid = fluid_named(name);
  if (!fluid) throw std::invalid_argument(fmt::format("{} is not H2O or CO2", name));
  return fugacity_term(*fluid, p_kbar, t_k).rt_ln_f;
}

}  // namespace dovrel::thermo
