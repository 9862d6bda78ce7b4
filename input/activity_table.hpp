// A table of activities: one row per end-member with its activity, for a P–T calculation from
// activities computed elsewhere. Columns end_member and activity, and optionally sd, phase and
// assemblage (any case, any order); the delimiters and quoting of any table.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

struct ActivityRecord {
  std::size_t line = 0;
  std::optional<std::string> assemblage;  // nothing when the table has no such column
  std::string phase;
  std::string end_member;
  double activity = 1;
  double sd = 0;
};

// True when the header names an end_member and an activity column.
bool is_activity_table_header(const std::vector<std::string>& header);

// Every row of the table. Throws InputError naming the line of an empty name, an activity that
// is no number or not above 0, an sd that is no number or negative.
std::vector<ActivityRecord> read_activity_table(std::istream& in);

}  // namespace dovrel
