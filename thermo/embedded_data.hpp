// The texts of data/, built into the library by a step of the build (see CMakeLists.txt).
#pragma once

#include <string_view>

namespace dovrel::thermo {

std::string_view end_members_62_text();           // data/endmembers-62.txt
std::string_view enthalpy_covariance_62_text();   // data/enthalpy-covariance-62.txt
std::string_view standard_states_62_text();       // data/standard-states-62.tsv

}  // namespace dovrel::thermo
