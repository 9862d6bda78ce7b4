// The oxide and column names and the end-member rows the module takes from the core.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.hpp"
#include "formula/oxides.hpp"
#include "formula/sites.hpp"

namespace dovrel::python {

// An oxide column: the oxide it feeds and the factor that turns its values into that oxide.
struct OxideColumn {
  Oxide oxide;
  double factor = 1;
};

// Spaces are trimmed from both ends before the lookup, so a header written as "  SiO2 " is looked
// up as "SiO2". The factor keeps its default of 1 for every column found here.
inline std::optional<OxideColumn> oxide_column(std::string_view header) {
  while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  if (const auto oxide = find_oxide(header)) return OxideColumn{*oxide};
  return std::nullopt;
}

enum class TextColumn { mineral, sample };

// Only these four exact names count. Nothing is trimmed and case matters, so "Mineral" or "
// sample" gives nothing.
inline std::optional<TextColumn> text_column(std::string_view header) {
  if (header == "mineral" || header == "code") return TextColumn::mineral;
  if (header == "sample" || header == "name") return TextColumn::sample;
  return std::nullopt;
}

struct EndMemberRow {
  std::string name;
  std::optional<double> activity;  // a*gamma; none where the model gives no activity
  std::optional<double> sd;
  std::optional<double> rel_sd_pct;
  double ideal_activity = 0;
  double gamma = 1;
  bool reported = false;
};

// Builds one row per end-member, in the model's order, out of the evaluation's ideal activities,
// their variances and the model's gamma. Trailing spaces are cut from each end-member name.
inline std::vector<EndMemberRow> endmember_rows(const SampleEvaluation& evaluation) {
  const ModelResult& r = evaluation.result;
  const Uncertainty& u = evaluation.uncertainty;
  std::vector<EndMemberRow> rows;
  for (int i = 0; i < r.nend; ++i) {
    std::string_view name = r.end_names[i];
    while (name.ends_with(' ')) name.remove_suffix(1);
    // Every row starts with the ideal activity and gamma filled in and no activity or sd, so an
    // end-member with a zero ideal activity keeps the empty fields and reported false.
    EndMemberRow row{std::string(name), {}, {}, {}, u.activity[i], r.gamma[i], false};
    const double a = u.activity[i];
    const double s = std::sqrt(u.activity_var[i]);
    if (a != 0) {
      const double activity = a * r.gamma[i];
      const double floor = actsd(activity, r.nsites);
      row.activity = activity;
      // The sd is the larger of the floor from actsd and the propagated sd.
      row.sd = floor > s ? floor : s;
      row.rel_sd_pct = 100 * *row.sd / activity;
      // Worked case: a = 0.3, s = 0.05 and gamma = 1.2 give an activity of 0.36, which is at most
      // 1.01, so the row is reported. With a = 0.04 and s = 0.05 it is not, because a must exceed
      // s.
      row.reported = std::abs(a) > 1e-8 && a > s && std::abs(activity) <= 1.01;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace detail {
// Only leading spaces are cut, unlike the two-sided trim of oxide_column.
inline std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}
}  // namespace detail

// The column order is eight fixed columns, then the oxide names and total_wt, then the cation
// names, the cation names with "_sd", cation_total and warning.
inline std::vector<std::string> formula_columns() {
  std::vector<std::string> names{"sample", "mineral", "program", "model_set",
                                 "P_kbar", "T_C",     "status",  "oxygens"};
  for (const OxideInfo& o : kOxides) names.push_back(detail::trimmed(o.oxide_text));
  names.push_back("total_wt");
  for (const OxideInfo& o : kOxides) names.push_back(detail::trimmed(o.cation_text));
  for (const OxideInfo& o : kOxides) names.push_back(detail::trimmed(o.cation_text) + "_sd");
  names.push_back("cation_total");
  names.push_back("warning");
  return names;
}

inline std::vector<std::string> activities_columns() {
  return {"sample",   "mineral", "program",    "model_set",      "P_kbar", "T_C",     "endmember",
          "activity", "sd",      "rel_sd_pct", "ideal_activity", "gamma",  "reported"};
}

}  // namespace dovrel::python
