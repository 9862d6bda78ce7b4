#include "app/cli.hpp"

#include <signal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "app/front_end.hpp"
#include "input/minerals.hpp"
#include "run/run.hpp"

namespace dovrel {

std::optional<unsigned> parse_jobs(std::string_view text) {
  unsigned value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last || text.empty() || value > kMaxJobs)
    return std::nullopt;
  return value;
}

namespace {

constexpr std::array<int, 3> kInterruptSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kInterruptSignals.size()> earlier_actions{};
std::atomic<bool>* interrupt_flag = nullptr;

// Only a lock-free atomic store: all a signal handler may safely do here.
static_assert(std::atomic<bool>::is_always_lock_free);
extern "C" void on_interrupt(int /*signal*/) {
  if (interrupt_flag != nullptr) interrupt_flag->store(true);
}

void print_usage(std::ostream& out, std::string_view program) {
  out << "Usage: " << program << " [-P KBAR] [-T DEGC] [-j N] [--csv] FILE...\n"
      << "Recalculates the mineral analyses of each FILE to structural formulas and end-member\n"
      << "activities with their uncertainties, and writes beside it the sample report\n"
      << "(BASE_o.txt), the summary table (BASE_tab.txt) and the equilith data file\n"
      << "(BASE_eqd.txt), where BASE is FILE without its extension.\n\n"
      << "A FILE ending in .csv or .tsv is read as a spreadsheet table: a header row with a\n"
      << "mineral column, a sample column and oxide columns, then one row per analysis.\n"
      << "Any other FILE is read in the classic format.\n\n"
      << "  -P KBAR     pressure in kbar (default 6)\n"
      << "  -T DEGC     temperature in degrees Celsius (default 550)\n"
      << "  -j N        evaluate samples on N threads (default 0: one per core); the outputs\n"
      << "              are the same for any N\n"
      << "  --csv       also write BASE_formula.csv and BASE_activities.csv\n"
      << "  --help      show this help and exit\n"
      << "  --version   show the version and exit\n\n"
      << "The paths written go to standard output, one per line; warnings, a summary line\n"
      << "after each file and every other message go to standard error.\n\n"
      << "Without any argument the program opens its window (this needs a display).\n\n"
      << "Mineral codes and the other names they may be given by (any case):\n";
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

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Passes the solver's lines on below a cleared progress line.
class ClearingConsole : public Console {
 public:
  ClearingConsole(Console& console, ProgressLine& progress)
      : console_(console), progress_(progress) {}
  void line(std::string_view text) override {
    progress_.clear();
    console_.line(text);
  }
  void pause() override { console_.pause(); }

 private:
  Console& console_;
  ProgressLine& progress_;
};

// "FILE:LINE: ", or "FILE: " for what concerns the whole file.
std::string located(const std::filesystem::path& file, std::size_t line) {
  return file.string() + (line == 0 ? "" : ":" + std::to_string(line)) + ": ";
}

}  // namespace

void ProgressLine::update(const std::filesystem::path& file, const RunProgress& progress,
                          std::chrono::steady_clock::duration elapsed) {
  if (!enabled_ || elapsed < kDelay) return;
  terminal_ << '\r' << file.filename().string() << ": "
            << counted(progress.samples_done, "sample", "samples");
  if (progress.bytes_total > 0)
    terminal_ << ", " << std::min<std::uintmax_t>(progress.bytes_read, progress.bytes_total) *
                             100 / progress.bytes_total
              << '%';
  terminal_ << "\x1b[K" << std::flush;  // erase what a longer earlier line left
  shown_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  terminal_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

std::string summary_line(const RunSummary& summary) {
  return counted(summary.samples, "sample", "samples") + ", " +
         std::to_string(summary.skipped) + " skipped, " +
         counted(summary.warnings.size(), "warning", "warnings");
}

InterruptHandlers::InterruptHandlers(std::atomic<bool>& interrupted) {
  interrupt_flag = &interrupted;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for the solver's pause line ends too
  for (std::size_t i = 0; i < kInterruptSignals.size(); ++i)
    sigaction(kInterruptSignals[i], &action, &earlier_actions[i]);
}

InterruptHandlers::~InterruptHandlers() {
  for (std::size_t i = 0; i < kInterruptSignals.size(); ++i)
    sigaction(kInterruptSignals[i], &earlier_actions[i], nullptr);
  interrupt_flag = nullptr;
}

int run_command_line(const ModelSet& set, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, Console& console, bool err_is_terminal,
                     const std::atomic<bool>* interrupted) {
  const std::string_view program = set.program;
  RunSettings settings;
  settings.jobs = 0;  // one thread per core unless -j says otherwise
  std::vector<std::string> files;
  auto usage_error = [&](const std::string& message) {
    err << program << ": " << message << "\nTry '" << program << " --help'.\n";
    return kExitUsage;
  };

  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      print_usage(out, program);
      return kExitOk;
    } else if (arg == "--csv") {
      settings.csv_tables = true;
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
      return usage_error("unknown option " + std::string(arg));
    }
  }
  if (files.empty()) return usage_error("no analysis file given");
  if (const auto error = conditions_error(settings)) {
    err << program << ": " << *error << '\n';
    return kExitUsage;
  }

  int status = kExitOk;
  ProgressLine progress(err, err_is_terminal);
  ClearingConsole clearing_console(console, progress);
  for (const std::string& file : files) {
    if (interrupted != nullptr && interrupted->load()) return kExitInterrupted;
    const auto start = std::chrono::steady_clock::now();
    RunHooks hooks;
    hooks.cancel = interrupted;
    hooks.progress = [&](const RunProgress& done) {
      progress.update(file, done, std::chrono::steady_clock::now() - start);
    };
    hooks.warning = [&](const RunWarning& warning) {
      progress.clear();
      err << located(warning.file, warning.line) << "warning: " << warning.text << '\n';
    };
    hooks.sample = [&](const SampleOutcome& sample) {
      if (sample.skip_reason.empty()) return;
      progress.clear();
      err << located(file, sample.record.line) << "sample " << sample.record.name
          << " skipped: " << sample.skip_reason << '\n';
    };
    try {
      const RunSummary summary = run_file(set, settings, file, clearing_console, hooks);
      progress.clear();
      for (const auto& path : summary.written) out << path.string() << '\n';
      err << file << ": " << summary_line(summary) << '\n';
    } catch (const RunCancelled&) {
      progress.clear();
      err << program << ": interrupted; the outputs of " << file << " are as they were\n";
      return kExitInterrupted;
    } catch (const RunError& error) {
      progress.clear();
      err << program << ": " << error.what() << '\n';
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace dovrel
