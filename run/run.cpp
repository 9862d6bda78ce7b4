/*
 * Runs the classic evaluation of one file of analyses. run_analysis reads sample records,
 * evaluates each with its mineral's model on any thread through run_ordered, and gives each
 * outcome in input order to the report, summary table, equilith file, optional CSV tables, sample
 * hook and summary. run_file wraps it with the output names, removal of stale temporaries and
 * pending outputs. It adds an optional workbook made from the CSV text and places all outputs
 * together at the end. The checks of P and T and the rewording of reader errors into RunError are
 * shared with the P–T run.
 */
#include "run/run.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "formula/normalise.hpp"
#include "input/input_error.hpp"
#include "input/minerals.hpp"
#include "input/sample_reader.hpp"
#include "input/text_input.hpp"
#include "models/dispatcher.hpp"
#include "output/csv_tables.hpp"
#include "output/equilith.hpp"
#include "output/report.hpp"
#include "output/table.hpp"
#include "output/workbook_writer.hpp"
#include "run/ordered_run.hpp"
#include "run/recorded_console.hpp"
#include "run/vector_registers.hpp"

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// 550 degC becomes 823 K in run_conditions.
constexpr double kCelsiusToKelvin = 273;  // the models' own conversion
constexpr double kAbsoluteZeroCelsius = -273.15;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// An analysis in weight percent above this total is more likely mistyped than analysed.
constexpr double kMaxPlausibleTotal = 102;

// All iron of a feldspar is taken as ferric.
void feldspar_iron_as_ferric(OxideVector& wt) {
  // A given Fe2O3 is left as it is, FeO included; otherwise all FeO becomes Fe2O3 through
  // kFeOToFe2O3 and FeO is set to 0.
  if (wt[Fe2O3] != 0) return;
  wt[Fe2O3] = wt[FeO] * kFeOToFe2O3;
  wt[FeO] = 0;
}

void require_computable(const RunSettings& settings) {
  if (auto error = conditions_error(settings)) throw RunError(*error);
}

// The classic code of the sample's mineral where it names one ("Grt" is shown as g), else the
// code as written.
std::string_view shown_code(const SampleOutcome& sample) {
  // The view of the record's code points into the sample, so it lives only as long as the sample.
  return sample.mineral ? kMineralCodes[*sample.mineral] : std::string_view(sample.record.code);
}

// The oxide total of the analysis in weight percent (100 for one given in cations).
double oxide_total(OxideVector wt) { return wtpercent(wt); }

}  // namespace

Conditions run_conditions(const RunSettings& settings) {
  return Conditions::at(settings.pressure_kbar, settings.temperature_c + kCelsiusToKelvin);
}

EvaluatedSample evaluate_record(const ModelSet& set, const Conditions& conditions,
                                SampleRecord record, Console& console,
                                ModelDerivatives* derivatives) {
  EvaluatedSample sample;
  sample.record = std::move(record);
  // wtpercent works on the copy in sample.wt; record.wt stays as read.
  sample.wt = sample.record.wt;
  wtpercent(sample.wt);
  const auto mineral = find_mineral_or_alias(sample.record.code);
  // A code that names a mineral with no model in this set is skipped with the same message as an
  // unknown code.
  if (!mineral || set.models[*mineral] == nullptr) {
    sample.skip_reason = "unknown mineral code \"" + sample.record.code + "\"";
    return sample;
  }
  sample.mineral = mineral;
  // The feldspar's iron is made ferric before the model sees the analysis.
  if (*mineral == fsp) feldspar_iron_as_ferric(sample.wt);
  sample.evaluation =
      evaluate_sample(set, *mineral, sample.wt, conditions, console, derivatives);
  // The skip reason here names the model, as opposed to an unknown code; callers tell the two
  // apart by whether mineral is set.
  if (!sample.evaluation)
    sample.skip_reason =
        "the " + std::string(kMineralCodes[*mineral]) + " model cannot evaluate this analysis";
  return sample;
}

