#include "output/report.hpp"

#include <cmath>
#include <fmt/format.h>
#include <fmt/ostream.h>

#include "formula/sites.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kRule =
    "________________________________________________________________________________";

// The driver's line end before each block, the four empty lines, the rule, an empty line
// and the name line.
void write_block_start(std::ostream& report, std::string_view code, std::string_view name) {
  fmt::print(report, "\n\n\n\n\n{}\n\n{} {}\n", kRule, code, name);
}

}  // namespace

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
  if (!set.title_line.empty()) fmt::print(report, "{}\n", set.title_line);
  fmt::print(report, "Calculations for P = {:3.1f} kbar and T = {:4.0f} degC\n", pressure_kbar,
             std::nearbyint(temperature_c));
}

double write_sample_block(std::ostream& report, std::ostream& equilith,
                          const SampleBlock& sample) {
  const ModelResult& r = sample.result;
  const Uncertainty& u = sample.uncertainty;
  write_block_start(report, sample.code, sample.name);
  fmt::print(report, "  {}\n  {}\n", r.model_text, r.ferric_text);
  if (!r.warning.empty()) fmt::print(report, "  {}\n", r.warning);
  fmt::print(report, "\n{:>5}{:>8}{:>8}{:>8}{:>23}{:>12}{:>6}\n\n", "oxide", "wt %", "cations",
             "sd", "activity", "sd", "%");

  double oxide_total = 0;
  for (double w : sample.wt) oxide_total += w;

  std::string equilith_line;
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    fmt::print(report, "{:>5}{:8.2f}{:8.3f}{:8.3f}", kOxides[i].oxide_text, sample.wt[i],
               r.cats[i], std::sqrt(u.cation_var[i]));
    if (i < static_cast<std::size_t>(r.nend)) {
      const double a = u.activity[i];
      const double s = std::sqrt(u.activity_var[i]);
      const double activity = a * r.gamma[i];
      if (std::abs(a) > 1e-8 && a > s && std::abs(activity) <= 1.01) {
        const double floor = actsd(activity, r.nsites);
        const double sd = floor > s ? floor : s;
        const int activity_decimals = decimals(a) + 1;
        const int sd_decimals = decimals(s) + 1;
        fmt::print(report, "{:>11}{:12.{}f}{:12.{}f}{:6.0f}", r.end_names[i], activity,
                   activity_decimals, sd, sd_decimals, std::nearbyint(100 * sd / activity));
        equilith_line += fmt::format("{:>4}{:12.{}f}{:12.{}f}    ", r.end_names[i], activity,
                                     activity_decimals, sd, sd_decimals);
      } else {
        fmt::print(report, "{:>11}{:>12}{:>12}{:>6}", r.end_names[i], "-", "-", "-");
      }
    }
    report << '\n';
  }
  fmt::print(report, "\n{:>6}{:7.2f}{:8.3f}\n", "totals", oxide_total, r.cation_total);
  fmt::print(equilith, "{}\n", equilith_line);
  return oxide_total;
}

void write_skipped_block(std::ostream& report, std::string_view code, std::string_view name,
                         std::string_view reason) {
  write_block_start(report, code, name);
  fmt::print(report, "{}\n", reason);
}

}  // namespace dovrel
