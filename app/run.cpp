/*
 * Runs one analysis file through the models. run_file opens the input and three PendingOutput
 * temporaries. run_analysis reads samples one at a time, evaluates each through evaluate_sample,
 * and writes the report, summary-table and equilith blocks. Only after all three streams close
 * without error are the temporaries renamed to the names from output_paths. A RunError thrown on
 * the way destroys the PendingOutputs, which delete their temporaries, so the earlier outputs stay
 * as they were.
 */
#include "app/run.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "formula/normalise.hpp"
#include "input/reader.hpp"
#include "models/dispatcher.hpp"
#include "output/equilith.hpp"
#include "output/report.hpp"
#include "output/table.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// Converts the Celsius setting to kelvin: 550 °C gives 823 K.
constexpr double kCelsiusToKelvin = 273;

// All iron of a feldspar is taken as ferric.
void feldspar_iron_as_ferric(OxideVector& wt) {
  // An analysis that already gives Fe2O3 is kept as it is. Otherwise all FeO is converted with
  // kFeOToFe2O3 and FeO is set to zero.
  if (wt[Fe2O3] != 0) return;
  wt[Fe2O3] = wt[FeO] * kFeOToFe2O3;
  wt[FeO] = 0;
}

}  // namespace

std::optional<SampleEvaluation> evaluate_sample(const ModelSet& set, Mineral mineral,
                                                OxideVector& wt, const Conditions& conditions,
                                                Console& console) {
  // wt is taken by non-const reference, and the caller later writes the same vector to the report.
  auto result = evaluate_mineral(set, mineral, wt, conditions, console);
  if (!result) return std::nullopt;
  Uncertainty u = propagate_uncertainty(set, mineral, wt, *result, conditions, console);
  const auto finite = [](double v) { return std::isfinite(v); };
  // Any non-finite variance, whether of an activity or of a cation, drops the whole sample.
  if (!std::all_of(u.activity_var.begin(), u.activity_var.end(), finite) ||
      !std::all_of(u.cation_var.begin(), u.cation_var.end(), finite))
    return std::nullopt;
  return SampleEvaluation{std::move(*result), u};
}

RunCounts run_analysis(const ModelSet& set, const RunSettings& settings, RunStreams streams,
                       Console& console, const Warn& warn) {
  const Conditions conditions =
      Conditions::at(settings.pressure_kbar, settings.temperature_c + kCelsiusToKelvin);
  // The headings are written before any sample, so a file with no samples still gets complete
  // outputs.
  write_report_heading(streams.report, set, settings.pressure_kbar, settings.temperature_c);
  write_equilith_heading(streams.equilith);

  AnalysisReader reader(streams.analysis, warn);
  SummaryTable table(streams.table);
  RunCounts counts;
  bool needs_h2o = false;
  bool needs_co2 = false;
  while (auto sample = reader.next()) {
    // skip writes a skipped block to the report, warns with the sample's line and counts the skip.
    // Nothing goes to the table or the equilith file.
    auto skip = [&](std::string_view reason, const std::string& why) {
      write_skipped_block(streams.report, sample->code, sample->name, reason);
      warn("line " + std::to_string(sample->line) + ": sample " + sample->name + " skipped: " +
           why);
      ++counts.skipped;
    };
    // Works on a copy, so sample->wt keeps the values as read.
    OxideVector wt = sample->wt;
    wtpercent(wt);
    const auto mineral = find_mineral(sample->code);
    // A code that the set has no model for is skipped in the same way as an unknown code.
    if (!mineral || set.models[*mineral] == nullptr) {
      skip(kUnknownCode, "unknown mineral code \"" + sample->code + "\"");
      continue;
    }
    if (*mineral == fsp) feldspar_iron_as_ferric(wt);
    const auto evaluation = evaluate_sample(set, *mineral, wt, conditions, console);
    if (!evaluation) {
      skip(kCannotEvaluate, "the " + sample->code + " model cannot evaluate this analysis");
      continue;
    }
    const ModelResult& result = evaluation->result;
    const double oxide_total = write_sample_block(
        streams.report, streams.equilith,
        {sample->code, sample->name, wt, result, evaluation->uncertainty});
    table.add(sample->name, sample->code, wt, result.cats, oxide_total, result.cation_total,
              result.oxygens);
    // These flags gather over all reported samples and decide what the equilith closing writes.
    needs_h2o = needs_h2o || result.needs_h2o;
    needs_co2 = needs_co2 || result.needs_co2;
    ++counts.reported;
  }
  table.finish();
  write_equilith_closing(streams.equilith, needs_h2o, needs_co2);
  return counts;
}

