// An assemblage as the fit sees it: the end-members of its phases and its pure phases, what
// each stands for in the dataset, their activities and the covariance of their ln a.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "formula/oxides.hpp"
#include "models/model.hpp"
#include "pt/standard_states.hpp"
#include "thermo/dataset.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel::pt {

// One sample of the assemblage as its model evaluated it at a P–T.
struct PhaseEvaluation {
  std::string sample;              // the sample's name
  std::string mineral;             // the classic code, or the code as written
  std::optional<Mineral> model;    // nothing when the code names no mineral
  std::string skip_reason;         // empty when evaluated
  OxideVector wt{};                // as the model left it
  ModelResult result;
  Uncertainty uncertainty;
  ModelDerivatives derivatives;
};

// An activity given as a number: a pure phase, or a row of a table of activities.
struct GivenActivity {
  std::string phase;       // the table's phase; empty for a pure phase
  std::string name;        // a dataset end-member
  double activity = 1;
  double sd = 0;           // 0: no uncertainty
};

struct EndMember {
  std::string sample;      // the phase it belongs to; empty for a pure phase
  std::string mineral;     // the classic code; empty for a pure phase or a table row
  std::string name;        // as the model reports it
  std::string stands_for;  // in the dataset; empty when left out
  double activity = 1;     // a·γ
  double sd = 0;           // of a·γ
  bool pure = false;       // a pure phase: activity given, no uncertainty
  bool in_fit = false;     // has a standard state and was not omitted
  std::string note;        // why it is left out, or what else to know
  StandardState state;
  thermo::Composition composition{};  // of what it stands for
};

struct Assemblage {
  std::vector<EndMember> end_members;
  Eigen::MatrixXd ln_a_covariance;   // over end_members; rows of those not in the fit are 0
  std::vector<std::string> notes;    // phases skipped by their model, names not found
};

struct AssemblyOptions {
  std::vector<std::string> omit;     // reported names to leave out
  bool independent = false;          // each ln a with its own sd only
};

// What decides the standard states of a sample: its mineral, and for feldspar and amphibole
// the facts the table's conditions name.
PhaseFacts phase_facts(Mineral mineral, const ModelResult& result);

// The phases' reported end-members (those the report gives numbers for), each with what it
// stands for, then the pure phases (and the rows of a table of activities) as given.
Assemblage assemble(const std::vector<PhaseEvaluation>& phases,
                    const std::vector<GivenActivity>& given, const AssemblyOptions& options,
                    const StandardStates& states, const thermo::Dataset& dataset);

}  // namespace dovrel::pt
