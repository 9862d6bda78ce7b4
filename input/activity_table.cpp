/*
 * Reads a delimited table of end-member activities into records. The header row is matched through
 * find_column against several accepted spellings per column. It must hold end_member and activity
 * columns; sd, phase and assemblage are optional. Each later row becomes one ActivityRecord
 * carrying its source line. A wholly blank row is skipped. Any other row lacking a name, a number
 * above 0 for its activity, or a non-negative sd raises InputError.
 */
#include "input/activity_table.hpp"

#include <fmt/format.h>

#include "input/input_error.hpp"
#include "input/table_reader.hpp"
#include "input/table_rows.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kEndMemberColumn[] = {"end_member", "end-member", "endmember"};
constexpr std::string_view kActivityColumn[] = {"activity", "a"};
constexpr std::string_view kSdColumn[] = {"sd", "sigma", "sd_activity"};
constexpr std::string_view kPhaseColumn[] = {"phase", "sample", "mineral"};

}  // namespace

bool is_activity_table_header(const std::vector<std::string>& header) {
  return find_column(header, kEndMemberColumn) && find_column(header, kActivityColumn);
}

std::vector<ActivityRecord> read_activity_table(std::istream& in) {
  TableRows rows(in);
  const auto header_row = rows.next();
  if (!header_row || !is_activity_table_header(header_row->cells))
    throw InputError(header_row ? header_row->line : 0,
                     "no end_member and activity columns in the header");
  const std::vector<std::string>& header = header_row->cells;
  // These two lookups always find a column, since is_activity_table_header has just required both.
  const std::size_t name_column = *find_column(header, kEndMemberColumn);
  const std::size_t activity_column = *find_column(header, kActivityColumn);
  const auto sd_column = find_column(header, kSdColumn);
  const auto phase_column = find_column(header, kPhaseColumn);
  const auto assemblage_column = find_column(header, kAssemblageColumnNames);

  std::vector<ActivityRecord> records;
  while (auto row = rows.next()) {
    // A row shorter than the header reads as empty cells in its missing columns instead of
    // indexing past its end.
    const auto cell = [&](std::size_t column) -> std::string_view {
      return column < row->cells.size() ? std::string_view(row->cells[column])
                                        : std::string_view();
    };
    ActivityRecord record;
    record.line = row->line;
    record.end_member = one_line(cell(name_column));
    // A nameless row is skipped only when every cell trims to empty: ",,," is passed over, but
    // ",0.5" throws "no end-member name".
    if (record.end_member.empty()) {
      bool all_empty = true;
      for (const std::string& c : row->cells) all_empty = all_empty && trim(c).empty();
      if (all_empty) continue;
      throw InputError(row->line, "no end-member name");
    }
    if (phase_column) record.phase = one_line(cell(*phase_column));
    if (assemblage_column) record.assemblage = one_line(cell(*assemblage_column));
    const ParsedCell activity = parse_cell(cell(activity_column), rows.decimal_comma());
    // Written as !(value > 0) so that NaN is refused too; an empty activity cell is not of number
    // kind and throws as well.
    if (activity.kind != ParsedCell::number || !(activity.value > 0))
      throw InputError(row->line, fmt::format("the activity of {} must be a number above 0, "
                                              "got \"{}\"",
                                              record.end_member, cell(activity_column)));
    record.activity = activity.value;
    if (sd_column) {
      const ParsedCell sd = parse_cell(cell(*sd_column), rows.decimal_comma());
      // Only a malformed cell or a negative value is refused, so an empty sd cell passes here and
      // its parsed value is stored.
      if (sd.kind == ParsedCell::malformed || sd.value < 0)
        throw InputError(row->line, fmt::format("the sd of {} must be a number of at least 0, "
                                                "got \"{}\"",
                                                record.end_member, cell(*sd_column)));
      record.sd = sd.value;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace dovrel
