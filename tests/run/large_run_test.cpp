// Runs of many samples on several threads: the same outputs, console lines, warnings and
// sample order as on one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "bench/mixed_analyses.hpp"
#include "run/run.hpp"
#include "support/recording_console.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::RecordingConsole;
using testing::TempDir;

// The three output files read back whole; the defaulted equality compares them byte for byte, so
// one differing byte in any file fails.
struct Outputs {
  std::string report, table, equilith;
  bool operator==(const Outputs&) const = default;
};

// Runs the input with the given thread count and reads the outputs back from the paths derived
// from the input; each later run overwrites them, so they are read right away.
Outputs run_with_jobs(const ModelSet& set, const fs::path& input, unsigned jobs,
                      RecordingConsole& console) {
  RunSettings settings;
  settings.jobs = jobs;
  run_file(set, settings, input, console);
  const OutputPaths paths = output_paths(input);
  return {read_file(paths.report), read_file(paths.table), read_file(paths.equilith)};
}

// 100,000 analyses of every mineral: any number of threads writes the bytes of one thread.
TEST(LargeRun, SameOutputsOnAnyNumberOfThreads) {
  TempDir dir;
  const auto example = mixed::read_example(std::string(DOVREL_EXAMPLES) + "/analyses.txt");
  const fs::path input = dir.path() / "mixed.txt";
  {
    std::ofstream out(input, std::ios::binary);
    // The stream closes at the end of this block, so the whole file is flushed before any run
    // reads it.
    mixed::write_file(out, example, 100'000);
  }
  // Each model set gets its own one-thread run as the reference for the runs on more threads.
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    RecordingConsole serial_console;
    const Outputs serial = run_with_jobs(*set, input, 1, serial_console);
    // Makes sure the run really wrote every sample, so two empty or cut-short outputs cannot
    // compare equal; a failure ends the test.
    ASSERT_GT(serial.report.size(), 50'000'000u) << "all samples written";
    for (unsigned jobs : {2u, 3u}) {
      RecordingConsole console;
      EXPECT_TRUE(run_with_jobs(*set, input, jobs, console) == serial)
          << set->program << " with " << jobs << " threads";
      // Console lines and pauses must also match in number and order, not just the files.
      EXPECT_EQ(console.lines, serial_console.lines);
      EXPECT_EQ(console.pauses, serial_console.pauses);
    }
  }
}

// Each evaluation writes a console line naming its sample, and pauses.
ModelResult talking_model(OxideVector& wt, const Evaluation& evaluation) {
  ModelResult r;
  // One end-member whose ln a is -MgO/1000: MgO 7 gives -0.007 and the console line "sample 7".
  r.nend = 1;
  r.end_names[0] = "x";
  r.ln_a[0] = -wt[MgO] / 1000;
  evaluation.console.line("sample " + std::to_string(static_cast<int>(wt[MgO])));
  evaluation.console.pause();
  return r;
}

const ModelSet& talking_models() {
  // Built once on first call; only ol has a model here, so any other code counts as unknown.
  static const ModelSet set = [] {
    ModelSet s{"talking", "Talking", "", {}};
    s.models[ol] = &talking_model;
    return s;
  }();
  return set;
}

