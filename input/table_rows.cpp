/*
 * Splits table text into rows of cells. fill_rows takes lines from a LineReader, converts any line
 * that is not UTF-8 from Windows-1252, and feeds it with a newline to a libcsv parser. The
 * parser's callbacks collect cells into row_ and queue finished rows in rows_, which next hands
 * out in order. The delimiter is fixed once, from the first non-blank line.
 */
#include "input/table_rows.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <csv.h>
#include <fmt/format.h>

#include "input/input_error.hpp"
#include "input/text_input.hpp"

namespace dovrel {

namespace {

// Delimiters in the order that wins a tie in the header line.
constexpr std::array<char, 3> kDelimiters{'\t', ';', ','};

// A quote toggles the state, so a doubled quote inside a quoted cell changes nothing. For
// "Mineral;SiO2;MgO,FeO" the counts are tab 0, semicolon 2, comma 1, giving ';'.
char header_delimiter(std::string_view line) {
  std::array<std::size_t, kDelimiters.size()> counts{};
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t i = 0; i < kDelimiters.size(); ++i)
      if (c == kDelimiters[i]) ++counts[i];
  }
  const auto most = std::max_element(counts.begin(), counts.end());  // the first of equals
  return *most == 0 ? ',' : kDelimiters[static_cast<std::size_t>(most - counts.begin())];
}

// Only the blank is trimmed around unquoted cells: a tab may be the delimiter.
int is_blank(unsigned char c) { return c == ' '; }

}  // namespace

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string one_line(std::string_view text) {
  std::string s(trim(text));
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

std::string csv_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The names form the outer loop, so their order decides, not the columns': for the header
// "Comment", "Sample" and kNameColumnNames, "sample" wins and column 1 is returned.
std::optional<std::size_t> find_column(const std::vector<std::string>& header,
                                       std::span<const std::string_view> names) {
  for (const std::string_view name : names)
    for (std::size_t i = 0; i < header.size(); ++i)
      if (lower(trim(header[i])) == name) return i;
  return std::nullopt;
}

TableRows::TableRows(std::istream& in) : lines_(in), parser_(std::make_unique<csv_parser>()) {
  // In strict mode libcsv reports malformed quoting as an error, which feed and fill_rows turn
  // into InputError.
  if (csv_init(parser_.get(), CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
  csv_set_space_func(parser_.get(), is_blank);
}

// Defined here, where csv_parser is a complete type, so the unique_ptr can delete it after
// csv_free.
TableRows::~TableRows() { csv_free(parser_.get()); }

std::optional<TableRows::Row> TableRows::next() {
  if (!fill_rows()) return std::nullopt;
  Row row = std::move(rows_.front());
  rows_.pop_front();
  return row;
}

void TableRows::on_cell(void* text, std::size_t size, void* reader) {
  auto& self = *static_cast<TableRows*>(reader);
  self.row_.cells.emplace_back(text != nullptr ? static_cast<const char*>(text) : "", size);
}

void TableRows::on_row_end(int, void* reader) {
  auto& self = *static_cast<TableRows*>(reader);
  self.rows_.push_back(std::move(self.row_));
  self.row_ = {};
  self.in_row_ = false;
}

void TableRows::feed(std::string_view text) {
  if (csv_parse(parser_.get(), text.data(), text.size(), on_cell, on_row_end, this) !=
      text.size())
    throw InputError(lines_.line_number(),
                     fmt::format("broken quoting in the table: {}",
                                 csv_strerror(csv_error(parser_.get()))));
}

// Feeds lines to the parser until a row is complete or the input ends; false at the end.
bool TableRows::fill_rows() {
  while (rows_.empty() && !finished_) {
    auto line = lines_.next();
    if (!line) {
      finished_ = true;
      // Saved before csv_fini, because its row-end callback resets row_ and with it the line.
      const std::size_t start = row_.line;
      if (csv_fini(parser_.get(), on_cell, on_row_end, this) != 0)
        throw InputError(start, "a quoted cell that starts on this line is never closed");
      break;
    }
    if (!in_row_) {
      // Blank lines are skipped only between rows; inside a quoted cell that spans lines, they are
      // fed and kept in the cell.
      if (trim(*line).empty()) continue;
      row_.line = lines_.line_number();
      in_row_ = true;
    }
    if (!delimiter_chosen_) {
      const char delimiter = header_delimiter(*line);
      csv_set_delim(parser_.get(), static_cast<unsigned char>(delimiter));
      decimal_comma_ = delimiter != ',';
      delimiter_chosen_ = true;
    }
    if (lines_.last_line_utf8()) {
      feed(*line);
    } else {
      windows1252_ = true;
      feed(windows1252_to_utf8(*line));
    }
    // LineReader strips each line end, so this newline ends the row or, inside quotes, becomes the
    // cell's line break, whatever line end the file used.
    feed("\n");
  }
  return !rows_.empty();
}

}  // namespace dovrel
