/*
 * Reads the classic analysis format: a header of oxide names, then pairs of nonblank lines. The
 * first line of each pair gives a sample code and an optional name, the second its oxide values.
 * LineReader pulls lines straight from the stream buffer, ending them at LF, CR or CRLF and
 * tracking whether each is valid UTF-8. AnalysisReader reads the header on its first next() call
 * and keeps the column-to-oxide map for every later sample. Reading stops at the end of the file
 * or at a line whose first field is "*".
 */
#include "input/reader.hpp"

#include "input/text_input.hpp"

#include <algorithm>
#include <span>

#include "input/input_error.hpp"

namespace dovrel {

namespace {

constexpr std::size_t kMaxName = 80;

// A comma separates fields, so a decimal comma splits one number in two; too_many_values warns of
// that.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool has_fields(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return !is_separator(c); });
}

}  // namespace

// Runs of separators count as one, so no field is ever empty: "a,,b" gives "a" and "b". At most
// kMaxFields fields are returned, and the rest of the line is dropped.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  fields.reserve(kMaxFields);
  std::size_t pos = 0;
  while (fields.size() < kMaxFields) {
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    if (pos == line.size()) break;
    const std::size_t start = pos;
    while (pos < line.size() && !is_separator(line[pos])) ++pos;
    fields.push_back(line.substr(start, pos - start));
  }
  return fields;
}

// Counts every field without the kMaxFields cap, for the warning when split_fields stopped at the
// cap.
std::size_t count_fields(std::string_view line) {
  std::size_t count = 0;
  bool in_field = false;
  for (const char c : line) {
    const bool separator = is_separator(c);
    if (!separator && !in_field) ++count;
    in_field = !separator;
  }
  return count;
}

// Accepts only an optional leading '-', digits and one '.', so an exponent, a '+' or a second '.'
// marks the field malformed. Digits accumulate as a whole number that is then divided by 10 once
// per decimal: "-12.50" gives 1250, then 12.5, then -12.5. The fields "-" and "." give 0 and are
// not flagged.
ParsedNumber parse_oxide_number(std::string_view field) {
  const bool negative = field.starts_with('-');
  if (negative) field.remove_prefix(1);
  double value = 0;
  int decimals = 0;
  bool after_point = false;
  for (const char c : field) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (after_point) ++decimals;
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else {
      return {0, true};
    }
  }
  for (int i = 0; i < decimals; ++i) value /= 10;
  return {negative ? -value : value, false};
}

std::optional<std::string_view> LineReader::next() {
  // Straight from the stream's buffer: a large file is read a character at a time.
  using Traits = std::istream::traits_type;
  std::streambuf& buffer = *in_.rdbuf();
  // Nothing is returned only when the stream is already at its end, so a last line without a line
  // break is still read.
  Traits::int_type c = buffer.sbumpc();
  if (c == Traits::eof()) return std::nullopt;
  line_.clear();
  while (c != Traits::eof() && c != '\n' && c != '\r') {
    line_.push_back(Traits::to_char_type(c));
    c = buffer.sbumpc();
  }
  // CR followed by LF is one break, and a lone CR also ends a line.
  if (c == '\r' && buffer.sgetc() == '\n') buffer.sbumpc();
  // The view points into line_ and stays valid only until the next call.
  std::string_view line = line_;
  // A byte-order mark that an editor put before the header is no part of its first field.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Only the very first line is checked for the mark.
  if (line_number_ == 0 && line.starts_with(kByteOrderMark))
    line.remove_prefix(kByteOrderMark.size());
  ++line_number_;
  last_utf8_ = is_valid_utf8(line);
  // non_utf8_ latches once any line fails, while last_utf8_ describes only the latest line.
  non_utf8_ = non_utf8_ || !last_utf8_;
  return line;
}

// Files and users rely on the words "error exit from readreals": keep them.
MalformedNumber::MalformedNumber(std::string field, std::size_t line, std::string column)
    : std::runtime_error("error exit from readreals : real number expected, got " + field),
      field_(std::move(field)),
      line_(line),
      column_(std::move(column)) {}

AnalysisReader::AnalysisReader(std::istream& in, Warn warn)
    : lines_(in), warn_(std::move(warn)) {}

