// Analyses from a spreadsheet (CSV or TSV): a header row, then one row per analysis with a
// mineral column, a name column and oxide columns.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/header.hpp"
#include "input/reader.hpp"
#include "input/table_rows.hpp"

namespace dovrel {

// Header names of the mineral and the name column, ignoring case; where a header has more
// than one name column, the first in this order is taken.
inline constexpr std::string_view kMineralColumnNames[] = {"mineral", "code", "phase", "min"};
inline constexpr std::string_view kNameColumnNames[] = {"sample", "name", "label", "comment",
                                                        "point"};
// The column that groups the rows into assemblages, for P–T.
inline constexpr std::string_view kAssemblageColumnNames[] = {"assemblage", "rock", "group"};

// A file whose name ends in .csv or .tsv (any case) is read as a table.
bool is_table_file(std::string_view file_name);

struct ParsedCell {
  enum Kind { number, empty_or_below_detection, malformed } kind = number;
  double value = 0;
};

// A cell of an oxide column: a number (a decimal comma taken as a point where the delimiter
// allows it), or empty or a below-detection marker ("-", "n.d.", "bdl", "<0.01" ...), read as 0.
ParsedCell parse_cell(std::string_view cell, bool decimal_comma);

// Reads the analyses of a table (input/table_rows.hpp). Rows of empty cells are skipped.
class TableReader : public SampleReader {
 public:
  TableReader(std::istream& in, Warn warn);

  // The next analysis, or nothing at the end of the input. Throws InputError (a malformed
  // cell, a header without a mineral or an oxide column, two columns of one oxide, broken
  // quoting) and NoOxideColumn.
  std::optional<SampleRecord> next() override;

 private:
  using Row = TableRows::Row;

  void read_header(Row header);
  void note_encoding();
  std::optional<SampleRecord> to_sample(const Row& row);

  TableRows rows_;
  Warn warn_;

  bool header_read_ = false;
  std::vector<std::string> header_;
  std::optional<std::size_t> mineral_column_;
  std::optional<std::size_t> name_column_;
  std::optional<std::size_t> assemblage_column_;
  std::vector<std::optional<OxideColumn>> oxide_columns_;
  std::size_t zero_cells_ = 0;  // empty or below detection
  bool encoding_noted_ = false;
};

}  // namespace dovrel
