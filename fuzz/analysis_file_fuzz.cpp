// Arbitrary bytes as an analysis file, through a whole run of each model set at 6 kbar and
// 550 °C into in-memory outputs.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "checks.hpp"
#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "output/report.hpp"
#include "run/run.hpp"

namespace {

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

void run_one(const dovrel::ModelSet& set, std::string_view input) {
  using dovrel::fuzzing::check;
  using dovrel::fuzzing::count;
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

  // A line of exactly 80 underscores opens each block (a sample code may hold underscores).
  const std::string rule = "\n" + std::string(80, '_') + "\n";
  check(count(r, rule) == summary.evaluated + summary.skipped, "one block per sample", r);
  check(count(r, dovrel::kUnknownCode) + count(r, dovrel::kCannotEvaluate) == summary.skipped,
        "every skipped sample has its note line", r);
  // Oxide rows begin with blanks, which no name line can (its code is never empty); a wide
  // value may leave no blank after the oxide name.
  check(count(r, "\n  K2O") == summary.evaluated, "every reported sample has its rows", r);

  // One table column per reported sample: a tab on each "Sample" row per column.
  std::size_t columns = 0;
  for (std::size_t pos = t.find("    Sample"); pos != std::string::npos;
       pos = t.find("    Sample", pos + 1))
    columns += count(std::string_view(t).substr(pos, t.find('\n', pos) - pos), "\t");
  check(columns == summary.evaluated, "table in step with the report", t);

  // Equilith: heading, one line per reported sample, components line, note, end mark.
  check(count(e, "\n") == summary.evaluated + 4, "equilith file in step with the report", e);
  check(e.rfind("\n% add your other end-members here\n*\n") == e.size() - 37,
        "equilith closing lines", e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run_one(dovrel::set62_models(), input);
  run_one(dovrel::set2_models(), input);
  return 0;
}