RunError input_error_in(const fs::path& file, const InputError& error) {
  // A file without an oxide column and a file that is not text get messages of their own; any
  // other error gives "file:line: message", or "file: message" where the line is 0.
  if (dynamic_cast<const NoOxideColumn*>(&error) != nullptr)
    return RunError("no oxide column recognised in the header of " + file.string());
  if (dynamic_cast<const NotText*>(&error) != nullptr)
    return RunError(file.string() + " is " + error.what());
  return RunError(file.string() + (error.line() == 0 ? "" : ":" + std::to_string(error.line())) +
                  ": " + error.what());
}

RunError malformed_in(const fs::path& file, const MalformedNumber& malformed) {
  return RunError(file.string() + ":" + std::to_string(malformed.line()) + ": " +
                  malformed.what() + " (" + malformed.column() + ")");
}

namespace {

// The report, the summary table and the equilith data file, fed one outcome at a time.
class ClassicWriters {
 public:
  ClassicWriters(const ModelSet& set, const RunSettings& settings, const OutputStreams& streams)
      : streams_(streams), table_(streams.table) {
    write_report_heading(streams_.report, set, settings.pressure_kbar, settings.temperature_c);
    write_equilith_heading(streams_.equilith);
  }

  // The sample's report block and equilith line, made on the thread that evaluated it;
  // nothing for a skipped sample.
  static std::optional<RenderedSample> render(const SampleOutcome& sample) {
    if (sample.evaluation == nullptr) return std::nullopt;
    return render_sample_block({shown_code(sample), sample.record.name, sample.wt,
                                sample.evaluation->result, sample.evaluation->uncertainty});
  }

  // `rendered`: what render gave for the sample.
  void take(const SampleOutcome& sample, const std::optional<RenderedSample>& rendered) {
    const SampleRecord& record = sample.record;
    // A skipped sample gets only a report block: kCannotEvaluate where the mineral was recognised,
    // kUnknownCode where it was not; no table row and no equilith line.
    if (!rendered) {
      write_skipped_block(streams_.report, shown_code(sample), record.name,
                          sample.mineral ? kCannotEvaluate : kUnknownCode);
      return;
    }
    const ModelResult& result = sample.evaluation->result;
    write_rendered(streams_.report, streams_.equilith, *rendered);
    table_.add(record.name, shown_code(sample), sample.wt, result.cats, rendered->oxide_total,
               result.cation_total, result.oxygens);
    // The needs gather over all evaluated samples and are written only by finish, which must come
    // after the last take.
    needs_h2o_ = needs_h2o_ || result.needs_h2o;
    needs_co2_ = needs_co2_ || result.needs_co2;
  }

  void finish() {
    table_.finish();
    write_equilith_closing(streams_.equilith, needs_h2o_, needs_co2_);
  }

 private:
  const OutputStreams& streams_;
  SummaryTable table_;
  bool needs_h2o_ = false;
  bool needs_co2_ = false;
};

// The formula and activities tables, fed one outcome at a time.
class CsvWriters {
 public:
  CsvWriters(const ModelSet& set, const RunSettings& settings, std::ostream& formula,
             std::ostream& activities)
      : run_{set.program, set.name, settings.pressure_kbar, settings.temperature_c},
        formula_(formula),
        activities_(activities) {
    write_formula_header(formula_);
    write_activities_header(activities_);
  }

  void take(const SampleOutcome& sample) {
    const SampleEvaluation* e = sample.evaluation;
    // A skipped sample still gets a row, with no result and its skip reason as status. The last
    // field reads record.wt, the analysis as read, so a feldspar whose FeO was made ferric counts
    // as having no Fe2O3.
    const CsvSample row{sample.record.name, shown_code(sample), sample.wt,
                        e ? &e->result : nullptr, e ? &e->uncertainty : nullptr,
                        e ? std::string_view("ok") : sample.skip_reason,
                        sample.record.wt[Fe2O3] > 0};
    write_formula_row(formula_, run_, row);
    write_activity_rows(activities_, run_, row);
  }