OutputPaths output_paths(const fs::path& input) {
  const std::string path = input.string();
  // find_last_of returns npos when there is no '/', and npos + 1 wraps to 0.
  const std::size_t name_start = path.find_last_of('/') + 1;  // 0 when there is no '/'
  const std::size_t dot = path.rfind('.');
  // A dot before the last '/' belongs to a folder and is ignored: "data.v2/s" keeps "data.v2/s" as
  // its base, while "s.tar.gz" gives "s.tar".
  const std::string base =
      dot != std::string::npos && dot >= name_start ? path.substr(0, dot) : path;
  return {base + "_o.txt", base + "_tab.txt", base + "_eqd.txt"};
}

namespace {

std::string reason() { return std::strerror(errno); }

// An output written beside its final name and moved into place when the run has completed.
class PendingOutput {
 public:
  explicit PendingOutput(fs::path final_path)
      : final_(std::move(final_path)),
        temporary_(final_.string() + ".tmp" + std::to_string(::getpid())) {
    std::error_code ignored;
    // A directory at the final path is refused before anything is created.
    if (fs::is_directory(final_, ignored))
      throw RunError("cannot write " + final_.string() + ": it is a directory");
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_) throw RunError("cannot write " + final_.string() + ": " + reason());
  }
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  // Without a commit the temporary is removed, ignoring errors; this happens whenever a throw
  // leaves run_file early.
  ~PendingOutput() {
    if (!committed_) {
      std::error_code ignored;
      fs::remove(temporary_, ignored);
    }
  }

  std::ostream& stream() { return stream_; }

  void close() {
    stream_.close();
    // The stream is checked after closing, so a failed final flush is reported.
    if (!stream_) throw RunError("cannot write " + final_.string() + ": " + reason());
  }

  void commit() {
    std::error_code error;
    // Renaming replaces any existing file at the final path.
    fs::rename(temporary_, final_, error);
    if (error) throw RunError("cannot write " + final_.string() + ": " + error.message());
    committed_ = true;
  }

 private:
  fs::path final_;
  fs::path temporary_;
  std::ofstream stream_;
  bool committed_ = false;
};

}  // namespace

OutputPaths run_file(const ModelSet& set, const RunSettings& settings, const fs::path& input,
                     Console& console, const Warn& warn) {
  std::error_code error;
  // A directory given as input is refused with its own message.
  if (fs::is_directory(input, error))
    throw RunError("cannot read " + input.string() + ": it is a directory");
  std::ifstream analysis(input, std::ios::binary);
  if (!analysis) throw RunError("cannot read " + input.string() + ": " + reason());

  const OutputPaths paths = output_paths(input);
  // Constructed in order; if a later one throws, the earlier ones are destroyed and their
  // temporaries removed.
  PendingOutput report(paths.report);
  PendingOutput table(paths.table);
  PendingOutput equilith(paths.equilith);
  const Warn warn_in_file = [&](const std::string& message) {
    warn(input.string() + ": " + message);
  };
  try {
    run_analysis(set, settings, {analysis, report.stream(), table.stream(), equilith.stream()},
                 console, warn_in_file);
  } catch (const MalformedNumber& malformed) {
    throw RunError(std::string(malformed.what()) + "\nin " + input.string() + ", line " +
                   std::to_string(malformed.line()));
  }
  // bad() marks a read failure; reaching the normal end of input only sets eof and fail.
  if (analysis.bad()) throw RunError("cannot read " + input.string() + ": " + reason());
  // All three are closed before any is renamed, so a write failure in any of them leaves every
  // final output untouched.
  equilith.close();
  report.close();
  table.close();
  equilith.commit();
  report.commit();
  table.commit();
  return paths;
}

}  // namespace dovrel
