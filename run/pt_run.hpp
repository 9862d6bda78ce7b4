// The P–T run of one file: its samples (or a table of activities) grouped into assemblages,
// the average P–T of each with the activities re-evaluated by the models, and the three P–T
// outputs beside the file.
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/activity_table.hpp"
#include "input/reader.hpp"
#include "models/model.hpp"
#include "output/pt_outputs.hpp"
#include "pt/average_pt.hpp"
#include "run/files.hpp"
#include "run/run.hpp"

namespace dovrel {

struct PtRunSettings {
  pt::Mode mode = pt::Mode::pt;
  double p_kbar = 6;  // the start, or the given P
  double t_c = 550;   // the start, or the given T
  // The pure phases; nothing: q, and H2O or CO2 where a model asks for them (none for a table
  // of activities).
  std::optional<std::vector<std::string>> with;
  std::vector<std::pair<std::string, double>> activities;  // of pure phases; 1 otherwise
  bool independent = false;         // each ln a with its own sd only
  std::vector<std::string> omit;    // reported end-members to leave out
  unsigned jobs = 1;                // threads over the assemblages; 0: one per core
  std::optional<std::string> sheet = {};  // the worksheet of a workbook; the first without one
  bool workbook = false;  // also write the two tables as one Excel workbook, BASE_pt.xlsx
};

// Why a name cannot be a pure phase (not in the dataset), or why an activity cannot be used;
// nothing when it can. The command line asks before a run.
std::optional<std::string> pure_phase_error(std::string_view name);

// One assemblage of a file: its samples, or its rows of a table of activities.
struct PtAssemblageInput {
  std::string name;  // the assemblage column's value; empty for a file without one
  std::vector<SampleRecord> samples;
  std::vector<ActivityRecord> activities;
};

struct PtInput {
  bool given_activities = false;  // a table of activities
  std::vector<PtAssemblageInput> assemblages;
};

// Reads the assemblages of a file: a table of activities where a spreadsheet's header has
// end_member and activity columns, else analyses as a run reads them, grouped by a table's
// assemblage column in order of first appearance. Throws what the readers throw, and
// InputError for a row without an assemblage where the column exists.
PtInput read_pt_input(std::istream& in, const std::filesystem::path& path,
                      const SampleReader::Warn& warn,
                      const std::optional<std::string>& sheet = {});

// The average P–T of one assemblage. The order-equation solver's lines go to console.
PtAssemblageOutcome compute_assemblage(const ModelSet& set, const PtRunSettings& settings,
                                       const PtAssemblageInput& input, bool given_activities,
                                       Console& console);

struct PtRunSummary {
  std::vector<PtAssemblageOutcome> outcomes;
  std::vector<RunWarning> warnings;
  std::vector<std::filesystem::path> written;
};

struct PtOutputPaths {
  std::filesystem::path report;       // base + "_pt.txt"
  std::filesystem::path table;        // base + "_pt.csv"
  std::filesystem::path end_members;  // base + "_pt_endmembers.csv"
  std::filesystem::path workbook;     // base + "_pt.xlsx"
};
PtOutputPaths pt_output_paths(const std::filesystem::path& input);

// Runs the P–T of every assemblage of a file and writes the outputs, replaced as a set. Each
// hard case of an assemblage is a note in the outputs and a warning through the hooks. Throws
// RunError as run_file does, and RunCancelled.
PtRunSummary run_pt_file(const ModelSet& set, const PtRunSettings& settings,
                         const std::filesystem::path& input, Console& console,
                         const RunHooks& hooks = {},
                         FileOperations& files = real_file_operations());

}  // namespace dovrel
