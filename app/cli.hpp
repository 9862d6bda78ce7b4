// The command line: dovrel62 [-P KBAR] [-T DEGC] [-j N] FILE...
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "models/model.hpp"
#include "run/run.hpp"

namespace dovrel {

// Threads asked for with -j: a whole number, 0 meaning one per core. Nothing otherwise.
inline constexpr unsigned kMaxJobs = 256;
std::optional<unsigned> parse_jobs(std::string_view text);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or was malformed
inline constexpr int kExitUsage = 2;  // bad usage or impossible conditions
inline constexpr int kExitInterrupted = 130;  // Ctrl-C or a request to end (128 + SIGINT)

// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP set `interrupted` instead of ending the
// process, so that the file running stops with its outputs as they were and no temporary file
// left beside them. The earlier handlers come back after.
class InterruptHandlers {
 public:
  explicit InterruptHandlers(std::atomic<bool>& interrupted);
  ~InterruptHandlers();
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;
};

// How far the run of a file has got, on a terminal: drawn once the run has lasted a second
// (short runs show nothing), redrawn in place, and cleared before any other message and at
// the end.
class ProgressLine {
 public:
  static constexpr std::chrono::seconds kDelay{1};

  ProgressLine(std::ostream& terminal, bool enabled) : terminal_(terminal), enabled_(enabled) {}
  void update(const std::filesystem::path& file, const RunProgress& progress,
              std::chrono::steady_clock::duration elapsed);
  void clear();

 private:
  std::ostream& terminal_;
  bool enabled_;
  bool shown_ = false;
};

// What the command line says after each file: "12 samples, 1 skipped, 2 warnings".
std::string summary_line(const RunSummary& summary);

// Runs every FILE of the command line; returns the exit status. The paths written go to out,
// one per line; everything else to err, with a progress line where err is a terminal. Once
// `interrupted` is set, the file running stops unchanged and no further file runs.
int run_command_line(const ModelSet& set, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, Console& console, bool err_is_terminal = false,
                     const std::atomic<bool>* interrupted = nullptr);

}  // namespace dovrel