 private:
  CsvRun run_;
  std::ostream& formula_;
  std::ostream& activities_;
};

// Passes the order-equation solver's lines on and keeps them for the summary.
class KeepingConsole : public Console {
 public:
  // Every line is kept in the given vector as well as passed on; pauses are only passed on.
  KeepingConsole(Console& console, std::vector<std::string>& kept)
      : console_(console), kept_(kept) {}
  void line(std::string_view text) override {
    kept_.emplace_back(text);
    console_.line(text);
  }
  void pause() override { console_.pause(); }

 private:
  Console& console_;
  std::vector<std::string>& kept_;
};

// A sample record as read, with the reader's warnings on the way to it and how far the reader
// had come. A read that failed (a malformed number) carries its exception instead of a record,
// so that it surfaces after the samples before it have been written, as in a run on one thread.
struct ReadRecord {
  std::optional<SampleRecord> record;
  std::vector<RunWarning> warnings;
  // Where the stream's position was known when the record was read; 0 otherwise.
  std::uintmax_t bytes_read = 0;
  std::exception_ptr failure;
};

struct EvaluatedRecord {
  EvaluatedSample sample;
  RecordedConsole console;
  std::optional<RenderedSample> rendered;  // the report block, made where it was evaluated
};

// Calls the progress hook at most every kProgressInterval, and once at the end.
class ProgressReporter {
 public:
  ProgressReporter(const RunHooks& hooks, const AnalysisInput& input)
      : hook_(hooks.progress), last_(std::chrono::steady_clock::now()) {
    progress_.bytes_total = input.size;
  }

  // `bytes_read`: how far the reader had come when it read the sample.
  void sample_done(std::uintmax_t bytes_read) {
    // Samples are counted on each call, but bytes_read is updated only when a report is made.
    ++progress_.samples_done;
    if (!hook_) return;
    const auto now = std::chrono::steady_clock::now();
    // With reports at least 100 ms apart, samples done 30, 60 and 120 ms after the last report
    // give one report, at 120 ms.
    if (now - last_ < kProgressInterval) return;
    last_ = now;
    progress_.bytes_read = bytes_read;
    hook_(progress_);
  }

  void finish() {
    if (!hook_) return;
    // The final report shows at least the whole size, even where the stream's position was unknown
    // or behind.
    progress_.bytes_read = std::max(progress_.bytes_read, progress_.bytes_total);
    hook_(progress_);
  }

 private:
  const std::function<void(const RunProgress&)>& hook_;
  std::chrono::steady_clock::time_point last_;
  RunProgress progress_;
};

void add_warning(RunSummary& summary, const RunHooks& hooks, RunWarning warning) {
  summary.warnings.push_back(std::move(warning));
  if (hooks.warning) hooks.warning(summary.warnings.back());
}

}  // namespace

void throw_if_cancelled(const RunHooks& hooks) {
  // Checked before each read and after a run, so a cancel ends the run at the next record.
  if (hooks.cancel != nullptr && hooks.cancel->load(std::memory_order_relaxed))
    throw RunCancelled();
}

// NaN and infinities fail first. Between -273.15 and -273 degC the first zero check passes but the
// second fails, since the models add 273: -273.1 + 273 = -0.1. A pressure of 0 is allowed, a
// negative one is not.
std::optional<std::string> conditions_error(const RunSettings& settings) {
  const double t = settings.temperature_c;
  const double p = settings.pressure_kbar;
  if (!std::isfinite(t)) return fmt::format("the temperature {} degC is not a number", t);
  if (t <= kAbsoluteZeroCelsius)
    return fmt::format("the temperature {} degC is at or below absolute zero ({} degC)", t,
                       kAbsoluteZeroCelsius);
  if (t + kCelsiusToKelvin <= 0)
    return fmt::format(
        "the temperature {} degC is too close to absolute zero: the models take T + {} as "
        "kelvin",
        t, kCelsiusToKelvin);
  if (!std::isfinite(p)) return fmt::format("the pressure {} kbar is not a number", p);
  if (p < 0) return fmt::format("the pressure {} kbar is negative", p);
  return std::nullopt;
}

