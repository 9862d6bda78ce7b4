/*
 * Turns the rows of a spreadsheet table into samples. The first row that TableRows yields is the
 * header. It fixes which columns feed which oxide and which are the mineral, name and assemblage
 * columns, and it warns once about columns that are none of these. Each later row becomes a
 * SampleRecord whose oxide cells go through parse_cell and plain_number. Empty and below-detection
 * cells are counted and reported once, when the rows run out.
 */
#include "input/table_reader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "input/input_error.hpp"
#include "input/parse_double.hpp"
#include "input/table_rows.hpp"

namespace dovrel {

namespace {

constexpr std::array<std::string_view, 2> kTableExtensions{".csv", ".tsv"};

// Cells that mean "nothing measured" or "below the detection limit"; "<" followed by a number
// is one too.
constexpr std::array<std::string_view, 6> kBelowDetection{"-",   "n.d.",   "nd",
                                                          "bdl", "b.d.l.", "<dl"};

// Analyses are written with a few digits: those of up to 15 significant digits are read with
// the classic grammar, so that both formats give the same double for the same text ("1.23" is
// 123 divided by 10 twice). Longer ones are full binary values written out (a program's
// shortest round-trip form), and exponent forms ("1.5E-2"): those the C++ library reads
// exactly.
constexpr std::size_t kClassicDigits = 15;

// Counts digits from the first nonzero one on, so leading zeros do not count, even after the
// point: "0.0123" has 3 and "1.500" has 4.
std::size_t significant_digits(std::string_view s) {
  std::size_t digits = 0;
  for (const char c : s)
    if (c >= '0' && c <= '9' && (digits > 0 || c != '0')) ++digits;
  return digits;
}

// Gives nothing when any character is left unread or the value is not finite. With decimal_comma,
// "1,5" becomes "1.5"; without it the comma stays, so "1,5" is rejected.
std::optional<double> plain_number(std::string_view text, bool decimal_comma) {
  std::string s(trim(text));
  if (decimal_comma) std::replace(s.begin(), s.end(), ',', '.');
  if (s.starts_with('+')) s.erase(0, 1);
  const bool has_digit =
      std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A text without digits, such as "-" or ".", skips the classic grammar, which would take it as
  // 0, and is rejected by parse_double. An exponent form is malformed to the classic grammar and
  // falls through to parse_double.
  if (has_digit && significant_digits(s) <= kClassicDigits) {
    const ParsedNumber classic = parse_oxide_number(s);
    if (!classic.malformed) return classic.value;
  }
  const char* first = s.data();
  const char* last = first + s.size();
  double value = 0;
  const auto [end, error] = parse_double(first, last, value);
  if (first == last || error != std::errc() || end != last || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Columns a microprobe or a spreadsheet adds to every export, ignored without a word.
constexpr std::string_view kLabColumns[] = {
    "total", "sum", "comment", "comments", "no", "no.", "nr", "nr.", "number", "#", "point",
    "pt", "spot", "date", "time", "line", "x", "y", "z", "distance", "dist", "stage x",
    "stage y", "stage z", "beam", "current", "kv", "id", "analysis", "grain", "operator"};

// The most ignored columns a warning names.
constexpr std::size_t kIgnoredNamed = 10;

// 4990 as "4,990".
std::string with_thousands(std::size_t n) {
  std::string digits = std::to_string(n);
  // Inserts a comma before every third digit from the right: 1234567 gets one at 4 ("1234,567"),
  // then one at 1 ("1,234,567"). Numbers of up to three digits are left alone.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// "Total", "Distance (um)", "No.": the name without a unit in parentheses, in any case.
bool is_lab_column(std::string_view name) {
  const std::size_t unit = name.find('(');
  const std::string bare = lower(trim(name.substr(0, unit)));
  return std::find(std::begin(kLabColumns), std::end(kLabColumns), bare) != std::end(kLabColumns);
}

}  // namespace

bool is_table_file(std::string_view file_name) {
  const std::string name = lower(file_name);
  return std::any_of(kTableExtensions.begin(), kTableExtensions.end(),
                     [&](std::string_view extension) { return name.ends_with(extension); });
}

// The cell is lowercased first, so markers match in any case ("N.D.", "BDL"). "<0.01" counts as
// below detection, while a lone "<" leaves no number after it and is malformed.
ParsedCell parse_cell(std::string_view cell, bool decimal_comma) {
  const std::string text = lower(trim(cell));
  if (text.empty() ||
      std::find(kBelowDetection.begin(), kBelowDetection.end(), text) != kBelowDetection.end() ||
      (text.starts_with('<') && plain_number(text.substr(1), decimal_comma)))
    return {ParsedCell::empty_or_below_detection, 0};
  if (const auto value = plain_number(text, decimal_comma)) return {ParsedCell::number, *value};
  return {ParsedCell::malformed, 0};
}

TableReader::TableReader(std::istream& in, Warn warn) : rows_(in), warn_(std::move(warn)) {}


// header.cells is moved out, but header.line stays readable for the messages below.
void TableReader::read_header(Row header) {
  header_read_ = true;
  header_ = std::move(header.cells);
  for (std::string& name : header_) name = std::string(trim(name));
  const std::vector<std::string_view> names(header_.begin(), header_.end());
  // The loop below indexes this result by header column, so it is expected to hold one entry per
  // header name.
  oxide_columns_ = find_oxide_columns(names);
  if (std::none_of(oxide_columns_.begin(), oxide_columns_.end(),
                   [](const auto& column) { return column.has_value(); }))
    throw NoOxideColumn(header.line);
  if (const auto conflict = oxide_column_conflict(names, oxide_columns_))
    throw InputError(header.line, *conflict);
  // This column is required, so to_sample can dereference mineral_column_ without a check; the
  // name and assemblage columns may be missing.
  mineral_column_ = find_column(header_, kMineralColumnNames);
  if (!mineral_column_)
    throw InputError(header.line,
                     "no mineral column (\"mineral\", \"code\", \"phase\" or \"min\") in the header");
  name_column_ = find_column(header_, kNameColumnNames);
  assemblage_column_ = find_column(header_, kAssemblageColumnNames);

  std::vector<std::string> ignored;
  for (std::size_t i = 0; i < header_.size(); ++i) {
    // Comparing an index with an empty optional gives false, so a missing name or assemblage
    // column excludes nothing.
    if (oxide_columns_[i] || i == mineral_column_ || i == name_column_ ||
        i == assemblage_column_ || is_lab_column(header_[i]))
      continue;
    ignored.push_back(header_[i].empty() ? fmt::format("column {} (no name)", i + 1)
                                         : fmt::format("\"{}\"", header_[i]));
  }
  if (!ignored.empty()) {
    std::string named = fmt::format(
        "{}", fmt::join(ignored.begin(),
                        ignored.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(ignored.size(), kIgnoredNamed)),
                        ", "));
    if (ignored.size() > kIgnoredNamed)
      named += " and " + with_thousands(ignored.size() - kIgnoredNamed) + " more";
    warn_(header.line, "columns ignored: " + named);
  }
}

// Cells after the last non-blank one are not counted as values, so trailing delimiters raise no
// warning, and a row of blank cells gives no sample.
std::optional<SampleRecord> TableReader::to_sample(const Row& row) {
  const auto filled = std::find_if(row.cells.rbegin(), row.cells.rend(),
                                   [](const std::string& c) { return !trim(c).empty(); });
  const std::size_t values = static_cast<std::size_t>(row.cells.rend() - filled);
  if (values == 0) return std::nullopt;
  if (values > header_.size())
    warn_(row.line, too_many_values(values, header_.size()));
  // A row shorter than the header reads its missing cells as empty; parse_cell takes those as 0
  // and they are counted among the zero cells.
  const auto cell = [&](std::size_t column) -> std::string_view {
    return column < row.cells.size() ? std::string_view(row.cells[column]) : std::string_view();
  };

  SampleRecord sample;
  sample.line = row.line;
  sample.code = one_line(cell(*mineral_column_));
  sample.name = name_column_ ? one_line(cell(*name_column_)) : std::string();
  if (sample.name.empty()) sample.name = sample.code + " untitled";
  if (assemblage_column_) sample.assemblage = one_line(cell(*assemblage_column_));
  for (std::size_t i = 0; i < oxide_columns_.size(); ++i) {
    if (!oxide_columns_[i]) continue;
    const ParsedCell parsed = parse_cell(cell(i), rows_.decimal_comma());
    if (parsed.kind == ParsedCell::malformed)
      throw InputError(row.line, fmt::format("column \"{}\": \"{}\" is not a number", header_[i],
                                             cell(i)));
    if (parsed.kind == ParsedCell::empty_or_below_detection) ++zero_cells_;
    // Negative values count as 0, as in the classic format.
    const double wt = parsed.value * oxide_columns_[i]->factor;
    sample.wt[oxide_columns_[i]->oxide] = wt > 0 ? wt : 0.0;
  }
  return sample;
}

// TableRows sets its Windows-1252 flag while reading lines, so the flag is checked before each
// data row; encoding_noted_ limits the warning to one per file.
void TableReader::note_encoding() {
  if (encoding_noted_ || !rows_.read_as_windows1252()) return;
  encoding_noted_ = true;
  warn_(0, std::string(kWindows1252Note));
}

// The first row read is the header wherever it lies; later rows that hold no value are skipped by
// the loop rather than ending it.
std::optional<SampleRecord> TableReader::next() {
  while (auto next_row = rows_.next()) {
    Row row = std::move(*next_row);
    if (!header_read_) {
      read_header(std::move(row));
      continue;
    }
    note_encoding();
    if (auto sample = to_sample(row)) return sample;
  }
  if (zero_cells_ > 0) {
    warn_(0, fmt::format("{} empty or below-detection oxide cell{} read as 0", zero_cells_,
                         zero_cells_ == 1 ? "" : "s"));
    // Reset so that a call after the end does not report the cells again.
    zero_cells_ = 0;
  }
  return std::nullopt;
}

}  // namespace dovrel
