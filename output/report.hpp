// The sample report (_o.txt) and the sample lines of the equilith data file (_eqd.txt).
#pragma once

#include <ostream>
#include <string_view>

#include "models/model.hpp"
#include "output/fields.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

// The tenfold steps that take a v between 1e-8 and 1 above 1 (at most 7); v is written with
// one decimal more. So 0.5 is written with 2 decimals, 0.1 and 0.05 with 3, 1 and above with 1.
int decimals(double v);

// The title line (where the program writes one) and the conditions line that open a report.
void write_report_heading(std::ostream& report, const ModelSet& set, double pressure_kbar,
                          double temperature_c);

struct SampleBlock {
  std::string_view code;
  std::string_view name;
  const OxideVector& wt;       // as the model left it (with any ferric rewrite)
  const ModelResult& result;   // the sample's own evaluation
  const Uncertainty& uncertainty;
};

// Writes the sample's report block and its equilith line. Returns the oxide total printed
// on the block's totals line.
double write_sample_block(std::ostream& report, std::ostream& equilith,
                          const SampleBlock& sample);

// The sample's report block and equilith line, rendered on any thread and written later in
// input order; the oxide total is that of the block's totals line.
struct RenderedSample {
  OutputBuffer report;
  OutputBuffer equilith;
  double oxide_total = 0;
};
RenderedSample render_sample_block(const SampleBlock& sample);
void write_rendered(std::ostream& report, std::ostream& equilith, const RenderedSample& sample);

// The start of a block for a sample that was not evaluated, and the one line that says why.
void write_skipped_block(std::ostream& report, std::string_view code, std::string_view name,
                         std::string_view reason);

inline constexpr std::string_view kUnknownCode = "  ** unknown mineral code, sample skipped **";
inline constexpr std::string_view kCannotEvaluate =
    "  ** analysis cannot be evaluated by this model, sample skipped **";

}  // namespace dovrel
