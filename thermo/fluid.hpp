// The equation of state of H2O and CO2, which gives the pressure term of their G: RT ln f.
#pragma once

#include <optional>
#include <string_view>

namespace dovrel::thermo {

enum class Fluid { h2o, co2 };

std::optional<Fluid> fluid_named(std::string_view name);

// RT ln f at P, T, f the fugacity in bar, and its derivatives. Units as in properties.hpp.
struct FugacityTerm {
  double rt_ln_f = 0;  // kJ
  double s = 0;        // −∂(RT ln f)/∂T, kJ/K
  double v = 0;        // ∂(RT ln f)/∂P, the molar volume, kJ/kbar
  double cp = 0;       // −T·∂²(RT ln f)/∂T², kJ/K
};

FugacityTerm fugacity_term(Fluid fluid, double p_kbar, double t_k);

}  // namespace dovrel::thermo
