/*
 * Runs one average P–T computation off the window's thread and hands its result back on the thread
 * of a context object. compute_pt does the work: the assemblage, then its diagram, with any
 * exception caught into the error text. PtThread::start creates a QThread around compute_pt. Its
 * finished signal, delivered to the context, calls ended, which joins and deletes the thread
 * before passing the result to on_end. While a thread exists, further starts are ignored.
 */
#include "app/window/pt_thread.hpp"

#include <algorithm>
#include <exception>

#include <QObject>
#include <QThread>

#include "thermo/dataset.hpp"

namespace dovrel {

namespace {

// The solver's lines for the tab, each once (every round evaluates the samples again), and
// never a wait: the window has no terminal to answer one.
class CollectingConsole : public Console {
 public:
  // Every round logs the same lines again, so a line already collected is dropped; the comparison
  // is of whole lines.
  void line(std::string_view text) override {
    if (std::find(lines.begin(), lines.end(), text) == lines.end()) lines.emplace_back(text);
  }
  // Never waits: there is nobody to answer.
  void pause() override {}
  std::vector<std::string> lines;
};

}  // namespace

PtComputation compute_pt(const ModelSet& set, const PtRunSettings& settings,
                         const PtAssemblageInput& input) {
  PtComputation computation;
  CollectingConsole console;
  try {
    computation.outcome = compute_assemblage(set, settings, input, false, console);
    // Reached only when the assemblage returned, so the outcome is set.
    computation.diagram = pt_diagram(computation.outcome->result, thermo::dataset62());
  } catch (const std::exception& error) {
    // Any exception, even one from the diagram after the assemblage succeeded, leaves no outcome,
    // so the caller never sees half a result.
    computation.outcome.reset();
    computation.error = error.what();
  }
  // The solver's lines are kept even when the computation failed.
  computation.solver_lines = std::move(console.lines);
  return computation;
}

PtThread::PtThread(QObject* context, std::function<void(PtComputation)> on_end)
    : context_(context), on_end_(std::move(on_end)) {}

PtThread::~PtThread() {
  if (thread_ == nullptr) return;
  // A computation cannot be interrupted, so the destructor blocks until it ends.
  thread_->wait();
  delete thread_;
}

void PtThread::start(const ModelSet& set, PtRunSettings settings, PtAssemblageInput input) {
  // Only one computation at a time.
  if (thread_ != nullptr) return;
  computation_ = {};
  // The set is captured by reference, so it must outlive the thread. computation_ is written only
  // by the thread until finished.
  thread_ = QThread::create([this, &set, settings = std::move(settings), input = std::move(input)] {
    computation_ = compute_pt(set, settings, input);
  });
  // The lambda runs on the context's thread, since the context object is the connection's
  // receiver.
  QObject::connect(thread_, &QThread::finished, context_, [this] { ended(); });
  thread_->start();
}

void PtThread::ended() {
  // finished can arrive before the thread has fully exited; wait makes the delete safe.
  thread_->wait();
  delete thread_;
  // Cleared before on_end_, so that running() is false there and on_end_ may start another
  // computation.
  thread_ = nullptr;
  on_end_(std::move(computation_));
}

}  // namespace dovrel