std::optional<std::string_view> AnalysisReader::next_nonblank() {
  // A line of nothing but spaces, tabs or commas counts as blank and is skipped.
  while (auto line = lines_.next())
    if (has_fields(*line)) return line;
  return std::nullopt;
}

void AnalysisReader::read_header() {
  header_read_ = true;
  const auto header = next_nonblank();
  // A file with no nonblank line gives no header and no error here.
  if (!header) return;
  const auto fields = split_fields(*header);
  // Only the first kOxideCount names can map to oxides; all names are still kept in header_names_
  // for column descriptions and the field-count warning.
  const std::span<const std::string_view> counted(fields.data(),
                                                  std::min(fields.size(), kOxideCount));
  const auto columns = find_oxide_columns(counted);
  if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.has_value(); }))
    throw NoOxideColumn(lines_.line_number());
  if (const auto conflict = oxide_column_conflict(counted, columns))
    throw InputError(lines_.line_number(), *conflict);
  std::copy(columns.begin(), columns.end(), column_oxide_.begin());
  header_names_.assign(fields.begin(), fields.end());
}

std::string AnalysisReader::describe_column(std::size_t i) const {
  // Columns are numbered from 1 in messages, so index 0 is "column 1".
  const std::string column = "column " + std::to_string(i + 1);
  if (i >= header_names_.size()) return column + ", past the header";
  if (i < kOxideCount && column_oxide_[i]) return column + ", " + header_names_[i];
  return column + ", " + header_names_[i] + ": no oxide";
}

std::optional<SampleRecord> AnalysisReader::next() {
  if (!header_read_) read_header();
  if (lines_.saw_non_utf8() && !encoding_noted_) {
    // The classic outputs keep the file's bytes; the CSV tables and Python take them as
    // Windows-1252.
    encoding_noted_ = true;
    warn_(0, std::string(kWindows1252Note));
  }
  // Once ended, later calls return nothing without reading further.
  if (ended_) return std::nullopt;
  const auto sample_line = next_nonblank();
  const auto sample_fields = sample_line ? split_fields(*sample_line)
                                         : std::vector<std::string_view>{};
  if (sample_fields.empty() || sample_fields[0] == "*") {
    ended_ = true;
    return std::nullopt;
  }
  SampleRecord sample;
  sample.line = lines_.line_number();
  sample.code = std::string(sample_fields[0]);
  // Without a second field the name is the code plus " untitled", and any name is cut to kMaxName
  // (80) characters.
  sample.name = sample_fields.size() >= 2 ? std::string(sample_fields[1])
                                          : sample.code + " untitled";
  if (sample.name.size() > kMaxName) sample.name.resize(kMaxName);

  const auto oxide_line = next_nonblank();
  if (!oxide_line) {
    ended_ = true;
    warn_(sample.line, "sample " + sample.name +
                           " has no oxide line before the end of the file; it is dropped");
    return std::nullopt;
  }
  const auto fields = split_fields(*oxide_line);
  std::optional<std::size_t> malformed;  // the last malformed field, as the message names it
  // Sized by kMaxFields, which split_fields never exceeds, so every field index fits.
  std::array<double, kMaxFields> values{};
  // Every field is parsed before throwing, so the message names the last malformed field and not
  // the first.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ParsedNumber parsed = parse_oxide_number(fields[i]);
    values[i] = parsed.value;
    if (parsed.malformed) malformed = i;
  }
  if (malformed)
    throw MalformedNumber(std::string(fields[*malformed]), lines_.line_number(),
                          describe_column(*malformed));
  // When the line was cut at kMaxFields, count_fields gives its true field count for the warning.
  if (fields.size() > header_names_.size())
    warn_(lines_.line_number(), too_many_values(fields.size() < kMaxFields
                                                    ? fields.size()
                                                    : count_fields(*oxide_line),
                                                header_names_.size()));
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    if (!column_oxide_[i]) continue;
    // Negative values count as 0 (this also clears a negative zero such as "-0").
    const double wt = values[i] * column_oxide_[i]->factor;
    sample.wt[column_oxide_[i]->oxide] = wt > 0 ? wt : 0.0;
  }
  return sample;
}

}  // namespace dovrel