std::optional<std::string> conditions_warning(const RunSettings& settings) {
  constexpr double kMostLikelyKbar = 100;
  constexpr double kMostLikelyC = 2000;
  std::vector<std::string> asked;
  if (settings.pressure_kbar > kMostLikelyKbar)
    asked.push_back(fmt::format("P = {} kbar is above {} kbar: was bar meant?",
                                settings.pressure_kbar, kMostLikelyKbar));
  if (settings.temperature_c > kMostLikelyC)
    asked.push_back(fmt::format("T = {} degC is above {} degC: was kelvin meant?",
                                settings.temperature_c, kMostLikelyC));
  if (asked.empty()) return std::nullopt;
  // Both questions can apply; they are joined by "; " into one message.
  return fmt::format("{}", fmt::join(asked, "; "));
}

std::optional<SampleEvaluation> evaluate_sample(const ModelSet& set, Mineral mineral,
                                                OxideVector& wt, const Conditions& conditions,
                                                Console& console,
                                                ModelDerivatives* derivatives) {
  auto result = evaluate_mineral(set, mineral, wt, conditions, console);
  if (!result) return std::nullopt;
  const ModelDerivatives d = model_derivatives(set, mineral, wt, *result, conditions, console);
  // The derivatives are copied out only where the caller passes somewhere to put them.
  if (derivatives != nullptr) *derivatives = d;
  Uncertainty u = propagated_uncertainty(d, wt, *result);
  const auto finite = [](double v) { return std::isfinite(v); };
  // Any non-finite variance of an activity or a cation drops the whole evaluation, so the sample
  // is skipped as one the model cannot evaluate.
  if (!std::all_of(u.activity_var.begin(), u.activity_var.end(), finite) ||
      !std::all_of(u.cation_var.begin(), u.cation_var.end(), finite))
    return std::nullopt;
  return SampleEvaluation{std::move(*result), u};
}

