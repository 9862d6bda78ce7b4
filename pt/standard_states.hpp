// What each end-member name that dovrel62 reports stands for in a P–T calculation: a dataset
// end-member or a combination of them, with a correction the model leaves out of its activity,
// or nothing when the number it reports is no activity of a dataset end-member.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/oxides.hpp"
#include "thermo/dataset.hpp"
#include "thermo/properties.hpp"

namespace dovrel::pt {

// What of a sample's evaluation decides which row applies.
struct PhaseFacts {
  Mineral mineral = g;
  double x_san = 0;             // feldspar: K/(Ca + Na + K)
  double x_an = 0;              // feldspar: Ca/(Ca + Na + K)
  bool ibar1_plagioclase = false;
  bool calcic_amphibole = false;
};

struct StandardState {
  bool left_out = false;
  std::string reason;               // why it is left out, or why it is corrected
  thermo::Combination combination;  // of dataset end-members
  double dh = 0;                    // kJ: G = Σ c·G + dh − T·ds + P·dv
  double ds = 0;                    // kJ/K
  double dv = 0;                    // kJ/kbar
  std::string stands_for;           // "py - gr + andr (dH +27 kJ)"; empty when left out
};

// A condition of a row of the table, as written there.
enum class RowCondition { any, calcic_group, ibar1_plagioclase, potassic_not_calcic, potassic };

class StandardStates {
 public:
  // Throws std::runtime_error naming the line of a row it cannot read: an unknown mineral,
  // condition or dataset name.
  StandardStates(std::string_view table, const thermo::Dataset& dataset);

  // The first row whose mineral, name and condition match; without one, the dataset
  // end-member of that name, and without that, left out.
  StandardState of(const PhaseFacts& phase, std::string_view name) const;

  // A pure phase: the dataset end-member of that name; nothing when the dataset lacks it or
  // gives it no properties (a melt, an aqueous species).
  std::optional<StandardState> pure(std::string_view name) const;

 private:
  struct Row {
    Mineral mineral;
    std::string name;
    RowCondition condition;
    StandardState state;
  };
  const thermo::Dataset& dataset_;
  std::vector<Row> rows_;
};

// The table built into the library over dataset62().
const StandardStates& standard_states62();

// "py - gr + andr": a combination as people write it.
std::string combination_text(const thermo::Combination& combination,
                             const thermo::Dataset& dataset);

}  // namespace dovrel::pt
