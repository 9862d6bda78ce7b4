/*
 * Renders a sample's report block and its equilith line into two buffers and writes them in one
 * step each; rendering is apart from writing so blocks can be rendered anywhere and written in
 * input order. A block opens with empty lines, a rule and the name line, then the model and ferric
 * texts, the column heads, one row per oxide with the end-members alongside on the first rows, and
 * the totals. Only end-members the report prints numbers for reach the equilith line. A skipped
 * sample gets the block start and one reason line.
 */
#include "output/report.hpp"

#include <cmath>
#include <fmt/format.h>
#include <fmt/ostream.h>

#include "output/end_members.hpp"
#include "output/fields.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kRule =
    "________________________________________________________________________________";

struct Column {
  std::string_view head;
  int width;
};

// The column heads; the rows below line up with them.
constexpr Column kHeads[] = {{"oxide", 5},    {"wt %", 8}, {"cations", 8}, {"sd", 8},
                             {"activity", 23}, {"sd", 12}, {"%", 6}};

// The driver's line end before each block, the four empty lines, the rule, an empty line
// and the name line.
void append_block_start(OutputBuffer& out, std::string_view code, std::string_view name) {
  // Five line ends: one to close the line written before, then the four empty lines.
  append(out, "\n\n\n\n\n");
  append(out, kRule);
  append(out, "\n\n");
  append(out, code);
  append(out, " ");
  append(out, name);
  append(out, "\n");
}

}  // namespace

// Counts tenfold steps until v is above 1, stopping at 7; e.g. 0.05 goes to 0.5 (1) and 5 (2),
// giving 2. Zero, negatives, values at or below 1e-8, and values of 1 or more give 0.
int decimals(double v) {
  int n = 0;
  if (v > 1e-8 && v < 1) {
    do {
      v *= 10;
      ++n;
    } while (!(v > 1 || n == 7));
  }
  return n;
}

void write_report_heading(std::ostream& report, const ModelSet& set, double pressure_kbar,
                          double temperature_c) {
  // An empty title line prints nothing, leaving the conditions line first.
  if (!set.title_line.empty()) fmt::print(report, "{}\n", set.title_line);
  // T is rounded to a whole degree before printing, under the current rounding mode (ties to even
  // by default).
  fmt::print(report, "Calculations for P = {:3.1f} kbar and T = {:4.0f} degC\n", pressure_kbar,
             std::nearbyint(temperature_c));
}

RenderedSample render_sample_block(const SampleBlock& sample) {
  const ModelResult& r = sample.result;
  const Uncertainty& u = sample.uncertainty;
  RenderedSample rendered;
  OutputBuffer& block = rendered.report;
  OutputBuffer& equilith_line = rendered.equilith;
  append_block_start(block, sample.code, sample.name);
  // Each text line is indented by two blanks.
  auto text_line = [&](std::string_view text) {
    append(block, "  ");
    append(block, text);
    append(block, "\n");
  };
  text_line(r.model_text);
  text_line(r.ferric_text);
  if (!r.warning.empty()) text_line(r.warning);
  append(block, "\n");
  for (const Column& head : kHeads) append_right(block, head.head, head.width);
  append(block, "\n\n");

  // The total sums the weights as the model left them, ferric rewrite included.
  double oxide_total = 0;
  for (double w : sample.wt) oxide_total += w;

  // End-members share the oxide rows: row i shows end-member i while i is below their count.
  const EndMemberRows end_members = end_member_rows(r, u);
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    append(block, kOxides[i].oxide_text);
    append_fixed(block, sample.wt[i], 8, 2);
    append_fixed(block, r.cats[i], 8, 3);
    // The cation sd is the square root of its propagated variance.
    append_fixed(block, std::sqrt(u.cation_var[i]), 8, 3);
    if (i < end_members.size()) {
      const EndMemberRow& e = end_members[i];
      // The report keeps the model's name as padded, blanks and all.
      const std::string_view padded_name = r.end_names[i];
      append_right(block, padded_name, 11);
      // An unreported end-member shows dashes in the report and is left out of the equilith line.
      if (e.reported) {
        // The decimals follow the ideal activity and the propagated sd, not the printed values.
        const int activity_decimals = decimals(e.ideal_activity) + 1;
        const int sd_decimals = decimals(e.propagated_sd) + 1;
        append_fixed(block, *e.activity, 12, activity_decimals);
        append_fixed(block, *e.sd, 12, sd_decimals);
        // The percent is rounded to a whole number before being printed with no decimals.
        append_fixed(block, std::nearbyint(*e.rel_sd_pct), 6, 0);
        // Each reported end-member adds its padded name in a field of 4, its activity and sd with
        // the report's decimals, then four blanks.
        append_right(equilith_line, padded_name, 4);
        append_fixed(equilith_line, *e.activity, 12, activity_decimals);
        append_fixed(equilith_line, *e.sd, 12, sd_decimals);
        append(equilith_line, "    ");
      } else {
        append_right(block, "-", 12);
        append_right(block, "-", 12);
        append_right(block, "-", 6);
      }
    }
    append(block, "\n");
  }
  append(block, "\n");
  append_right(block, "totals", 6);
  append_fixed(block, oxide_total, 7, 2);
  append_fixed(block, r.cation_total, 8, 3);
  append(block, "\n");
  // Ends the equilith line even when no end-member was reported, so each rendered sample gives one
  // line.
  append(equilith_line, "\n");
  rendered.oxide_total = oxide_total;
  return rendered;
}

void write_rendered(std::ostream& report, std::ostream& equilith, const RenderedSample& sample) {
  write(report, sample.report);
  write(equilith, sample.equilith);
}

// Renders, writes both buffers, and returns the oxide total for the caller.
double write_sample_block(std::ostream& report, std::ostream& equilith,
                          const SampleBlock& sample) {
  const RenderedSample rendered = render_sample_block(sample);
  write_rendered(report, equilith, rendered);
  return rendered.oxide_total;
}

void write_skipped_block(std::ostream& report, std::string_view code, std::string_view name,
                         std::string_view reason) {
  // A buffer of its own, so the block reaches the file in one write.
  OutputBuffer block;
  append_block_start(block, code, name);
  append(block, reason);
  append(block, "\n");
  write(report, block);
}

}  // namespace dovrel
