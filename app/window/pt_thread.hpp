// The average P–T of one assemblage and its diagram, computed on a thread of their own so that
// the window keeps answering; the end is handed back on the window's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pt/diagram.hpp"
#include "run/pt_run.hpp"

class QObject;
class QThread;

namespace dovrel {

struct PtComputation {
  std::optional<PtAssemblageOutcome> outcome;  // unless the computation failed
  std::optional<PtDiagram> diagram;            // when there is a result
  std::vector<std::string> solver_lines;       // the order-equation solver's, each once
  std::string error;                           // why it failed; empty when it did not
};

// What the thread does: the assemblage as the command line computes it, then its diagram.
PtComputation compute_pt(const ModelSet& set, const PtRunSettings& settings,
                         const PtAssemblageInput& input);

class PtThread {
 public:
  // `on_end` is called on the thread of `context`.
  PtThread(QObject* context, std::function<void(PtComputation)> on_end);
  ~PtThread();  // waits for a computation still going: it cannot be stopped, and is short
  PtThread(const PtThread&) = delete;
  PtThread& operator=(const PtThread&) = delete;

  void start(const ModelSet& set, PtRunSettings settings, PtAssemblageInput input);
  bool running() const { return thread_ != nullptr; }

 private:
  void ended();

  QObject* context_;
  std::function<void(PtComputation)> on_end_;
  PtComputation computation_;  // the thread's own until it has ended
  QThread* thread_ = nullptr;
};

}  // namespace dovrel
