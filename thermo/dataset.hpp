// The end-member dataset of model set 62 and its enthalpy covariance, parsed once from the
// text built into the library (data/), so that no program needs a file at run time.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel::thermo {

// kJ/(mol K): the dataset's own gas constant (the models keep theirs, in J).
inline constexpr double kR = 0.0083144626;

// The dataset's element codes, 1 to 19; position 0 is unused. The charge (e) is an element
// here too: a reaction must balance it.
enum Element : std::size_t {
  kSi = 1, kTi, kAl, kFe, kMg, kMn, kCa, kNa, kK, kO, kH, kC, kCl, kCharge, kNi, kZr, kS, kCu, kCr,
};
inline constexpr std::size_t kElementSlots = 20;
using Composition = std::array<double, kElementSlots>;  // atoms of each element code

enum class Order { none, landau, bragg_williams, aqueous };

struct LandauParameters {
  double tc0_k = 0;   // critical temperature at 1 bar
  double s_max = 0;   // kJ/K
  double v_max = 0;   // kJ/kbar
};

struct BraggWilliamsParameters {
  double dh = 0;   // kJ
  double dv = 0;   // kJ/kbar
  double w = 0;    // kJ
  double wv = 0;   // kJ/kbar
  double n = 0;
  double f = 0;
};

struct EndMemberData {
  std::string name;
  Composition composition{};
  double atoms = 0;  // n: atoms in the formula, the charge not counted
  double h = 0;      // kJ, at 298.15 K and 1 bar
  double s = 0;      // kJ/K
  double v0 = 0;     // kJ/kbar
  double cp_a = 0, cp_b = 0, cp_c = 0, cp_d = 0;  // Cp = a + bT + c/T² + d/√T
  double alpha0 = 0;     // 1/K
  double kappa0 = 0;     // kbar
  double kappa0_p = 0;   // κ₀′
  double kappa0_pp = 0;  // κ₀″, 1/kbar
  // dκ/dT (kbar/K), which only the melt end-members hold: their equation of state, not given
  // here, needs it.
  std::optional<double> kappa0_t;
  Order order = Order::none;
  LandauParameters landau{};
  BraggWilliamsParameters bragg_williams{};
};

class Dataset {
 public:
  // Parses the end-member blocks and the lower triangle of the enthalpy covariance (kJ²).
  // Throws std::runtime_error naming the line of a malformed entry.
  Dataset(std::string_view end_member_text, std::string_view covariance_text);

  const std::vector<EndMemberData>& end_members() const { return end_members_; }
  std::optional<std::size_t> index_of(std::string_view name) const;  // exact, case-sensitive
  const EndMemberData* find(std::string_view name) const;
  // cov(H_i, H_j) in kJ² by the end-members' positions in end_members(); 0 for a name the
  // covariance file does not list.
  double enthalpy_covariance(std::size_t i, std::size_t j) const;

 private:
  std::vector<EndMemberData> end_members_;
  std::vector<std::size_t> by_name_;  // positions in end_members_, sorted by name
  std::vector<double> covariance_;    // full matrix, end_members_ order
};

// The dataset built into the library.
const Dataset& dataset62();

}  // namespace dovrel::thermo
