// Arbitrary bytes as an analysis file, through a whole run of each model set at 6 kbar and
// 550 °C into in-memory outputs.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "checks.hpp"
#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "run/run.hpp"

namespace {

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

void run_one(const dovrel::ModelSet& set, std::string_view input) {
  std::istringstream analysis{std::string(input)};
  std::ostringstream report, table, equilith;
  QuietConsole console;
  dovrel::RunSummary summary;
  try {
    summary = dovrel::run_analysis(set, dovrel::RunSettings{}, {analysis, "fuzz.txt"},
                                  {report, table, equilith}, console);
  } catch (const dovrel::MalformedNumber&) {
    return;  // the run of that file stops with its message
  } catch (const dovrel::InputError&) {
    return;  // a header without oxides, or with two columns of one: likewise
  }
  const std::string r = report.str(), t = table.str(), e = equilith.str();
  dovrel::fuzzing::check_finite_numbers(input, r + t + e);
  dovrel::fuzzing::check_outputs_in_step(summary, r, t, e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run_one(dovrel::set62_models(), input);
  run_one(dovrel::set2_models(), input);
  return 0;
}
