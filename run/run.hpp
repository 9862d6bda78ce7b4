// One run of one analysis file: what the window's Run, the command line and the Python module
// all do. Each front end follows the run through its hooks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "models/model.hpp"
#include "run/files.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

struct RunSettings {
  double pressure_kbar = 6;
  double temperature_c = 550;  // the run works in kelvin, °C + 273
  bool csv_tables = false;     // also write the CSV tables
  bool workbook = false;       // also write the CSV tables as one Excel workbook
  unsigned jobs = 1;           // threads that evaluate samples; 0: one per core
  std::optional<std::string> sheet = {};  // the worksheet of a workbook; the first without one
};

// Why the conditions cannot be computed with (a temperature at or below absolute zero, a
// negative pressure), naming the value; nothing when they can. Every front end asks before a
// run, and the run itself refuses such conditions.
std::optional<std::string> conditions_error(const RunSettings& settings);

// A pressure above 100 kbar or a temperature above 2000 degC is run, but more likely bar or
// kelvin was meant: the words that ask; nothing for likelier conditions.
std::optional<std::string> conditions_warning(const RunSettings& settings);

struct RunProgress {
  std::size_t samples_done = 0;
  std::uintmax_t bytes_read = 0;
  std::uintmax_t bytes_total = 0;  // size of the analysis file, 0 where unknown
};

struct RunWarning {
  std::filesystem::path file;
  std::size_t line = 0;  // 0 when the warning concerns the whole file
  std::string text;
  bool operator==(const RunWarning&) const = default;
};

struct SkippedSample {
  std::size_t line = 0;  // of the sample line
  std::string code, name;
  std::string reason;    // for people: unknown mineral code "xx", ...
  bool operator==(const SkippedSample&) const = default;
};

// What happened in one run, for the front end to show after it.
struct RunSummary {
  std::size_t samples = 0;        // read from the file: evaluated + skipped
  std::size_t evaluated = 0;
  std::size_t skipped = 0;
  std::size_t unknown_codes = 0;  // of the skipped, those whose code names no mineral
  std::vector<SkippedSample> skipped_samples;
  std::vector<RunWarning> warnings;
  std::vector<std::string> console_lines;      // the order-equation solver's lines
  std::vector<std::filesystem::path> written;  // the output files, in order
};

struct SampleEvaluation {
  ModelResult result;       // the sample's own evaluation
  Uncertainty uncertainty;  // propagated from the perturbed evaluations
};

// One sample as the writers and the sample hook see it, in input order.
struct SampleOutcome {
  const SampleRecord& record;            // code, name, oxides as read, line
  std::optional<Mineral> mineral;        // nothing when the code names no model of the set
  const OxideVector& wt;                 // as the model left it (after a ferric estimate)
  const SampleEvaluation* evaluation;    // nullptr when skipped
  std::string_view skip_reason;          // for people; empty when evaluated
};

// How a front end follows a run. Every member may be left empty. The hooks are called on the
// thread that runs.
struct RunHooks {
  std::function<void(const RunProgress&)> progress;  // at most every 100 ms, and at the end
  const std::atomic<bool>* cancel = nullptr;  // set it to stop: the run throws RunCancelled
  std::function<void(const RunWarning&)> warning;    // each warning as it arises
  std::function<void(const SampleOutcome&)> sample;  // each sample, in input order
};

// A run stopped through RunHooks::cancel; no output file was changed.
class RunCancelled : public std::runtime_error {
 public:
  RunCancelled() : std::runtime_error("run cancelled") {}
};

// Throws RunCancelled once the hooks' cancel flag is set.
void throw_if_cancelled(const RunHooks& hooks);

// The model and the uncertainty step of one sample. Nothing when either meets undefined
// arithmetic or a value too large to hold (the sample is then skipped). The uncertainty step's
// derivatives go to `derivatives` where given.
std::optional<SampleEvaluation> evaluate_sample(const ModelSet& set, Mineral mineral,
                                                OxideVector& wt, const Conditions& conditions,
                                                Console& console,
                                                ModelDerivatives* derivatives = nullptr);

