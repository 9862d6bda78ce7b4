// The analysis file: a header line of oxide names, then per sample a sample line (mineral
// code, sample name) and an oxide line of numbers; a sample line "*" ends it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formula/oxides.hpp"

namespace dovrel {

inline constexpr std::size_t kMaxFields = 25;  // fields beyond these on a line are ignored

// Splits a line at tabs, blanks and commas; runs of separators count as one, so no field is
// empty. At most kMaxFields fields.
std::vector<std::string_view> split_fields(std::string_view line);

struct ParsedReal {
  double value = 0;
  bool malformed = false;  // the field holds a character other than '-', '.' and digits
};

// A number of the oxide line: an optional leading '-', then the longest run of digits and
// points ("1-2" reads 1); only the digits after the last point are decimals ("1.2.3" is
// 12.3); a lone "-" is 0. The value is computed also when the field is malformed.
ParsedReal getreal(std::string_view field);

// Reads lines ended by LF, CR or CR LF, counting them from 1. A UTF-8 byte-order mark at the
// start of the input is dropped.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // The next line without its end, or nothing at the end of the input.
  std::optional<std::string> next();
  std::size_t line_number() const { return line_number_; }

 private:
  std::istream& in_;
  std::size_t line_number_ = 0;
};

// A malformed number on an oxide line: the run of that file stops.
class MalformedNumber : public std::runtime_error {
 public:
  MalformedNumber(std::string field, std::size_t line);
  const std::string& field() const { return field_; }
  std::size_t line() const { return line_; }

 private:
  std::string field_;
  std::size_t line_;
};

struct SampleRecord {
  std::string code;      // as written, one of the 23 or not
  std::string name;      // the second field, or the code followed by " untitled"
  OxideVector wt{};      // in oxide order through the header's column map; negatives are 0
  std::size_t line = 0;  // line number of the sample line
};

// Walks an analysis file sample by sample. Blank lines are skipped; the end of the input ends
// the samples like the "*" line; a sample line without its oxide line at the end is dropped
// with a warning. An oxide line with fewer than 11 values leaves the rest 0.
class AnalysisReader {
 public:
  // A warning about the line numbered so (counted from 1).
  using Warn = std::function<void(std::size_t line, const std::string& text)>;
  AnalysisReader(std::istream& in, Warn warn);

  // The next sample, or nothing at the end mark or the end of the input.
  // Throws MalformedNumber.
  std::optional<SampleRecord> next();

 private:
  std::optional<std::string> next_nonblank();
  void read_header();

  LineReader lines_;
  Warn warn_;
  bool header_read_ = false;
  bool ended_ = false;
  // Oxide fed by each of the first 11 columns; none for a column whose header names no oxide.
  std::array<std::optional<Oxide>, kOxideCount> column_oxide_{};
};

}  // namespace dovrel
