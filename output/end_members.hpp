// The end-members of an evaluated sample as every writer shows them: the one place that
// decides which activities are fit to report and which standard deviation goes with them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "models/model.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

struct EndMemberRow {
  std::string_view name;  // without the blanks a model pads it with
  double ideal_activity = 0;  // a
  double gamma = 1;
  double propagated_sd = 0;   // s, the sd of a from the uncertainty step
  // a·γ, the larger of s and the floor actsd(a·γ), and that sd in percent of a·γ; none where
  // the model gives the end-member no activity (a = 0), and no percent where it is not finite.
  std::optional<double> activity;
  std::optional<double> sd;
  std::optional<double> rel_sd_pct;
  // The report prints numbers for it: a above 1e-8 and above s, a·γ at most 1.01, and a
  // finite percent.
  bool reported = false;
};

// The end-members of a sample in model order, without allocating.
struct EndMemberRows {
  std::array<EndMemberRow, kMaxEndMembers> rows{};
  std::size_t count = 0;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const EndMemberRow& operator[](std::size_t i) const { return rows[i]; }
  const EndMemberRow* begin() const { return rows.data(); }
  const EndMemberRow* end() const { return rows.data() + count; }
};

EndMemberRows end_member_rows(const ModelResult& result, const Uncertainty& u);

}  // namespace dovrel
