// Whole runs on a large analysis file of every mineral (bench/mixed_analyses.hpp).
//
// Program/jobs:J/analyses:N runs the real dovrel62 as a child process on N analyses with -j J
// (0: all cores) and reports, from the child alone: analyses per second of wall-clock time
// (items_per_second), analyses per second of the child's processor time (cpu_rate), and its
// peak resident memory (peak_MB). The program is the one built beside this benchmark, or the
// one named by DOVREL_BENCH_PROGRAM.
//
// FormattingShare runs dovrel62's models in this process on 10,000 of the analyses, one
// thread, outputs discarded: the whole run (its time and items_per_second), and then the
// writers alone on the same evaluated samples; formatting_share is the writers' time over the
// whole run's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/mixed_analyses.hpp"
#include "output/report.hpp"
#include "output/table.hpp"
#include "run/run.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A directory for the generated files, removed when the benchmarks end.
class WorkDirectory {
 public:
  WorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "dovrel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

WorkDirectory& work() {
  static WorkDirectory directory;
  return directory;
}

// The mixed file of `count` analyses, written once.
fs::path mixed_file(std::size_t count) {
  static const auto example = dovrel::mixed::read_example(DOVREL_EXAMPLE_FILE);
  static std::map<std::size_t, fs::path> written;
  auto [it, added] = written.try_emplace(count, work().path() / ("mixed" + std::to_string(count) + ".txt"));
  if (added) {
    std::ofstream out(it->second, std::ios::binary);
    dovrel::mixed::write_file(out, example, count);
  }
  return it->second;
}

std::string program() {
  const char* chosen = std::getenv("DOVREL_BENCH_PROGRAM");
  return chosen != nullptr && *chosen != '\0' ? chosen : DOVREL62_PROGRAM;
}

struct ChildRun {
  double wall_s = 0;
  double cpu_s = 0;
  double peak_mb = 0;
};

// Runs the program on `input` with `jobs` threads, its standard streams on /dev/null.
ChildRun run_child(const fs::path& input, unsigned jobs) {
  const std::string exe = program();
  const std::string jobs_text = std::to_string(jobs);
  const std::string input_text = input.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("-j"),
                          const_cast<char*>(jobs_text.c_str()),
                          const_cast<char*>(input_text.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                     0);
  // Each run writes its outputs afresh: replacing the last run's (a gigabyte at 10^6 analyses)
  // would time the file system's freeing of them, the same for any number of threads.
  const dovrel::OutputPaths outputs = dovrel::output_paths(input);
  for (const fs::path& output : {outputs.report, outputs.table, outputs.equilith})
    fs::remove(output);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + exe);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(exe + " failed on " + input_text);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return {std::chrono::duration<double>(end - start).count(),
          seconds(usage.ru_utime) + seconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) / 1024};
}

void Program(benchmark::State& state) {
  const auto jobs = static_cast<unsigned>(state.range(0));
  const auto count = static_cast<std::size_t>(state.range(1));
  const fs::path input = mixed_file(count);
  double cpu_s = 0;
  double peak_mb = 0;
  for (auto _ : state) {
    const ChildRun run = run_child(input, jobs);
    state.SetIterationTime(run.wall_s);
    cpu_s += run.cpu_s;
    peak_mb = std::max(peak_mb, run.peak_mb);
  }
  const double analyses = static_cast<double>(state.iterations()) * static_cast<double>(count);
  state.SetItemsProcessed(static_cast<std::int64_t>(analyses));
  state.counters["cpu_rate"] = analyses / cpu_s;
  state.counters["peak_MB"] = peak_mb;
}

BENCHMARK(Program)
    ->ArgNames({"jobs", "analyses"})
    ->ArgsProduct({{1, 0}, {10'000, 100'000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Program)
    ->ArgNames({"jobs", "analyses"})
    ->ArgsProduct({{1, 0}, {1'000'000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

struct EvaluatedSample {
  std::string code, name;
  dovrel::OxideVector wt;
  dovrel::SampleEvaluation evaluation;
};

void FormattingShare(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::ostringstream text;
  dovrel::mixed::write_file(text, dovrel::mixed::read_example(DOVREL_EXAMPLE_FILE), count);
  const std::string analyses = text.str();
  const dovrel::ModelSet& set = dovrel::set62_models();
  NullBuffer null;
  std::ostream discard(&null);
  QuietConsole console;

  auto run = [&](const dovrel::RunHooks& hooks) {
    std::istringstream in(analyses);
    dovrel::run_analysis(set, {}, {in, "mixed.txt"}, {discard, discard, discard}, console, hooks);
  };
  std::vector<EvaluatedSample> evaluated;
  dovrel::RunHooks keep;
  keep.sample = [&](const dovrel::SampleOutcome& s) {
    if (s.evaluation != nullptr)
      evaluated.push_back({s.record.code, s.record.name, s.wt, *s.evaluation});
  };
  run(keep);

  using Clock = std::chrono::steady_clock;
  Clock::duration whole{}, writing{};
  for (auto _ : state) {
    const auto start = Clock::now();
    run({});
    const auto run_end = Clock::now();
    dovrel::SummaryTable table(discard);
    for (const EvaluatedSample& s : evaluated) {
      const dovrel::ModelResult& r = s.evaluation.result;
      const double oxide_total = dovrel::write_sample_block(
          discard, discard, {s.code, s.name, s.wt, r, s.evaluation.uncertainty});
      table.add(s.name, s.code, s.wt, r.cats, oxide_total, r.cation_total, r.oxygens);
    }
    table.finish();
    writing += Clock::now() - run_end;
    whole += run_end - start;
    state.SetIterationTime(std::chrono::duration<double>(run_end - start).count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  state.counters["formatting_share"] =
      std::chrono::duration<double>(writing) / std::chrono::duration<double>(whole);
}

BENCHMARK(FormattingShare)
    ->ArgName("analyses")
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
