#include "input/reader.hpp"

#include <algorithm>

namespace dovrel {

namespace {

constexpr std::size_t kMaxName = 80;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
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

ParsedReal getreal(std::string_view field) {
  ParsedReal result;
  result.malformed = std::any_of(field.begin(), field.end(), [](char c) {
    return c != '-' && c != '.' && (c < '0' || c > '9');
  });
  std::size_t pos = 0;
  const bool negative = !field.empty() && field[0] == '-';
  if (negative) pos = 1;
  double value = 0;
  int decimals = 0;
  bool after_point = false;
  for (; pos < field.size(); ++pos) {
    const char c = field[pos];
    if (c == '.') {
      after_point = true;
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (after_point) ++decimals;
    } else {
      break;
    }
  }
  for (int i = 0; i < decimals; ++i) value /= 10;
  result.value = negative ? -value : value;
  return result;
}

std::optional<std::string> LineReader::next() {
  std::string line;
  std::istream::int_type c = in_.get();
  if (c == std::istream::traits_type::eof()) return std::nullopt;
  while (c != std::istream::traits_type::eof() && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    c = in_.get();
  }
  if (c == '\r' && in_.peek() == '\n') in_.get();
  // A byte-order mark that an editor put before the header is no part of its first field.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (line_number_ == 0 && line.starts_with(kByteOrderMark))
    line.erase(0, kByteOrderMark.size());
  ++line_number_;
  return line;
}

MalformedNumber::MalformedNumber(std::string field, std::size_t line)
    : std::runtime_error("error exit from readreals : real number expected, got " + field),
      field_(std::move(field)),
      line_(line) {}

AnalysisReader::AnalysisReader(std::istream& in, Warn warn)
    : lines_(in), warn_(std::move(warn)) {}

std::optional<std::string> AnalysisReader::next_nonblank() {
  while (auto line = lines_.next())
    if (!split_fields(*line).empty()) return line;
  return std::nullopt;
}

void AnalysisReader::read_header() {
  header_read_ = true;
  const auto header = next_nonblank();
  if (!header) return;
  const auto fields = split_fields(*header);
  for (std::size_t i = 0; i < kOxideCount && i < fields.size(); ++i)
    column_oxide_[i] = find_oxide(fields[i]);
}

std::optional<SampleRecord> AnalysisReader::next() {
  if (!header_read_) read_header();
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
  std::optional<std::string> malformed;
  std::array<double, kMaxFields> values{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ParsedReal parsed = getreal(fields[i]);
    values[i] = parsed.value;
    if (parsed.malformed) malformed = std::string(fields[i]);
  }
  if (malformed) throw MalformedNumber(*malformed, lines_.line_number());
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    if (!column_oxide_[i]) continue;
    // Negative values count as 0 (this also clears a negative zero such as "-0").
    sample.wt[*column_oxide_[i]] = values[i] > 0 ? values[i] : 0.0;
  }
  return sample;
}

}  // namespace dovrel
