// Arbitrary oxide vectors (11 reals: 0, negative, huge, tiny, non-finite) to every model of
// both sets, through the dispatcher, the uncertainty step and the report writer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "checks.hpp"
#include "models/dispatcher.hpp"
#include "output/report.hpp"
#include "uncertainty/propagation.hpp"

namespace {

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

void evaluate(const dovrel::ModelSet& set, dovrel::Mineral mineral,
              const dovrel::OxideVector& analysis) {
  using dovrel::fuzzing::check;
  QuietConsole console;
  const dovrel::Conditions at = dovrel::Conditions::at(6, 823);
  dovrel::OxideVector wt = analysis;
  const auto result = dovrel::calcmineral(set, mineral, wt, at, console);
  if (!result) return;
  const dovrel::Uncertainty u =
      dovrel::propagate_uncertainty(set, mineral, wt, *result, at, console);
  for (double v : u.activity_var) check(std::isfinite(v), "finite activity variance");
  for (double v : u.cation_var) check(std::isfinite(v), "finite cation variance");
  check(result->nend >= 0 && result->nend <= 11, "at most 11 end-members");
  std::ostringstream report, equilith;
  dovrel::write_sample_block(report, equilith, {"x", "y", wt, *result, u});
  dovrel::fuzzing::check_finite_numbers("", report.str() + equilith.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dovrel::OxideVector wt{};
  if (size < sizeof wt) return 0;
  std::memcpy(wt.data(), data, sizeof wt);
  for (std::size_t m = 0; m < dovrel::kMineralCount; ++m) {
    evaluate(dovrel::set62_models(), static_cast<dovrel::Mineral>(m), wt);
    evaluate(dovrel::set2_models(), static_cast<dovrel::Mineral>(m), wt);
  }
  return 0;
}
