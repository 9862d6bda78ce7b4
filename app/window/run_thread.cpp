/*
 * Runs one analysis file on a QThread and hands its progress and outcome back on the thread of
 * `context_`. `start` builds hooks that post progress through queued calls and gather warnings and
 * samples into `outcome_` on the worker. `ended` is reached through the `finished` signal, joins
 * and deletes the thread, and moves the outcome to `on_end_`.
 */
#include "app/window/run_thread.hpp"

#include <exception>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "app/front_end.hpp"

namespace dovrel {

RunThread::RunThread(QObject* context, std::function<void(const RunProgress&)> on_progress,
                     std::function<void(RunOutcome)> on_end)
    : context_(context), on_progress_(std::move(on_progress)), on_end_(std::move(on_end)) {}

RunThread::~RunThread() {
  if (thread_ == nullptr) return;
  // Raising the flag first lets `run_file` stop through the cancel hook, so `wait` does not wait
  // for a whole file.
  cancel_ = true;
  thread_->wait();
  delete thread_;
}

void RunThread::start(const ModelSet& set, const RunSettings& settings,
                      std::filesystem::path input) {
  // A second start while a run is going is ignored.
  if (thread_ != nullptr) return;
  cancel_ = false;
  outcome_ = {};
  // `set` is captured by reference, so the caller must keep it alive until the run ends.
  thread_ = QThread::create([this, &set, settings, input = std::move(input)] {
    RunHooks hooks;
    hooks.cancel = &cancel_;
    hooks.progress = [this](const RunProgress& progress) {
      // The progress is copied into the queued call, so `on_progress_` runs on the context's
      // thread after the worker has moved on.
      QMetaObject::invokeMethod(context_, [this, progress] { on_progress_(progress); },
                                Qt::QueuedConnection);
    };
    hooks.warning = [this](const RunWarning& warning) { outcome_.warnings.push_back(warning); };
    hooks.sample = [this](const SampleOutcome& sample) {
      ++outcome_.samples_done;
      if (auto point = plot_sample(sample)) outcome_.plot.push_back(std::move(*point));
      // Only the first kKeptSamples are kept, while samples_done and the plot count every sample.
      if (outcome_.samples.size() < kKeptSamples) {
        const ModelResult* result = sample.evaluation ? &sample.evaluation->result : nullptr;
        outcome_.samples.push_back(
            {sample.record,
             sample.mineral ? std::string(kMineralCodes[*sample.mineral]) : sample.record.code,
             result != nullptr && result->needs_h2o, result != nullptr && result->needs_co2});
      }
    };
    QuietConsole console;
    try {
      outcome_.summary = run_file(set, settings, input, console, hooks);
    } catch (const RunCancelled&) {
      outcome_.cancelled = true;
    } catch (const std::exception& error) {
      outcome_.error = error.what();
    }
  });
  QObject::connect(thread_, &QThread::finished, context_, [this] { ended(); });
  thread_->start();
}

void RunThread::ended() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  // The moved-from outcome is reset by the next `start`.
  on_end_(std::move(outcome_));
}

}  // namespace dovrel