TEST(LargeRun, HooksAndConsoleInInputOrderOnAnyNumberOfThreads) {
  TempDir dir;
  std::string text = "SiO2 MgO\n";
  const int samples = 2000;
  // Sample i has SiO2 50 and MgO i; every 500th gets code xx, so samples 500, 1000, 1500 and 2000
  // are the four unknown codes expected below.
  for (int i = 1; i <= samples; ++i)
    text += (i % 500 == 0 ? "xx S" : "ol S") + std::to_string(i) + "\n50 " + std::to_string(i) +
            "\n";
  text += "ol Last\n";  // no oxide line: a warning at the end
  const fs::path input = dir.write("talk.txt", text);

  // Hooks and console write into one vector, so the order across the two streams is compared, not
  // each stream alone.
  struct Seen {
    std::vector<std::string> events;  // warnings, console lines and samples, as they came
    bool operator==(const Seen&) const = default;
  };
  class EventConsole : public Console {
   public:
    // Keeps a reference to the vector, which must outlive the console; in the run below both live
    // in the same call.
    explicit EventConsole(std::vector<std::string>& events) : events_(events) {}
    void line(std::string_view text) override { events_.emplace_back(text); }
    void pause() override { events_.emplace_back("pause"); }

   private:
    std::vector<std::string>& events_;
  };
  auto run = [&](unsigned jobs) {
    Seen seen;
    EventConsole console(seen.events);
    RunHooks hooks;
    hooks.warning = [&](const RunWarning& w) {
      seen.events.push_back("warning " + std::to_string(w.line) + " " + w.text);
    };
    hooks.sample = [&](const SampleOutcome& s) { seen.events.push_back("hook " + s.record.name); };
    std::size_t last_done = 0;
    // Progress must never go back, and the last report must count every sample.
    hooks.progress = [&](const RunProgress& p) {
      EXPECT_GE(p.samples_done, last_done);
      last_done = p.samples_done;
    };
    RunSettings settings;
    settings.jobs = jobs;
    const RunSummary summary = run_file(talking_models(), settings, input, console, hooks);
    EXPECT_EQ(summary.samples, static_cast<std::size_t>(samples));
    EXPECT_EQ(summary.unknown_codes, 4u);
    EXPECT_EQ(last_done, static_cast<std::size_t>(samples)) << "the last report counts all";
    return seen;
  };
  const Seen serial = run(1);
  // Each evaluation leaves two events, a line and a pause, so S1's three evaluations take the
  // first six places.
  ASSERT_EQ(serial.events[0], "sample 1");
  ASSERT_EQ(serial.events[1], "pause");
  ASSERT_EQ(serial.events[6], "hook S1");  // after its own and two perturbed evaluations
  // The last event is the warning for "ol Last", which has no oxide line.
  ASSERT_NE(serial.events.back().find("warning"), std::string::npos);
  for (unsigned jobs : {2u, 3u, 8u}) EXPECT_TRUE(run(jobs) == serial) << jobs << " threads";
}

// As on one thread, the samples before a malformed number reach the hooks, and none after it.
TEST(LargeRun, AMalformedNumberStopsAfterTheSamplesBeforeIt) {
  TempDir dir;
  std::string text = "SiO2 MgO\n";
  for (int i = 1; i <= 1000; ++i)
    text += "ol S" + std::to_string(i) + "\n" + (i == 700 ? "50 4x" : "50 5") + "\n";
  const fs::path input = dir.write("malformed.txt", text);
  for (unsigned jobs : {1u, 3u}) {
    std::size_t seen = 0;
    RunHooks hooks;
    hooks.sample = [&](const SampleOutcome&) { ++seen; };
    RunSettings settings;
    settings.jobs = jobs;
    RecordingConsole console;
    // On one thread and on three, the same error and the same 699 samples before it.
    EXPECT_THROW(run_file(talking_models(), settings, input, console, hooks), RunError);
    EXPECT_EQ(seen, 699u) << jobs << " threads";
  }
}

// The hook sets the cancel flag at the 1000th sample of 5000; the two-thread run must stop short
// of the end and, with no earlier run, leave no report.
TEST(LargeRun, CancelStopsARunOnSeveralThreadsAndChangesNoOutput) {
  TempDir dir;
  std::string text = "SiO2 MgO\n";
  for (int i = 1; i <= 5000; ++i)
    text += "ol S" + std::to_string(i) + "\n50 " + std::to_string(i) + "\n";
  const fs::path input = dir.write("cancel.txt", text);
  std::atomic<bool> cancel = false;
  RunHooks hooks;
  hooks.cancel = &cancel;
  std::size_t seen = 0;
  hooks.sample = [&](const SampleOutcome&) {
    if (++seen == 1000) cancel = true;
  };
  RunSettings settings;
  settings.jobs = 2;
  RecordingConsole console;
  EXPECT_THROW(run_file(talking_models(), settings, input, console, hooks), RunCancelled);
  // Cancelling stopped the run before every sample reached the hook.
  EXPECT_LT(seen, 5000u);
  EXPECT_FALSE(fs::exists(output_paths(input).report));
}

}  // namespace
}  // namespace dovrel
