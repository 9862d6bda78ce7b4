// One run of an analysis file on a thread of its own, so that the window keeps answering:
// progress and the end of the run are handed back on the window's thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/plot_data.hpp"
#include "run/pt_form.hpp"
#include "run/run.hpp"

class QObject;
class QThread;

namespace dovrel {

struct RunOutcome {
  std::optional<RunSummary> summary;  // when the run completed
  bool cancelled = false;
  std::string error;                  // why the run failed; empty when it did not
  std::vector<RunWarning> warnings;   // as they arose, also those before a failure
  std::size_t samples_done = 0;
  std::vector<PlotSample> plot;       // the evaluated samples, in input order
  std::vector<RunSample> samples;     // the first kKeptSamples, in input order
};

class RunThread {
 public:
  // `on_progress` and `on_end` are called on the thread of `context`.
  RunThread(QObject* context, std::function<void(const RunProgress&)> on_progress,
            std::function<void(RunOutcome)> on_end);
  ~RunThread();  // cancels a run that is still going and waits for it
  RunThread(const RunThread&) = delete;
  RunThread& operator=(const RunThread&) = delete;

  void start(const ModelSet& set, const RunSettings& settings, std::filesystem::path input);
  void cancel() { cancel_ = true; }
  bool running() const { return thread_ != nullptr; }

 private:
  void ended();

  QObject* context_;
  std::function<void(const RunProgress&)> on_progress_;
  std::function<void(RunOutcome)> on_end_;
  std::atomic<bool> cancel_{false};
  RunOutcome outcome_;  // the thread's own until it has ended
  QThread* thread_ = nullptr;
};

}  // namespace dovrel
