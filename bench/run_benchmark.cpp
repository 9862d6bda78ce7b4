// Throughput of whole runs: samples per second through reader, model, uncertainty step and
// writers, with the outputs discarded. Memory must stay flat as the sample count grows (the
// table holds at most 8 columns): compare peak RSS across the sample counts.
#include <benchmark/benchmark.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/run.hpp"

namespace {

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

// A mix of common minerals, repeated.
std::string analysis_file(int samples) {
  const char* rows[][2] = {
      {"g G", "37.90 0.04 21.20 0.03 0.00 31.40 1.60 5.10 3.70 0.02 0.00"},
      {"bi B", "35.60 2.10 18.90 0.05 0.00 19.80 0.20 9.30 0.02 0.25 9.20"},
      {"amph A", "43.50 1.20 11.80 0.05 0.00 14.20 0.25 11.60 11.40 1.60 0.45"},
      {"ep E", "38.20 0.10 25.80 0.02 10.50 0.00 0.12 0.05 23.40 0.01 0.00"},
  };
  std::string text = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
  for (int i = 0; i < samples; ++i) {
    const auto& row = rows[i % 4];
    text += std::string(row[0]) + "\n" + row[1] + "\n";
  }
  return text + "*\n";
}

void run(benchmark::State& state, const dovrel::ModelSet& set) {
  const std::string text = analysis_file(static_cast<int>(state.range(0)));
  NullBuffer null;
  std::ostream discard(&null);
  QuietConsole console;
  for (auto _ : state) {
    std::istringstream in(text);
    dovrel::run_analysis(set, {}, {in, "bench.txt"}, {discard, discard, discard}, console);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Set62(benchmark::State& state) { run(state, dovrel::set62_models()); }
void Set2(benchmark::State& state) { run(state, dovrel::set2_models()); }

BENCHMARK(Set62)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Set2)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