RunSummary run_analysis(const ModelSet& set, const RunSettings& settings,
                        const AnalysisInput& input, const OutputStreams& outputs,
                        Console& console, const RunHooks& hooks) {
  require_computable(settings);
  clear_upper_vector_registers();  // before the threads of the run start
  const Conditions conditions = run_conditions(settings);
  RunSummary summary;
  KeepingConsole keeping_console(console, summary.console_lines);
  std::vector<RunWarning> reader_warnings;  // since the last record read
  const auto warn = [&](std::size_t line, const std::string& text) {
    reader_warnings.push_back({input.path, line, text});
  };
  const auto reader = make_sample_reader(input.stream, input.path, warn, settings.sheet);
  ClassicWriters classic(set, settings, outputs);
  std::optional<CsvWriters> csv;
  if (outputs.formula_csv != nullptr && outputs.activities_csv != nullptr)
    csv.emplace(set, settings, *outputs.formula_csv, *outputs.activities_csv);
  ProgressReporter progress(hooks, input);
  const unsigned threads = thread_count(settings.jobs);

  bool read_failed = false;
  // After a failed read every later call returns nothing, so the reader is not used again; the
  // failure itself travels as a record so it is thrown in input order.
  auto read = [&]() -> std::optional<ReadRecord> {
    throw_if_cancelled(hooks);
    if (read_failed) return std::nullopt;
    ReadRecord read;
    try {
      read.record = reader->next();
    } catch (const MalformedNumber&) {
      read.failure = std::current_exception();
      read_failed = true;
    } catch (const InputError&) {
      read.failure = std::current_exception();
      read_failed = true;
    }
    // Neither a record nor a failure: the input has ended.
    if (!read.record && !read.failure) return std::nullopt;
    if (read.record) {
      // A total of 103.456 gives the warning "sample X: oxide total 103.46 is above 102", made
      // through warn so that it travels with this record.
      if (const double total = oxide_total(read.record->wt); total > kMaxPlausibleTotal)
        warn(read.record->line, fmt::format("sample {}: oxide total {:.2f} is above {}",
                                            read.record->name, total, kMaxPlausibleTotal));
    }
    // The reader's warnings since the last read go with this record and are cleared for the next.
    read.warnings = std::exchange(reader_warnings, {});
    const auto position = input.stream.tellg();
    // tellg gives -1 where the position is unknown; bytes_read then stays 0.
    if (position >= 0) read.bytes_read = static_cast<std::uintmax_t>(position);
    return read;
  };

  // Runs on any thread: the solver's lines are kept and passed on when the sample is written;
  // the report block is made here too, so that the thread that writes only copies bytes.
  auto evaluate = [&](ReadRecord& read) {
    EvaluatedRecord evaluated;
    // A failed read has no record and gives an empty evaluation, which write never uses because it
    // throws first.
    if (read.record) {
      evaluated.sample =
          evaluate_record(set, conditions, std::move(*read.record), evaluated.console);
      evaluated.rendered = ClassicWriters::render(evaluated.sample.outcome());
    }
    return evaluated;
  };

  // Every writer and the sample hook take each outcome here, in input order.
  auto write = [&](const ReadRecord& read, const EvaluatedRecord& evaluated) {
    // The warnings of the failing read are still reported before its exception is thrown, after
    // every earlier sample was written.
    for (const RunWarning& warning : read.warnings) add_warning(summary, hooks, warning);
    if (read.failure) std::rethrow_exception(read.failure);
    evaluated.console.replay(keeping_console);
    const EvaluatedSample& sample = evaluated.sample;
    const SampleOutcome outcome = sample.outcome();
    classic.take(outcome, evaluated.rendered);
    if (csv) csv->take(outcome);
    if (hooks.sample) hooks.sample(outcome);

    ++summary.samples;
    // Every sample counts once, as evaluated or skipped; unknown codes are skipped samples with no
    // mineral.
    if (outcome.evaluation != nullptr) {
      ++summary.evaluated;
    } else {
      ++summary.skipped;
      if (!outcome.mineral) ++summary.unknown_codes;
      summary.skipped_samples.push_back(
          {sample.record.line, sample.record.code, sample.record.name, sample.skip_reason});
    }
    progress.sample_done(read.bytes_read);
  };

  run_ordered<ReadRecord>(threads, read, evaluate, write);
  // Warnings given after the last record, such as at the end of input, are reported here.
  for (const RunWarning& warning : reader_warnings) add_warning(summary, hooks, warning);
  throw_if_cancelled(hooks);
  if (summary.samples == 0) add_warning(summary, hooks, {input.path, 0, "no sample in this file"});
  // finish closes the table and the equilith file after the last sample.
  classic.finish();
  progress.finish();
  return summary;
}

OutputPaths output_paths(const fs::path& input) {
  const std::string path = input.string();
  const std::size_t name_start = path.find_last_of('/') + 1;  // 0 when there is no '/'
  const std::size_t dot = path.rfind('.');
  const std::string base =
      dot != std::string::npos && dot >= name_start ? path.substr(0, dot) : path;
  // An input "a.xlsx" would have its own name as workbook, so its workbook is "a_tables.xlsx";
  // "a.csv" gives "a.xlsx".
  const std::string workbook = base + ".xlsx" == path ? base + "_tables.xlsx" : base + ".xlsx";
  return {base + "_o.txt",          base + "_tab.txt",        base + "_eqd.txt",
          base + "_formula.csv",    base + "_activities.csv", workbook};
}

