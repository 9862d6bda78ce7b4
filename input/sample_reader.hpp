// The reader of an analysis file, chosen by its name: an Excel workbook for .xlsx, a
// spreadsheet table for .csv and .tsv, the classic format for everything else. What the file
// really holds is checked first: a workbook, PDF or other binary given as text is refused by
// name, and UTF-16 text (Excel's "Unicode text") is decoded and read as a table.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "input/reader.hpp"

namespace dovrel {

// `sheet`: the worksheet of a workbook to read (the first without one). Throws NotText
// (input/text_input.hpp) and, for a workbook, InputError.
std::unique_ptr<SampleReader> make_sample_reader(std::istream& in,
                                                 const std::filesystem::path& file,
                                                 SampleReader::Warn warn,
                                                 const std::optional<std::string>& sheet = {});

// The text of a table file as the table readers take it: a workbook's worksheet as
// comma-separated text, anything else its bytes (UTF-16 decoded). Throws as
// make_sample_reader does.
std::string table_text(std::istream& in, const std::filesystem::path& file,
                       const std::optional<std::string>& sheet = {});

}  // namespace dovrel
