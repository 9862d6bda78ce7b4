#include "output/end_members.hpp"

#include <algorithm>
#include <cmath>

#include "formula/sites.hpp"
#include "output/fields.hpp"

namespace dovrel {

EndMemberRows end_member_rows(const ModelResult& result, const Uncertainty& u) {
  EndMemberRows rows;
  rows.count = std::min(static_cast<std::size_t>(std::max(result.nend, 0)), kMaxEndMembers);
  for (std::size_t i = 0; i < rows.count; ++i) {
    EndMemberRow& row = rows.rows[i];
    // A model pads a short name to line up the report's columns (scapolite's "me "); the
    // tables and front ends take the name itself.
    row.name = without_blanks(result.end_names[i]);
    row.ideal_activity = u.activity[i];
    row.gamma = result.gamma[i];
    row.propagated_sd = std::sqrt(u.activity_var[i]);
    const double a = row.ideal_activity;
    const double s = row.propagated_sd;
    if (a != 0) {
      const double activity = a * row.gamma;
      const double floor = actsd(activity, result.nsites);
      const double sd = floor > s ? floor : s;
      row.activity = activity;
      row.sd = sd;
      // A coefficient that underflows leaves a·γ at 0 or so near it that the sd is no finite
      // percentage of it: no percentage then, and no numbers in the report ("inf" is none).
      const double rel_sd_pct = activity != 0 ? 100 * sd / activity : HUGE_VAL;
      if (std::isfinite(rel_sd_pct)) row.rel_sd_pct = rel_sd_pct;
      row.reported = std::abs(a) > 1e-8 && a > s && std::abs(activity) <= 1.01 &&
                     row.rel_sd_pct.has_value();
    }
  }
  return rows;
}

}  // namespace dovrel