RunSummary run_file(const ModelSet& set, const RunSettings& settings, const fs::path& input,
                    Console& console, const RunHooks& hooks, FileOperations& files) {
  require_computable(settings);
  InputFile analysis(input);
  const OutputPaths paths = output_paths(input);
  const fs::path finals[] = {paths.report,         paths.table,         paths.equilith,
                             paths.formula_csv,    paths.activities_csv, paths.workbook};
  // The notes are kept until after the run because run_analysis's summary replaces the local one.
  std::vector<RunWarning> stale = remove_stale_outputs(input, finals);
  PendingOutput report(paths.report);
  PendingOutput table(paths.table);
  PendingOutput equilith(paths.equilith);
  std::vector<PendingOutput*> outputs{&report, &table, &equilith};
  std::optional<PendingOutput> formula_csv;
  std::optional<PendingOutput> activities_csv;
  OutputStreams streams{report.stream(), table.stream(), equilith.stream()};
  if (settings.csv_tables) {
    streams.formula_csv = &formula_csv.emplace(paths.formula_csv).stream();
    streams.activities_csv = &activities_csv.emplace(paths.activities_csv).stream();
    outputs.insert(outputs.end(), {&*formula_csv, &*activities_csv});
  }
  // The workbook is made from the CSV tables once they are complete.
  std::optional<PendingOutput> workbook;
  std::ostringstream formula_text;
  std::ostringstream activities_text;
  // With a workbook the CSV streams are sent to memory, even where CSV files are asked for; the
  // text is copied into those files after the run.
  if (settings.workbook) {
    workbook.emplace(paths.workbook);
    streams.formula_csv = &formula_text;
    streams.activities_csv = &activities_text;
  }

  RunSummary summary;
  try {
    summary = run_analysis(set, settings, {analysis.stream(), input, analysis.size()}, streams,
                           console, hooks);
  } catch (const MalformedNumber& malformed) {
    throw malformed_in(input, malformed);
  } catch (const InputError& error) {
    throw input_error_in(input, error);
  }
  analysis.check();
  // Warnings about removed temporaries come after those of the run.
  for (RunWarning& warning : stale) add_warning(summary, hooks, std::move(warning));
  if (workbook) {
    if (formula_csv) {
      formula_csv->stream() << formula_text.str();
      activities_csv->stream() << activities_text.str();
    }
    // The workbook's pending output is closed before write_workbook writes its temporary path from
    // the complete CSV text.
    workbook->close();
    write_workbook(workbook->temporary(), {{"formula", formula_text.str()},
                                           {"activities", activities_text.str()}});
  }
  if (workbook) outputs.push_back(&*workbook);
  // Nothing is put in place until the run has ended without an exception, and then all outputs are
  // placed together.
  PlacedOutputs placed = place_outputs(input, outputs, files);
  for (RunWarning& warning : placed.warnings) add_warning(summary, hooks, std::move(warning));
  summary.written = std::move(placed.written);
  return summary;
}

std::vector<RunWarning> remove_stale_outputs(const fs::path& input,
                                             std::span<const fs::path> outputs) {
  std::vector<RunWarning> notes;
  // One note for each temporary that was removed.
  for (const fs::path& removed : remove_stale_temporaries(outputs))
    notes.push_back({input, 0, "removed " + removed.string() + ", left by an interrupted run"});
  return notes;
}

PlacedOutputs place_outputs(const fs::path& input, std::span<PendingOutput* const> outputs,
                            FileOperations& files) {
  PlacedOutputs placed;
  // Every output is closed before any is put in place, so each file is complete first.
  for (PendingOutput* output : outputs) output->close();
  for (const std::string& problem : put_in_place(outputs, files))
    placed.warnings.push_back({input, 0, problem});
  // written gets each output's final path, in the order given.
  for (const PendingOutput* output : outputs) placed.written.push_back(output->final_path());
  return placed;
}

}  // namespace dovrel
