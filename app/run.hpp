// One run of one analysis file: what the window's Run and the command line both do.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "models/model.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

struct RunSettings {
  double pressure_kbar = 6;
  double temperature_c = 550;  // the run works in kelvin, °C + 273
};

struct RunStreams {
  std::istream& analysis;
  std::ostream& report;
  std::ostream& table;
  std::ostream& equilith;
};

struct RunCounts {
  std::size_t reported = 0;
  std::size_t skipped = 0;
};

using Warn = std::function<void(const std::string&)>;

struct SampleEvaluation {
  ModelResult result;       // the sample's own evaluation
  Uncertainty uncertainty;  // propagated from the perturbed evaluations
};

// The model and the uncertainty step of one sample. Nothing when either meets undefined
// arithmetic or a value too large to hold (the sample is then skipped).
std::optional<SampleEvaluation> evaluate_sample(const ModelSet& set, Mineral mineral,
                                                OxideVector& wt, const Conditions& conditions,
                                                Console& console);

// Reads the analysis and writes the three outputs, starting with the report's heading.
// Throws MalformedNumber (input/reader.hpp) on a malformed number.
RunCounts run_analysis(const ModelSet& set, const RunSettings& settings, RunStreams streams,
                       Console& console, const Warn& warn);

struct OutputPaths {
  std::filesystem::path report;    // base + "_o.txt"
  std::filesystem::path table;     // base + "_tab.txt"
  std::filesystem::path equilith;  // base + "_eqd.txt"
};

// The base name is the input path less the extension of its file name: /data/run.1/s.txt
// gives /data/run.1/s_o.txt.
OutputPaths output_paths(const std::filesystem::path& input);

// A file that cannot be read or written, or a malformed number: the message says which.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one analysis file. The outputs are written beside their final names and moved into
// place only when the run has completed, so a failed run leaves the earlier outputs as they
// were. Throws RunError.
OutputPaths run_file(const ModelSet& set, const RunSettings& settings,
                     const std::filesystem::path& input, Console& console, const Warn& warn);

}  // namespace dovrel
