/*
 * Turns a command line into runs of analysis files. run_command_line reads the options into
 * RunSettings and, with --pt, into PtRunSettings, and checks them. It then hands each file in turn
 * to run_file, or through run_pt_files to run_pt_file. FileGate decides before each file whether
 * it runs, and RunHooks lambdas send warnings, skipped samples and progress to err, clearing the
 * ProgressLine before any message. InterruptHandlers points the signal handler at a shared atomic
 * flag: the loops check it before each file and pass it on as the cancel hook, so a RunCancelled
 * ends the whole command with kExitInterrupted.
 */
#include "app/cli.hpp"

#include <signal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/front_end.hpp"
#include "input/minerals.hpp"
#include "run/pt_run.hpp"
#include "run/run.hpp"

namespace dovrel {

// from_chars reads only unsigned decimal digits, and the whole text must be used, so "4x", " 4"
// and "-1" give nothing. "300" parses but is above kMaxJobs (256) and is refused. "0" passes and
// means one thread per core.
std::optional<unsigned> parse_jobs(std::string_view text) {
  unsigned value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last || text.empty() || value > kMaxJobs)
    return std::nullopt;
  return value;
}

namespace {

// earlier_actions keeps, at the same index, the action each of these signals had before, so the
// destructor can put each one back.
constexpr std::array<int, 3> kInterruptSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kInterruptSignals.size()> earlier_actions{};
// Points at the caller's flag only while an InterruptHandlers lives. It is null outside that time,
// and the handler then does nothing.
std::atomic<bool>* interrupt_flag = nullptr;

// Only a lock-free atomic store: all a signal handler may safely do here.
static_assert(std::atomic<bool>::is_always_lock_free);
// extern "C" gives the handler the C linkage that sa_handler expects. It only stores true: the
// loops poll the flag between files, and the cancel hook reads it within a file.
extern "C" void on_interrupt(int /*signal*/) {
  if (interrupt_flag != nullptr) interrupt_flag->store(true);
}

// The --pt usage lines and the P-T section are printed only when the program is dovrel62, in step
// with the model-set check in run_command_line.
void print_usage(std::ostream& out, std::string_view program) {
  const bool pt = program == "dovrel62";  // the P-T dataset belongs to model set 62
  out << "Usage: " << program << " [-P KBAR] [-T DEGC] [-j N] [--csv] [--xlsx] [--sheet NAME] "
      << "FILE...\n";
  if (pt)
    out << "       " << program << " --pt [--with NAMES] [--activity NAME=A]... [--at-T DEGC | "
        << "--at-P KBAR]\n"
        << "                [--independent] [--omit NAMES] [-P KBAR] [-T DEGC] [-j N] FILE...\n";
  out << "Recalculates the mineral analyses of each FILE to structural formulas and end-member\n"
      << "activities with their uncertainties, and writes beside it the sample report\n"
      << "(BASE_o.txt), the summary table (BASE_tab.txt) and the equilith data file\n"
      << "(BASE_eqd.txt), where BASE is FILE without its extension.\n\n"
      << "A FILE ending in .csv, .tsv or .xlsx (an Excel workbook) is read as a spreadsheet\n"
      << "table: a header row with a mineral column, a sample column and oxide columns, then\n"
      << "one row per analysis. Any other FILE is read in the classic format.\n\n"
      << "  -P KBAR     pressure in kbar (default 6)\n"
      << "  -T DEGC     temperature in degrees Celsius (default 550)\n"
      << "  -j N        evaluate samples on N threads (default 0: one per core); the outputs\n"
      << "              are the same for any N\n"
      << "  --csv       also write BASE_formula.csv and BASE_activities.csv\n"
      << "  --xlsx      also write the CSV tables as one Excel workbook, BASE.xlsx\n"
      << "              (BASE_tables.xlsx where FILE is BASE.xlsx; BASE_pt.xlsx with --pt)\n"
      << "  --sheet NAME  read this worksheet of a FILE.xlsx workbook (default: the first)\n"
      << "  --help      show this help and exit\n"
      << "  --version   show the version and exit\n\n";
  if (pt)
    out << "Average P-T (--pt): every sample of FILE is a phase of one assemblage (a\n"
        << "spreadsheet's assemblage, rock or group column holds one assemblage per value), or\n"
        << "FILE is a table of activities (end_member, activity, sd columns). The activities\n"
        << "are evaluated again at each result until it settles. Writes BASE_pt.txt,\n"
        << "BASE_pt.csv and BASE_pt_endmembers.csv instead of the three outputs above.\n\n"
        << "  --pt              compute the average P-T of each assemblage\n"
        << "  --with NAMES      pure phases, by dataset name, comma-separated (q,sill,H2O), or\n"
        << "                    none (default: q, and H2O or CO2 where a model asks for them;\n"
        << "                    none for a table of activities)\n"
        << "  --activity NAME=A the activity of a pure phase (default 1); repeatable\n"
        << "  --at-T DEGC       average P at this temperature\n"
        << "  --at-P KBAR       average T at this pressure\n"
        << "  --independent     each activity independent (its sd only), no correlation\n"
        << "                    within a phase\n"
        << "  --omit NAMES      reported end-members to leave out, comma-separated\n"
        << "  -P, -T            the start of the fit (defaults 6 kbar, 550 degC)\n\n";
  out << "The paths written go to standard output, one per line; warnings, a summary line\n"
      << "after each file and every other message go to standard error.\n\n"
      << "Without any argument the program opens its window (this needs a display).\n\n"
      << "Mineral codes and the other names they may be given by (any case):\n";
  // Each line starts with two spaces and the code, padded or cut to 10 characters, then the
  // aliases joined by ", ". For example, "  grt" plus 8 spaces is 13 characters, and it is cut to
  // "  grt" followed by five spaces.
  for (std::size_t i = 0; i < kMineralCount; ++i) {
    std::string line = "  " + std::string(kMineralCodes[i]) + std::string(8, ' ');
    line.resize(10, ' ');
    for (const std::string_view alias : aliases_of(static_cast<Mineral>(i)))
      line += std::string(alias) + ", ";
    line.resize(line.size() - 2);  // the last ", ", or the padding of a code without aliases
    out << line << '\n';
  }
  out << "\nExit status: 0 when every file ran, 1 when a file could not be read or written or\n"
      << "held input that cannot be read safely (a malformed number, no oxide column in the\n"
      << "header), 2 for bad usage or impossible conditions (a temperature at or below absolute\n"
      << "zero, a negative pressure), 130 when interrupted (Ctrl-C): the file running then\n"
      << "keeps its earlier outputs, and the files after it do not run.\n";
}

// Splits at commas and drops empty pieces, so "q,,sill," gives q and sill, and "" gives an empty
// list. find returns npos after the last comma, and min clamps it to the size. start then becomes
// size+1, which ends the loop. The <= lets the piece after the last comma be taken.
std::vector<std::string> comma_separated(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    if (end > start) names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// A count with the singular or plural noun: counted(1, "sample", "samples") gives "1 sample", and
// a count of 0 gives "0 samples".
std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Passes the solver's lines on below a cleared progress line.
class ClearingConsole : public Console {
 public:
  ClearingConsole(Console& console, ProgressLine& progress)
      : console_(console), progress_(progress) {}
  // The progress line is cleared first, so the solver's text starts at column 0 and does not trail
  // after a percentage.
  void line(std::string_view text) override {
    progress_.clear();
    console_.line(text);
  }
  // Forwards the pause without clearing; a pause writes no text of its own here.
  void pause() override { console_.pause(); }

 private:
  // Both are held by reference, so the console and the progress line must outlive this object, as
  // they do in run_command_line.
  Console& console_;
  ProgressLine& progress_;
};

// "FILE:LINE: ", or "FILE: " for what concerns the whole file.
std::string located(const std::filesystem::path& file, std::size_t line) {
  // For example, ("a.txt", 12) gives "a.txt:12: ".
  return file.string() + (line == 0 ? "" : ":" + std::to_string(line)) + ": ";
}

}  // namespace

void ProgressLine::update(const std::filesystem::path& file, const RunProgress& progress,
                          std::chrono::steady_clock::duration elapsed) {
  // When disabled, or before kDelay has passed, nothing is drawn and shown_ stays false, so
  // clear() writes nothing either.
  if (!enabled_ || elapsed < kDelay) return;
  // The carriage return goes back to column 0, so each update draws over the last one in place.
  terminal_ << '\r' << file.filename().string() << ": "
            << counted(progress.samples_done, "sample", "samples");
  // The percentage is skipped when the total is 0, which avoids a division by zero. bytes_read is
  // clamped to the total so the figure never passes 100. Multiplying before dividing keeps integer
  // precision: 750 of 1000 bytes gives 75%.
  if (progress.bytes_total > 0)
    terminal_ << ", " << std::min<std::uintmax_t>(progress.bytes_read, progress.bytes_total) *
                             100 / progress.bytes_total
              << '%';
  terminal_ << "\x1b[K" << std::flush;  // erase what a longer earlier line left
  // Lets clear() erase only when something has been drawn.
  shown_ = true;
}

void ProgressLine::clear() {
  // When nothing was drawn no escape codes are written, so output under kDelay or off a terminal
  // stays plain.
  if (!shown_) return;
  terminal_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

// The skipped count takes no plural noun, so one sample with no skips gives "1 sample, 0 skipped,
// 0 warnings".
std::string summary_line(const RunSummary& summary) {
  return counted(summary.samples, "sample", "samples") + ", " +
         std::to_string(summary.skipped) + " skipped, " +
         counted(summary.warnings.size(), "warning", "warnings");
}

InterruptHandlers::InterruptHandlers(std::atomic<bool>& interrupted) {
  // The flag is set before the handlers are installed, so a signal that arrives just after
  // installation already finds it.
  interrupt_flag = &interrupted;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  // The empty mask blocks no extra signals while the handler runs.
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for the solver's pause line ends too
  // Installs the handler for each signal and saves its earlier action at the matching index.
  for (std::size_t i = 0; i < kInterruptSignals.size(); ++i)
    sigaction(kInterruptSignals[i], &action, &earlier_actions[i]);
}

InterruptHandlers::~InterruptHandlers() {
  // The earlier actions come back before the pointer is cleared, so this handler is gone before
  // the pointer it reads becomes null.
  for (std::size_t i = 0; i < kInterruptSignals.size(); ++i)
    sigaction(kInterruptSignals[i], &earlier_actions[i], nullptr);
  interrupt_flag = nullptr;
}

namespace {

// Decides which files of a command line run: not the program's own outputs given back as
// analyses (one warning each), and not a second input whose outputs would replace those of an
// earlier one of the same run (an error naming both).
class FileGate {
 public:
  // program_ only views the caller's program name, so that text must outlive the gate.
  FileGate(std::string_view program, std::ostream& err) : program_(program), err_(err) {}

  // `first_output`: the first output the file would be written to.
  bool admits(const std::string& file, const std::filesystem::path& first_output,
              int& status) {
    // A file recognised as one of the program's own outputs is skipped with a warning only; status
    // is left as it was.
    if (const auto kind = own_output_kind(file)) {
      err_ << file << ": warning: skipped: it is " << *kind << " that " << program_
           << " wrote, not analyses\n";
      return false;
    }
    // The key is the output's absolute, normalised path, so "run.txt" and "./run.txt", or
    // "run.txt" and "run.csv" (both map to run_o.txt), collide. weakly_canonical works even when
    // the output does not exist yet. On error the key is empty and the raw path is used instead.
    std::error_code ignored;
    const std::filesystem::path key =
        std::filesystem::weakly_canonical(std::filesystem::absolute(first_output), ignored);
    // emplace keeps the first file for a key, so it->second names the earlier input in the
    // message.
    const auto [it, added] = outputs_.emplace(key.empty() ? first_output : key, file);
    if (!added) {
      err_ << program_ << ": " << file << " is not run: its outputs would replace those of "
           << it->second << " (the same name less its extension)\n";
      // A refused file counts as a failure (exit 1), but the loop goes on to later files.
      status = kExitFailed;
      return false;
    }
    return true;
  }

 private:
  std::string_view program_;
  std::ostream& err_;
  // Maps the first output of each admitted file to that file's name as typed, across the whole
  // command line.
  std::map<std::filesystem::path, std::string> outputs_;
};

// The P-T run of every file: its outputs' paths on out, its notes as warnings on err.
int run_pt_files(const ModelSet& set, const PtRunSettings& settings,
                 const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 Console& console, const std::atomic<bool>* interrupted) {
  int status = kExitOk;
  FileGate gate(set.program, err);
  for (const std::string& file : files) {
    // Checked before each file, so after an interrupt no further file starts.
    if (interrupted != nullptr && interrupted->load()) return kExitInterrupted;
    // The gate key is the P-T report path, the first output this mode writes.
    if (!gate.admits(file, pt_output_paths(file).report, status)) continue;
    RunHooks hooks;
    // The same flag lets run_pt_file stop inside a file by throwing RunCancelled.
    hooks.cancel = interrupted;
    // P-T runs have no progress line, so warnings go straight to err.
    hooks.warning = [&](const RunWarning& warning) {
      err << located(warning.file, warning.line) << "warning: " << warning.text << '\n';
    };
    try {
      const PtRunSummary summary = run_pt_file(set, settings, file, console, hooks);
      for (const auto& path : summary.written) out << path.string() << '\n';
      // An assemblage counts as solved when its result has_result. For example, 5 outcomes with 3
      // solved print "5 assemblages, 2 without a result, …".
      const auto solved = static_cast<std::size_t>(
          std::count_if(summary.outcomes.begin(), summary.outcomes.end(),
                        [](const PtAssemblageOutcome& o) { return o.result.has_result(); }));
      err << file << ": " << counted(summary.outcomes.size(), "assemblage", "assemblages") << ", "
          << summary.outcomes.size() - solved << " without a result, "
          << counted(summary.warnings.size(), "warning", "warnings") << '\n';
    } catch (const RunCancelled&) {
      err << set.program << ": interrupted; the outputs of " << file << " are as they were\n";
      // Returns at once with 130, in place of any earlier status, and no later file runs.
      return kExitInterrupted;
    } catch (const RunError& error) {
      err << set.program << ": " << error.what() << '\n';
      // A RunError ends only this file: status becomes 1 and the next file still runs.
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace

int run_command_line(const ModelSet& set, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, Console& console, bool err_is_terminal,
                     const std::atomic<bool>* interrupted) {
  const std::string_view program = set.program;
  RunSettings settings;
  settings.jobs = 0;  // one thread per core unless -j says otherwise
  std::vector<std::string> files;
  bool pt_run = false;
  PtRunSettings pt_settings;
  std::string pt_only_option;  // the first P-T option seen, to refuse it without --pt
  // The --at values are held apart from -T and -P until every argument is read. This lets them be
  // checked for exclusivity and then override the plain -T or -P, whatever their order.
  std::optional<double> at_t;
  std::optional<double> at_p;
  // Writes the message and a --help hint to err, and yields kExitUsage (2) for the caller to
  // return.
  auto usage_error = [&](const std::string& message) {
    err << program << ": " << message << "\nTry '" << program << " --help'.\n";
    return kExitUsage;
  };

  // After "--" every argument is a file, even one that starts with '-'.
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument, one not starting with '-', and a lone "-" are all taken as files.
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      // Help goes to out and ends the run with 0 as soon as it is met; later arguments are not
      // examined.
      print_usage(out, program);
      return kExitOk;
    } else if (arg == "--csv") {
      settings.csv_tables = true;
    } else if (arg == "--xlsx") {
      settings.workbook = true;
    } else if (arg == "--pt") {
      pt_run = true;
    } else if (arg == "--sheet") {
      // An option that takes a value is refused when it is the last argument, rather than reading
      // past argv.
      if (i + 1 == argc) return usage_error("--sheet needs a worksheet name");
      settings.sheet = argv[++i];
    } else if (arg == "--independent") {
      pt_settings.independent = true;
      // Only the first P-T-only option is remembered; it names that option in the error when --pt
      // is absent.
      if (pt_only_option.empty()) pt_only_option = arg;
    } else if (arg == "--with" || arg == "--omit" || arg == "--activity" || arg == "--at-T" ||
               arg == "--at-P") {
      if (i + 1 == argc) return usage_error(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (pt_only_option.empty()) pt_only_option = arg;
      if (arg == "--with") {
        std::vector<std::string> names;
        // "--with none", like an empty value, gives no pure phases. A later --with replaces the
        // earlier list, while --omit adds to its list.
        if (value != "none") names = comma_separated(value);
        // Each name must pass pure_phase_error, and its message is turned into a usage error.
        for (const std::string& name : names)
          if (const auto error = pure_phase_error(name))
            return usage_error("--with: " + *error);
        pt_settings.with = std::move(names);
      } else if (arg == "--omit") {
        const std::vector<std::string> names = comma_separated(value);
        pt_settings.omit.insert(pt_settings.omit.end(), names.begin(), names.end());
      } else if (arg == "--activity") {
        // Splits at the first '='. Without one, activity stays empty and the argument is refused.
        // "H2O=0.8" or "H2O=0,8" gives H2O at 0.8, while "H2O=0" and "H2O" are refused.
        const std::size_t equals = value.find('=');
        const auto activity =
            equals == std::string_view::npos ? std::nullopt : parse_number(value.substr(equals + 1));
        if (!activity || !(*activity > 0))
          return usage_error("--activity takes NAME=A with A a number above 0, got \"" +
                             std::string(value) + "\"");
        // This point is reached only with an '=' present, so the name is the text before it.
        const std::string name(value.substr(0, equals));
        if (const auto error = pure_phase_error(name))
          return usage_error("--activity: " + *error);
        pt_settings.activities.emplace_back(name, *activity);
      } else {
        const auto number = parse_number(value);
        if (!number)
          return usage_error(std::string(arg) + " must be a number, got \"" + std::string(value) +
                             "\"");
        (arg == "--at-T" ? at_t : at_p) = *number;
      }
    } else if (arg == "--version") {
      out << program << " " << DOVREL_VERSION << " (model set " << set.name << ")\n";
      return kExitOk;
    } else if (arg.substr(0, 2) == "-j") {
      std::string_view value = arg.substr(2);
      if (value.empty()) {
        if (i + 1 == argc) return usage_error("-j needs a value");
        value = argv[++i];
      }
      const auto jobs = parse_jobs(value);
      if (!jobs)
        return usage_error("the number of threads (-j) must be a whole number from 0 to " +
                           std::to_string(kMaxJobs) + ", got \"" + std::string(value) + "\"");
      settings.jobs = *jobs;
    } else if (arg.substr(0, 2) == "-P" || arg.substr(0, 2) == "-T") {
      // -P and -T share one parser, and arg[1] picks the setting. -P5 and -P 5 both work, and a
      // comma decimal such as 5,5 is accepted.
      const bool pressure = arg[1] == 'P';
      std::string_view value = arg.substr(2);
      if (value.empty()) {
        if (i + 1 == argc) return usage_error(std::string(arg) + " needs a value");
        value = argv[++i];
      }
      const auto number = parse_number(value);
      const char* what = pressure ? "pressure (-P, kbar)" : "temperature (-T, degC)";
      if (!number)
        return usage_error(std::string("the ") + what + " must be a number, got \"" +
                           std::string(value) + "\"");
      (pressure ? settings.pressure_kbar : settings.temperature_c) = *number;
    } else {
      // Any other argument starting with '-' is refused, including combined forms such as -hP.
      return usage_error("unknown option " + std::string(arg));
    }
  }
  // Checked after the loop, so --pt may come before or after the P-T options.
  if (!pt_run && !pt_only_option.empty())
    return usage_error(pt_only_option + " belongs to the average P-T: add --pt");
  if (pt_run && set.name != "62")
    return usage_error("--pt needs the activities of model set 62 (dovrel62); those of model "
                       "set " + std::string(set.name) + " belong to another dataset");
  if (at_t && at_p) return usage_error("--at-T and --at-P exclude each other");
  // The fixed --at value replaces the run's temperature or pressure before conditions_error checks
  // them.
  if (at_t) settings.temperature_c = *at_t;
  if (at_p) settings.pressure_kbar = *at_p;
  // Checked only after the options, so --help and --version work without any file.
  if (files.empty()) return usage_error("no analysis file given");
  // conditions_error refuses conditions with exit 2, while conditions_warning only prints a
  // warning and the run goes on.
  if (const auto error = conditions_error(settings)) {
    err << program << ": " << *error << '\n';
    return kExitUsage;
  }
  if (const auto asked = conditions_warning(settings))
    err << program << ": warning: " << *asked << '\n';
  if (pt_run) {
    // --at-T fixes T and averages P, and --at-P does the reverse. With neither, the full P-T fit
    // runs.
    pt_settings.mode = at_t ? pt::Mode::p_at_t : at_p ? pt::Mode::t_at_p : pt::Mode::pt;
    // The -P and -T values, or the --at value, become the start of the fit.
    pt_settings.p_kbar = settings.pressure_kbar;
    pt_settings.t_c = settings.temperature_c;
    pt_settings.jobs = settings.jobs;
    pt_settings.sheet = settings.sheet;
    pt_settings.workbook = settings.workbook;
    return run_pt_files(set, pt_settings, files, out, err, console, interrupted);
  }

  int status = kExitOk;
  // The progress line draws only when err is a terminal.
  ProgressLine progress(err, err_is_terminal);
  // The solver's lines pass through ClearingConsole, so they never land after a half-drawn
  // progress line.
  ClearingConsole clearing_console(console, progress);
  FileGate gate(program, err);
  for (const std::string& file : files) {
    if (interrupted != nullptr && interrupted->load()) return kExitInterrupted;
    if (!gate.admits(file, output_paths(file).report, status)) continue;
    // The start time is taken per file, so kDelay counts from the start of this file.
    const auto start = std::chrono::steady_clock::now();
    RunHooks hooks;
    hooks.cancel = interrupted;
    // The lambdas capture file, start and progress by reference. They stay valid because run_file
    // returns before the loop moves on.
    hooks.progress = [&](const RunProgress& done) {
      progress.update(file, done, std::chrono::steady_clock::now() - start);
    };
    hooks.warning = [&](const RunWarning& warning) {
      progress.clear();
      err << located(warning.file, warning.line) << "warning: " << warning.text << '\n';
    };
    // Only samples with a skip reason are reported, each with the file and the sample's line.
    hooks.sample = [&](const SampleOutcome& sample) {
      if (sample.skip_reason.empty()) return;
      progress.clear();
      err << located(file, sample.record.line) << "sample " << sample.record.name
          << " skipped: " << sample.skip_reason << '\n';
    };
    try {
      const RunSummary summary = run_file(set, settings, file, clearing_console, hooks);
      // Cleared before the paths and the summary are written, so neither follows the progress
      // text.
      progress.clear();
      for (const auto& path : summary.written) out << path.string() << '\n';
      err << file << ": " << summary_line(summary) << '\n';
    } catch (const RunCancelled&) {
      progress.clear();
      err << program << ": interrupted; the outputs of " << file << " are as they were\n";
      // As in the P-T loop, the files after this one do not run.
      return kExitInterrupted;
    } catch (const RunError& error) {
      progress.clear();
      err << program << ": " << error.what() << '\n';
      status = kExitFailed;
    }
  }
  // 0 when every admitted file ran, and 1 when any failed or was refused by the gate. Files
  // skipped as the program's own outputs leave it at 0.
  return status;
}

}  // namespace dovrel
