// Thermodynamic properties of dataset end-members at P and T: each equation in a function of
// its own. Units: P in kbar, T in kelvin, G and H in kJ, S and Cp in kJ/K, V in kJ/kbar.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "thermo/dataset.hpp"

namespace dovrel::thermo {

struct Properties {
  double g = 0;
  double h = 0;
  double s = 0;
  double v = 0;
  double cp = 0;
};

// G of an end-member at P, T: of a solid by heat capacity, the Tait equation with thermal
// pressure from 1 bar and its order term; of H2O and CO2 by the fluid equation of state.
double gibbs_energy(const EndMemberData& end_member, double p_kbar, double t_k);

// G with H, S = −∂G/∂T, V = ∂G/∂P and Cp = −T·∂²G/∂T². Throws std::invalid_argument for an
// end-member without properties, std::domain_error where its equation of state has no volume.
Properties properties(const EndMemberData& end_member, double p_kbar, double t_k);

// False for the end-members whose G the equations here do not give: melts and aqueous species.
bool has_properties(const EndMemberData& end_member);

// True for the end-members whose G comes from the fluid equation of state (H2O, CO2).
bool is_fluid(std::string_view name);

// RT ln f (kJ) of H2O or CO2 at P, T, f the fugacity in bar.
double fluid_rt_ln_fugacity(std::string_view name, double p_kbar, double t_k);

// A linear combination of dataset end-members (coefficient, position in the dataset).
using Combination = std::vector<std::pair<double, std::size_t>>;

Properties properties(const Dataset& dataset, const Combination& combination, double p_kbar,
                      double t_k);

}  // namespace dovrel::thermo
