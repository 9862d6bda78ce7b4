// The rows of a spreadsheet table exported as text, read with libcsv (RFC 4180: quoted fields
// with delimiters, doubled quotes and line breaks). The delimiter is taken from the header
// line: tab, semicolon or comma, whichever it holds most of outside quotes. A UTF-8 byte-order
// mark is dropped; lines end at LF, CR or CR LF; blank lines between rows are skipped.
#pragma once

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/reader.hpp"

struct csv_parser;

namespace dovrel {

class TableRows {
 public:
  struct Row {
    std::size_t line = 0;  // where the row starts
    std::vector<std::string> cells;
  };

  explicit TableRows(std::istream& in);
  ~TableRows();
  TableRows(const TableRows&) = delete;
  TableRows& operator=(const TableRows&) = delete;

  // The next row, or nothing at the end. Throws InputError on broken quoting.
  std::optional<Row> next();
  // Numbers may have a decimal comma: the delimiter is not the comma.
  bool decimal_comma() const { return decimal_comma_; }
  // Some line was not valid UTF-8 and was read as Windows-1252.
  bool read_as_windows1252() const { return windows1252_; }

 private:
  bool fill_rows();
  void feed(std::string_view text);
  static void on_cell(void* text, std::size_t size, void* reader);
  static void on_row_end(int terminator, void* reader);

  LineReader lines_;
  std::unique_ptr<csv_parser> parser_;
  bool delimiter_chosen_ = false;
  bool decimal_comma_ = false;
  bool finished_ = false;
  bool in_row_ = false;
  bool windows1252_ = false;
  Row row_;
  std::deque<Row> rows_;
};

std::string_view trim(std::string_view s);
std::string lower(std::string_view s);
// A name is written on one line of the report and in one cell of a table: trimmed, with line
// breaks and tabs as blanks.
std::string one_line(std::string_view text);
// A cell quoted as RFC 4180 writes it, whatever it holds.
std::string csv_quoted(std::string_view text);

// The first column whose header, trimmed and ignoring case, is one of `names`, trying the
// names in order.
std::optional<std::size_t> find_column(const std::vector<std::string>& header,
                                       std::span<const std::string_view> names);

}  // namespace dovrel
