// Average P–T of the example's six-phase metapelite assemblage (garnet, biotite, muscovite,
// plagioclase, staurolite and quartz, with H2O), the activities re-evaluated by the models
// until the result settles, and the diagnostics.
//
// AveragePt runs one assemblage at a time in this process on one thread: items_per_second is
// assemblages per second. AveragePtFile runs a spreadsheet of 10,000 such assemblages (each
// one's rows under its own assemblage name) through the P–T run of a file on every core, its
// outputs written: items_per_second is assemblages per second of wall-clock time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/sample_reader.hpp"
#include "run/pt_run.hpp"

namespace {

namespace fs = std::filesystem;

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

dovrel::PtAssemblageInput example_assemblage() {
  std::ifstream in(DOVREL_PT_EXAMPLE_FILE, std::ios::binary);
  const dovrel::PtInput input = dovrel::read_pt_input(in, DOVREL_PT_EXAMPLE_FILE, {});
  return input.assemblages.at(0);
}

void AveragePt(benchmark::State& state) {
  const dovrel::PtAssemblageInput assemblage = example_assemblage();
  const dovrel::ModelSet& set = dovrel::set62_models();
  QuietConsole console;
  for (auto _ : state) {
    const dovrel::PtAssemblageOutcome outcome =
        dovrel::compute_assemblage(set, {}, assemblage, false, console);
    if (!outcome.result.has_result()) state.SkipWithError("the example gave no result");
    benchmark::DoNotOptimize(outcome.result.fit.p_kbar);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AveragePt)->Unit(benchmark::kMillisecond);

// The example assemblage `count` times as a spreadsheet, one assemblage name each.
fs::path assemblages_file(std::size_t count) {
  const dovrel::PtAssemblageInput assemblage = example_assemblage();
  const fs::path path = fs::temp_directory_path() / ("dovrel-pt-bench-" + std::to_string(count) + ".csv");
  std::ofstream out(path, std::ios::binary);
  out << "assemblage,mineral,sample,SiO2,TiO2,Al2O3,Cr2O3,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O\n";
  for (std::size_t i = 0; i < count; ++i)
    for (const dovrel::SampleRecord& s : assemblage.samples) {
      out << "R" << i << ',' << s.code << ',' << s.name;
      for (const double wt : s.wt) out << ',' << wt;
      out << '\n';
    }
  return path;
}

void AveragePtFile(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const fs::path input = assemblages_file(count);
  const dovrel::ModelSet& set = dovrel::set62_models();
  QuietConsole console;
  dovrel::PtRunSettings settings;
  settings.jobs = 0;  // one thread per core
  for (auto _ : state) dovrel::run_pt_file(set, settings, input, console);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  const dovrel::PtOutputPaths outputs = dovrel::pt_output_paths(input);
  for (const fs::path& file : {input, outputs.report, outputs.table, outputs.end_members})
    fs::remove(file);
}
BENCHMARK(AveragePtFile)->ArgName("assemblages")->Arg(10'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
