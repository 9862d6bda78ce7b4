// What every mineral model receives and returns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "formula/normalise.hpp"
#include "formula/oxides.hpp"

namespace dovrel {

// J/(mol K). Truncated on purpose: the value the models were written and verified with (the
// current 8.314462618 would change every RT by 2e-5 relative).
inline constexpr double kGasConstant = 8.3143;

// Energies are kept in J; a table whose source quotes kJ writes kJ(15.4).
constexpr double kJ(double kilojoules) { return kilojoules * 1000; }

// ln a of an end-member that has no activity in this composition: reported as activity 0.
inline constexpr double kNoActivity = -20;

struct Conditions {
  double pressure_kbar = 6;
  double temperature_k = 823;
  double rt = 823 * kGasConstant;  // J/mol

  static Conditions at(double pressure_kbar, double temperature_k) {
    return {pressure_kbar, temperature_k, temperature_k * kGasConstant};
  }
};

// The console that the order-equation solver writes its pause lines to and may wait on.
class Console {
 public:
  virtual ~Console() = default;
  virtual void line(std::string_view text) = 0;
  virtual void pause() = 0;  // waits for one input line where the console can give one
};

inline constexpr std::size_t kMaxEndMembers = 11;  // the report and the flags cover 11

// One evaluation of a mineral model. The formula part (cats, totals, ferric ratio) is
// inherited so that oxnorm, catnorm and ferric can fill it directly.
struct ModelResult : Formula {
  // Constant texts of the model, not copies: a run evaluates each sample some twenty times.
  std::string_view model_text;   // one line describing the model
  std::string_view ferric_text;  // how ferric iron was estimated
  std::string warning;      // a warning or a parameter line; empty when the model sets none
  double oxygens = 0;       // oxygen basis of the formula
  int nsites = 1;           // site multiplicity: the logarithm floor and the activity sd rule
  int nend = 0;             // end-members reported, in order
  std::array<std::string_view, kMaxEndMembers> end_names{};
  std::array<double, kMaxEndMembers> ln_a = filled(kNoActivity);  // ln of the ideal activities
  std::array<double, kMaxEndMembers> gamma = filled(1);   // activity coefficients
  bool needs_h2o = false;   // the equilith components line needs H2O
  bool needs_co2 = false;   // ... and CO2

 private:
  static constexpr std::array<double, kMaxEndMembers> filled(double v) {
    std::array<double, kMaxEndMembers> a{};
    a.fill(v);
    return a;
  }
};

// What a model is, apart from how it evaluates: the fixed part of its result. Each model keeps
// one as a constexpr value at the top of its file; a branch of a model may still set its own
// texts and end-members.
struct ModelDescription {
  std::string_view model_text{};
  std::string_view ferric_text{};
  std::string_view parameter_line{};  // shown in the warning place with every sample, if any
  double oxygens = 0;               // oxygen basis; 0 where normalised to a cation sum
  int nsites = 1;
  std::array<std::string_view, kMaxEndMembers> end_names{};  // the end-members reported
  bool needs_h2o = false;
  bool needs_co2 = false;
};

// A result that starts from a description; nend counts its end-member names.
inline ModelResult described(const ModelDescription& d) {
  ModelResult r;
  r.model_text = d.model_text;
  r.ferric_text = d.ferric_text;
  r.warning = d.parameter_line;
  r.oxygens = d.oxygens;
  r.nsites = d.nsites;
  r.end_names = d.end_names;
  for (const std::string_view name : d.end_names) {
    if (name.empty()) break;
    ++r.nend;
  }
  r.needs_h2o = d.needs_h2o;
  r.needs_co2 = d.needs_co2;
  return r;
}

// What a model evaluates under: the conditions, and the console that an order-equation solver
// (epidote's, set-2 biotite's) writes its pause lines to. Models that need neither leave it
// unnamed.
struct Evaluation {
  Conditions conditions;
  Console& console;
};

// A model may rewrite wt[Fe2O3] and wt[FeO] (its ferric estimate); all else is its result.
using Model = ModelResult (*)(OxideVector& wt, const Evaluation& evaluation);

struct ModelSet {
  std::string_view program;      // "dovrel62"
  std::string_view caption;      // "Dovrel 62"
  std::string_view title_line;   // first report line, empty where the program writes none
  std::array<Model, kMineralCount> models;  // in mineral-code order; nullptr: not built
  std::string_view name = {};    // "62": the model set as the CSV tables and --version name it
};

// True when every mineral has a model: the model sets check their tables with it.
constexpr bool every_mineral_has_a_model(const std::array<Model, kMineralCount>& models) {
  for (const Model m : models)
    if (m == nullptr) return false;
  return true;
}

const ModelSet& set62_models();
const ModelSet& set2_models();

}  // namespace dovrel
