// Excel workbooks (.xlsx): the cells of one worksheet as the text of a table, so that a
// workbook is read by the same header and row rules as a CSV file. Shared strings, inline
// strings, numbers (as the workbook writes them), booleans and the cached value of a formula
// cell are read; an empty cell is empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// A file whose name ends in .xlsx (any case).
bool is_workbook_file(std::string_view file_name);

// The worksheet named `sheet`, or the first, as comma-separated text with one line per row of
// the sheet (line n is row n; line breaks within a cell become blanks). Throws NotText
// (input/text_input.hpp) for a file that is no readable workbook (a broken zip, an encrypted
// or old .xls workbook, no worksheet) and InputError for a sheet that is not there.
std::string worksheet_as_table(std::string_view workbook, const std::optional<std::string>& sheet);

}  // namespace dovrel
