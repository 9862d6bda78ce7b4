// What the P–T controls of the window and the page ask for, as typed, and the settings of the
// command line's P–T run they stand for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input/reader.hpp"
#include "run/pt_run.hpp"

namespace dovrel {

// A sample of the run as the P–T controls list it.
struct RunSample {
  SampleRecord record;
  std::string mineral;  // the mineral's code; the code as written where it names none
  bool needs_h2o = false;  // its model asks for H2O as a pure phase
  bool needs_co2 = false;
};

// The samples a run keeps for the P–T controls: an assemblage is a few phases, and a run of a
// million samples must not hold a copy of each.
inline constexpr std::size_t kKeptSamples = 2000;

// The pure phases that have a box of their own, in the order the boxes show them.
inline constexpr std::string_view kPurePhaseBoxes[] = {"q",  "ky",  "sill", "and",
                                                       "ru", "H2O", "CO2"};

struct PtForm {
  std::string start_p, start_t;          // the window's P (kbar) and T (degC) fields
  std::vector<std::string> pure_phases;  // the boxes checked
  std::string other_phases;              // more dataset names, separated by commas
  std::string a_h2o = "1", a_co2 = "1";  // used where H2O or CO2 is a pure phase
  pt::Mode mode = pt::Mode::pt;
  std::string given;  // the T (degC) or P (kbar) of a one-unknown mode
  bool independent = false;
};

// The names typed as other pure phases: split at commas and blanks.
std::vector<std::string> other_phase_names(std::string_view text);

// Why a name typed as another pure phase cannot be one, for people; nothing when all can.
std::optional<std::string> other_phases_error(std::string_view text);

// The settings the form asks for, or why there are none, for people.
std::variant<PtRunSettings, std::string> pt_settings(const PtForm& form);

// The pure phases the command line takes for these samples: q, and H2O or CO2 where a model
// asks for them.
std::vector<std::string> default_pure_phases(const std::vector<const RunSample*>& samples);

// The values of the run's assemblage column, in order of first appearance; none without one.
std::vector<std::string> assemblage_names(const std::vector<RunSample>& samples);

// The positions of the samples in the order the tab lists them: by mineral, the minerals in
// order of first appearance, each mineral's samples in input order.
std::vector<std::size_t> listing_order(const std::vector<RunSample>& samples);

}  // namespace dovrel
