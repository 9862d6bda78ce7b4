#include "thermo/properties.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "thermo/fluid.hpp"

namespace dovrel::thermo {

namespace {

constexpr double kT0 = 298.15;  // K, the reference temperature of H and S
constexpr double kP0 = 0.001;   // kbar: 1 bar, where the volume integral starts
// The Einstein temperature of the thermal pressure: θ = 10636/(1000·S/n + 6.44).
constexpr double kEinsteinNumerator = 10636;
constexpr double kEinsteinOffset = 6.44;
// The order parameter of Bragg–Williams ordering: intervals of the grid on which its equation
// is searched, and the Newton steps within one, to a last step below the tolerance.
constexpr int kOrderGrid = 16;
constexpr double kOrderTolerance = 1e-14;
constexpr int kMaxOrderSteps = 200;

// G and its derivatives −∂G/∂T, ∂G/∂P and −T·∂²G/∂T², for a term of G or the whole.
struct Contribution {
  double g = 0, s = 0, v = 0, cp = 0;

  Contribution& operator+=(const Contribution& o) {
    g += o.g;
    s += o.s;
    v += o.v;
    cp += o.cp;
    return *this;
  }
};

double heat_capacity(const EndMemberData& e, double t) {
  return e.cp_a + e.cp_b * t + e.cp_c / (t * t) + e.cp_d / std::sqrt(t);
}

// ∫Cp dT from T₀ to T.
double heat_capacity_integral(const EndMemberData& e, double t) {
  return e.cp_a * (t - kT0) + e.cp_b / 2 * (t * t - kT0 * kT0) - e.cp_c * (1 / t - 1 / kT0) +
         2 * e.cp_d * (std::sqrt(t) - std::sqrt(kT0));
}

// ∫Cp/T dT from T₀ to T.
double entropy_integral(const EndMemberData& e, double t) {
  return e.cp_a * std::log(t / kT0) + e.cp_b * (t - kT0) -
         e.cp_c / 2 * (1 / (t * t) - 1 / (kT0 * kT0)) -
         2 * e.cp_d * (1 / std::sqrt(t) - 1 / std::sqrt(kT0));
}

// H − T·S + ∫Cp dT − T·∫Cp/T dT: G at 1 bar.
Contribution one_bar_gibbs_energy(const EndMemberData& e, double t) {
  const double s = e.s + entropy_integral(e, t);
  return {e.h + heat_capacity_integral(e, t) - t * s, s, 0, heat_capacity(e, t)};
}

// A, B, C of the modified Tait equation.
struct Tait {
  double a, b, c;
};

Tait tait_parameters(const EndMemberData& e) {
  const double k = e.kappa0, kp = e.kappa0_p, kpp = e.kappa0_pp;
  return {(1 + kp) / (1 + kp + k * kpp), kp / k - kpp / (1 + kp),
          (1 + kp + k * kpp) / (kp * kp + kp - k * kpp)};
}

double einstein_temperature(const EndMemberData& e) {
  return kEinsteinNumerator / (1000 * e.s / e.atoms + kEinsteinOffset);
}

// u²·eᵘ/(eᵘ − 1)², written in e⁻ᵘ so that it cannot overflow.
double einstein_function(double u) {
  const double m = std::expm1(-u);
  return u * u * std::exp(-u) / (m * m);
}

// 1/(eᵘ − 1).
double bose_factor(double u) { return -std::exp(-u) / std::expm1(-u); }

// P_th (kbar) and its first two slopes in T.
struct ThermalPressure {
  double p, dp_dt, d2p_dt2;
};

ThermalPressure thermal_pressure(const EndMemberData& e, double t) {
  const double theta = einstein_temperature(e);
  const double u0 = theta / kT0;
  const double u = theta / t;
  const double xi0 = einstein_function(u0);
  const double dp_dt = e.alpha0 * e.kappa0 * einstein_function(u) / xi0;
  // d ln ξ/dT = (u·(eᵘ + 1)/(eᵘ − 1) − 2)/T
  const double coth_term = u * (1 + 2 * bose_factor(u));
  return {e.alpha0 * e.kappa0 * theta / xi0 * (bose_factor(u) - bose_factor(u0)), dp_dt,
          dp_dt * (coth_term - 2) / t};
}

// ∫V dP from 1 bar to P by the Tait equation with thermal pressure: F(P) − F(0.001), where
// F(p) = p·V₀(1 − A) + V₀A·[(1 − B·P_th)^(1−C) − (1 + B(p − P_th))^(1−C)]/(B(C − 1));
// the (1 − B·P_th) terms cancel.
Contribution tait_volume_integral(const EndMemberData& e, double p, double t) {
  if (e.v0 == 0) return {};  // no volume: nothing depends on P
  if (e.kappa0_t) {
    throw std::invalid_argument(
        fmt::format("{} is a melt, whose equation of state is not given here", e.name));
  }
  const Tait k = tait_parameters(e);
  const ThermalPressure th = thermal_pressure(e, t);
  const double x = 1 + k.b * (p - th.p);
  const double x0 = 1 + k.b * (kP0 - th.p);
  // Where the thermal pressure outgrows the bulk modulus the equation has no volume.
  if (!(x > 0 && x0 > 0)) {
    throw std::domain_error(fmt::format(
        "the Tait equation of {} has no volume at {} kbar and {} K", e.name, p, t));
  }
  const double power = std::pow(x, 1 - k.c);    // x^(1−C)
  const double power0 = std::pow(x0, 1 - k.c);  // x₀^(1−C)
  const double va = e.v0 * k.a;
  const double g = (p - kP0) * e.v0 * (1 - k.a) + va * (power0 - power) / (k.b * (k.c - 1));
  // ∂/∂P_th of the integral, and its slope in P_th
  const double d_pth = va * (power0 / x0 - power / x);
  const double d2_pth = va * k.b * k.c * (power0 / (x0 * x0) - power / (x * x));
  const double d2g_dt2 = th.d2p_dt2 * d_pth + th.dp_dt * th.dp_dt * d2_pth;
  return {g, -th.dp_dt * d_pth, e.v0 * (1 - k.a) + va * power / x, -t * d2g_dt2};
}

// Landau ordering: Q² = √((T_c − T)/T_c0) below T_c = T_c0 + P·V_max/S_max, 0 above it.
Contribution landau_order(const LandauParameters& l, double p, double t) {
  const double tc = l.tc0_k + p * l.v_max / l.s_max;
  const double q0 = std::sqrt(1 - kT0 / l.tc0_k);  // Q₀²
  const double q = t < tc ? std::sqrt((tc - t) / l.tc0_k) : 0;  // Q²
  const double g = l.s_max * l.tc0_k * (q0 - q0 * q0 * q0 / 3) -
                   l.s_max * (tc * q - l.tc0_k * q * q * q / 3) - t * l.s_max * (q0 - q) +
                   p * l.v_max * q0;
  // G is stationary in Q², so its slopes are those at fixed Q²; dQ²/dT = −1/(2·T_c0·Q²).
  return {g, l.s_max * (q0 - q), l.v_max * (q0 - q),
          q > 0 ? t * l.s_max / (2 * l.tc0_k * q) : 0};
}

// Bragg–Williams ordering at P, T: H_d = ΔH + P·ΔV and W_t = W + P·W_V, with f₀ = f₁ = f when
// f > 0, else f₀ = 1 and f₁ = −f.
struct BraggWilliams {
  double n, f0, f1, hd, wt, t;
};

BraggWilliams bragg_williams_at(const BraggWilliamsParameters& b, double p, double t) {
  const bool f_positive = b.f > 0;
  return {b.n, f_positive ? b.f : 1, f_positive ? b.f : -b.f, b.dh + p * b.dv, b.w + p * b.wv, t};
}

// f₀ ln(n(1−Q)) + f₁ ln(1−Q) − f₀ ln(1+nQ) − f₁ ln(n+Q), the bracket of the order equation.
double order_logarithms(const BraggWilliams& w, double q) {
  const double a = w.n * (1 - q) / (1 + w.n * q);
  const double b = (1 - q) / (w.n + q);
  // One logarithm where f₀ = f₁, as for every f > 0: the order search evaluates this often.
  return w.f0 == w.f1 ? w.f0 * std::log(a * b) : w.f0 * std::log(a) + w.f1 * std::log(b);
}

double order_logarithms_slope(const BraggWilliams& w, double q) {
  return -(w.f0 + w.f1) / (1 - q) - w.f0 * w.n / (1 + w.n * q) - w.f1 / (w.n + q);
}

// H_d + RT·n/(n+1)·[…] + (2Q − 1)·W_t: −∂G_order/∂Q, zero at equilibrium; −∞ as Q → 1.
double order_equation(const BraggWilliams& w, double q) {
  return w.hd + kR * w.t * w.n / (w.n + 1) * order_logarithms(w, q) + (2 * q - 1) * w.wt;
}

double order_equation_slope(const BraggWilliams& w, double q) {
  return kR * w.t * w.n / (w.n + 1) * order_logarithms_slope(w, q) + 2 * w.wt;
}

double configurational_entropy(const BraggWilliams& w, double q) {
  const double n = w.n;
  return -kR / (n + 1) *
         (w.f0 * (1 + n * q) * std::log((1 + n * q) / (n + 1)) +
          w.f0 * n * (1 - q) * std::log(n * (1 - q) / (n + 1)) +
          w.f1 * n * (1 - q) * std::log((1 - q) / (n + 1)) +
          w.f1 * n * (n + q) * std::log((n + q) / (n + 1)));
}

// G_order = (1 − Q)·H_d + (1 − Q)·Q·W_t − T·S_c.
double order_gibbs_energy(const BraggWilliams& w, double q) {
  return (1 - q) * w.hd + (1 - q) * q * w.wt - w.t * configurational_entropy(w, q);
}

// The root of the order equation in (lo, hi), where it is positive at lo and not at hi: Newton
// steps, a halving of the bracket where a step would leave it.
double order_root(const BraggWilliams& w, double lo, double hi) {
  double q = 0.5 * (lo + hi);
  for (int step = 0; step < kMaxOrderSteps; ++step) {
    const double value = order_equation(w, q);
    const double slope = order_equation_slope(w, q);
    if (slope < 0 && std::abs(value) <= kOrderTolerance * -slope) break;
    (value > 0 ? lo : hi) = q;
    double next = 0.5 * (lo + hi);
    if (slope < 0 && q - value / slope > lo && q - value / slope < hi) next = q - value / slope;
    if (next == q) break;  // the bracket is spent
    q = next;
  }
  return q;
}

// Q of the lowest G_order. The order equation can fall through 0 more than once (cordierite
// near 2000 K), and is 0 at full disorder where ΔH = W (sillimanite): each fall is found on a
// grid of Q, and Q = 0 competes where G_order does not fall from there.
double order_parameter(const BraggWilliams& w) {
  constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
  double best_q = 0;
  double best_g = std::numeric_limits<double>::infinity();
  double lo = 0;
  double value_lo = order_equation(w, lo);
  if (value_lo <= 0) best_g = order_gibbs_energy(w, 0);
  for (int k = 1; k <= kOrderGrid; ++k) {
    const double hi = static_cast<double>(k) / kOrderGrid;
    const double value_hi = k == kOrderGrid ? kMinusInfinity : order_equation(w, hi);
    if (value_lo > 0 && value_hi <= 0) {
      const double q = order_root(w, lo, hi);
      const double g = order_gibbs_energy(w, q);
      if (g < best_g) {
        best_q = q;
        best_g = g;
      }
    }
    lo = hi;
    value_lo = value_hi;
  }
  return best_q;
}

// G_order is stationary in Q: its slopes are those at fixed Q, and Cp = T·∂S_c/∂Q·dQ/dT, with
// ∂S_c/∂Q = R·n/(n+1)·[…].
Contribution bragg_williams_order(const BraggWilliamsParameters& b, double p, double t) {
  const BraggWilliams w = bragg_williams_at(b, p, t);
  const double q = order_parameter(w);
  const double ds_dq = kR * w.n / (w.n + 1) * order_logarithms(w, q);
  const double dq_dt = -ds_dq / order_equation_slope(w, q);
  return {order_gibbs_energy(w, q), configurational_entropy(w, q),
          (1 - q) * b.dv + (1 - q) * q * b.wv, t * ds_dq * dq_dt};
}

}  // namespace

bool has_properties(const EndMemberData& e) {
  return !e.kappa0_t && e.order != Order::aqueous;
}

namespace {

Contribution order_term(const EndMemberData& e, double p, double t) {
  switch (e.order) {
    case Order::none:
      return {};
    case Order::landau:
      return landau_order(e.landau, p, t);
    case Order::bragg_williams:
      return bragg_williams_order(e.bragg_williams, p, t);
    case Order::aqueous:
      break;
  }
  throw std::invalid_argument(
      fmt::format("{} is an aqueous species, whose G is not given here", e.name));
}

Contribution fluid_term(Fluid fluid, double p, double t) {
  const FugacityTerm f = fugacity_term(fluid, p, t);
  return {f.rt_ln_f, f.s, f.v, f.cp};
}

Properties properties_of(const Contribution& c, double t) {
  return {c.g, c.g + t * c.s, c.s, c.v, c.cp};
}

}  // namespace

double gibbs_energy(const EndMemberData& end_member, double p_kbar, double t_k) {
  return properties(end_member, p_kbar, t_k).g;
}

Properties properties(const EndMemberData& end_member, double p_kbar, double t_k) {
  Contribution c = one_bar_gibbs_energy(end_member, t_k);
  if (const std::optional<Fluid> fluid = fluid_named(end_member.name)) {
    c += fluid_term(*fluid, p_kbar, t_k);
  } else {
    // The order term first: it refuses an aqueous species, whose κ₀ of 0 the volume divides by.
    c += order_term(end_member, p_kbar, t_k);
    c += tait_volume_integral(end_member, p_kbar, t_k);
  }
  return properties_of(c, t_k);
}

Properties properties(const Dataset& dataset, const Combination& combination, double p_kbar,
                      double t_k) {
  Properties sum;
  for (const auto& [coefficient, index] : combination) {
    const Properties one = properties(dataset.end_members().at(index), p_kbar, t_k);
    sum.g += coefficient * one.g;
    sum.h += coefficient * one.h;
    sum.s += coefficient * one.s;
    sum.v += coefficient * one.v;
    sum.cp += coefficient * one.cp;
  }
  return sum;
}

}  // namespace dovrel::thermo