// The conditions the models of a run evaluate at.
Conditions run_conditions(const RunSettings& settings);

// One sample read and evaluated as a run evaluates it (cations per formula unit taken as weight
// percents, a feldspar's iron as ferric, then evaluate_sample): everything its outcome refers to.
struct EvaluatedSample {
  SampleRecord record;
  std::optional<Mineral> mineral;
  OxideVector wt{};
  std::optional<SampleEvaluation> evaluation;
  std::string skip_reason;

  SampleOutcome outcome() const {
    return {record, mineral, wt, evaluation ? &*evaluation : nullptr, skip_reason};
  }
};

EvaluatedSample evaluate_record(const ModelSet& set, const Conditions& conditions,
                                SampleRecord record, Console& console,
                                ModelDerivatives* derivatives = nullptr);

// Input of a file that cannot be read safely (input/input_error.hpp), as every front end
// reports it: "FILE:LINE: message", or "no oxide column recognised in the header of FILE".
RunError input_error_in(const std::filesystem::path& file, const InputError& error);

// A malformed number of a file as every front end reports it.
RunError malformed_in(const std::filesystem::path& file, const MalformedNumber& malformed);

struct AnalysisInput {
  std::istream& stream;
  std::filesystem::path path;  // names the file in warnings
  std::uintmax_t size = 0;     // bytes, 0 where unknown
};

struct OutputStreams {
  std::ostream& report;
  std::ostream& table;
  std::ostream& equilith;
  // The CSV tables, where RunSettings::csv_tables asks for them.
  std::ostream* formula_csv = nullptr;
  std::ostream* activities_csv = nullptr;
};

// Reads the analysis (a spreadsheet table where input.path ends in .csv or .tsv, else the
// classic format) and writes the outputs, starting with the report's heading. Throws
// MalformedNumber (input/reader.hpp) on a malformed number, InputError
// (input/input_error.hpp) on other input that cannot be read safely, and RunCancelled. The summary's
// list of written files stays empty: the streams are the caller's.
RunSummary run_analysis(const ModelSet& set, const RunSettings& settings,
                        const AnalysisInput& input, const OutputStreams& outputs,
                        Console& console, const RunHooks& hooks = {});

struct OutputPaths {
  std::filesystem::path report;          // base + "_o.txt"
  std::filesystem::path table;           // base + "_tab.txt"
  std::filesystem::path equilith;        // base + "_eqd.txt"
  std::filesystem::path formula_csv;     // base + "_formula.csv"
  std::filesystem::path activities_csv;  // base + "_activities.csv"
  std::filesystem::path workbook;        // base + ".xlsx", or base + "_tables.xlsx" for a
                                         // workbook input, which it would otherwise replace
};

// The base name is the input path less the extension of its file name: /data/run.1/s.txt
// gives /data/run.1/s_o.txt, /data/s.csv gives /data/s_o.txt and /data/s_formula.csv.
OutputPaths output_paths(const std::filesystem::path& input);

// Removes what runs killed before they could clean up left beside these outputs of `input`
// (remove_stale_temporaries): a note for each file removed.
std::vector<RunWarning> remove_stale_outputs(const std::filesystem::path& input,
                                             std::span<const std::filesystem::path> outputs);

// Closes the outputs of `input` and puts them into place as a set (put_in_place): what could not
// be cleaned up afterwards as warnings, and the final paths in order.
struct PlacedOutputs {
  std::vector<RunWarning> warnings;
  std::vector<std::filesystem::path> written;
};
PlacedOutputs place_outputs(const std::filesystem::path& input,
                            std::span<PendingOutput* const> outputs, FileOperations& files);

// Runs one analysis file. Every output is written beside its final name; only when all are
// complete are they put into place together (see put_in_place), so a failed or cancelled run
// changes no output file. Throws RunError (impossible conditions, a file that cannot be read
// or written, a malformed number) and RunCancelled.
RunSummary run_file(const ModelSet& set, const RunSettings& settings,
                    const std::filesystem::path& input, Console& console,
                    const RunHooks& hooks = {},
                    FileOperations& files = real_file_operations());

}  // namespace dovrel
