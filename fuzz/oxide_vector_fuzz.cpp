// Arbitrary oxide vectors (11 reals: 0, negative, huge, tiny, non-finite) to every model of
// both sets, through the evaluation of a sample (model and uncertainty step) and the report
// writer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "checks.hpp"
#include "output/report.hpp"
#include "run/run.hpp"

namespace {

// A console that drops every line and never waits, so that the notes and pauses of an evaluation
// cost nothing while fuzzing.
class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

// Evaluates one mineral under one model set at 6 kbar and 823, then checks three things: the
// end-member count, that the written report and equilith blocks hold only finite numbers, and that
// they stay under 100000 characters.
void evaluate(const dovrel::ModelSet& set, dovrel::Mineral mineral,
              const dovrel::OxideVector& analysis) {
  QuietConsole console;
  const dovrel::Conditions at = dovrel::Conditions::at(6, 823);
  // The copy goes to evaluate_sample and write_sample_block, while analysis stays as the fuzzed
  // input for the failure message.
  dovrel::OxideVector wt = analysis;
  const auto evaluation = dovrel::evaluate_sample(set, mineral, wt, at, console);
  if (!evaluation) return;  // skipped with its note
  const dovrel::ModelResult& result = evaluation->result;
  std::string where = std::string(set.program) + " " +
                      std::string(dovrel::kMineralCodes[mineral]) + ":";
  for (double w : analysis) where += " " + std::to_string(w);
  dovrel::fuzzing::check(result.nend >= 0 && result.nend <= 11, "at most 11 end-members", where);
  std::ostringstream report, equilith;
  dovrel::write_sample_block(report, equilith, {"x", "y", wt, result, evaluation->uncertainty});
  const std::string written = report.str() + equilith.str();
  dovrel::fuzzing::check_finite_numbers("", written);
  dovrel::fuzzing::check(written.size() < 100000, "a block of bounded size", where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovrel::OxideVector wt{};
  // Inputs shorter than one whole oxide vector are skipped, and bytes past it go unused.
  if (size < sizeof wt) return 0;
  // The raw bytes become the doubles, so any bit pattern reaches the models, NaN and infinities
  // included.
  std::memcpy(wt.data(), data, sizeof wt);
  // Every mineral is tried under both model sets.
  for (std::size_t m = 0; m < dovrel::kMineralCount; ++m) {
    evaluate(dovrel::set62_models(), static_cast<dovrel::Mineral>(m), wt);
    evaluate(dovrel::set2_models(), static_cast<dovrel::Mineral>(m), wt);
  }
  return 0;
}
