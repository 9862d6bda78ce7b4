// The tables of a run as one Excel workbook (BASE.xlsx), with libxlsxwriter: a sheet per
// table, numbers as numbers, true and false as booleans, the header row frozen and columns
// as wide as their text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dovrel {

struct WorkbookSheet {
  std::string name;       // at most 31 characters, as Excel allows
  std::string csv_table;  // the table as the CSV writers write it
};

// Throws RunError (run/files.hpp) when the workbook cannot be written.
void write_workbook(const std::filesystem::path& file, const std::vector<WorkbookSheet>& sheets);

}  // namespace dovrel
