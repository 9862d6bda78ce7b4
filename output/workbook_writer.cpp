/*
 * Builds an xlsx workbook with one sheet per CSV table, read back row by row. The first row is
 * written bold as heads and frozen in view; later cells become numbers where the whole cell parses
 * as a finite number, booleans for "true" and "false", and text otherwise, while empty cells are
 * left blank. Column widths follow the longest cell plus 2, held between 6 and 60. Failing to
 * create the workbook, or an error on closing it, throws a RunError naming the file.
 */
#include "output/workbook_writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "input/parse_double.hpp"
#include "input/table_rows.hpp"
#include "run/files.hpp"

namespace dovrel {

namespace {

constexpr double kMaxColumnWidth = 60;  // characters; longer text wraps out of view
constexpr double kMinColumnWidth = 6;

// A number written by the CSV writers (their shortest round-trip form), read back exactly.
std::optional<double> number_in(const std::string& cell) {
  // An empty cell is not a number and is left blank by the caller.
  if (cell.empty()) return std::nullopt;
  double value = 0;
  const char* last = cell.data() + cell.size();
  const auto [end, error] = parse_double(cell.data(), last, value);
  // The whole cell must parse: "12 kbar" stays text, and so does a value that is not finite.
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

void check(lxw_error error, const std::filesystem::path& file) {
  if (error != LXW_NO_ERROR)
    throw RunError("cannot write " + file.string() + ": " + lxw_strerror(error));
}

}  // namespace

void write_workbook(const std::filesystem::path& file, const std::vector<WorkbookSheet>& sheets) {
  lxw_workbook* workbook = workbook_new(file.c_str());
  if (workbook == nullptr) throw RunError("cannot write " + file.string());
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  for (const WorkbookSheet& sheet : sheets) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    std::istringstream text(sheet.csv_table);
    TableRows rows(text);
    std::vector<double> widths;
    lxw_row_t r = 0;
    while (auto row = rows.next()) {
      for (std::size_t c = 0; c < row->cells.size(); ++c) {
        const std::string& cell = row->cells[c];
        const auto column = static_cast<lxw_col_t>(c);
        // A column first seen in a later row starts at the minimum width.
        if (widths.size() <= c) widths.resize(c + 1, kMinColumnWidth);
        if (r == 0) {
          worksheet_write_string(worksheet, r, column, cell.c_str(), bold);
        } else if (const auto value = number_in(cell)) {
          worksheet_write_number(worksheet, r, column, *value, nullptr);
        } else if (cell == "true" || cell == "false") {
          worksheet_write_boolean(worksheet, r, column, cell == "true", nullptr);
        } else if (!cell.empty()) {
          worksheet_write_string(worksheet, r, column, cell.c_str(), nullptr);
        }
        // The width grows to the cell's length plus 2 but never shrinks and never passes 60; a
        // 10-character cell gives 12.
        widths[c] = std::clamp(static_cast<double>(cell.size()) + 2, widths[c], kMaxColumnWidth);
      }
      ++r;
    }
    // Keeps the head row in view when scrolling.
    worksheet_freeze_panes(worksheet, 1, 0);
    for (std::size_t c = 0; c < widths.size(); ++c)
      worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           widths[c], nullptr);
  }
  // Closing writes the file; a failure there is turned into a RunError by check.
  check(workbook_close(workbook), file);
}

}  // namespace dovrel
