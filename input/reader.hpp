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
#include "input/header.hpp"

namespace dovrel {

inline constexpr std::size_t kMaxFields = 25;  // fields beyond these on a line are ignored

// Splits a line at tabs, blanks and commas; runs of separators count as one, so no field is
// empty. At most kMaxFields fields.
std::vector<std::string_view> split_fields(std::string_view line);
// The number of fields of a line split so, however many.
std::size_t count_fields(std::string_view line);

struct ParsedNumber {
  double value = 0;        // 0 when malformed
  bool malformed = false;
};

// A number of the oxide line: an optional leading '-', then digits with at most one point
// ("12.5", ".5", "5.", "-0.2"). A lone "-" is 0 (as are "." and "-."). Any other character, a
// second point ("1.2.3") or a '-' after the start ("1-2") makes the field malformed. The value
// is that of the digits as one integer, divided by 10 once per digit after the point.
ParsedNumber parse_oxide_number(std::string_view field);

// Reads lines ended by LF, CR or CR LF, counting them from 1. A UTF-8 byte-order mark at the
// start of the input is dropped.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // The next line without its end, or nothing at the end of the input. The text stays valid
  // until the next call: one buffer serves every line.
  std::optional<std::string_view> next();
  std::size_t line_number() const { return line_number_; }
  // The last line was valid UTF-8.
  bool last_line_utf8() const { return last_utf8_; }
  // Some line so far was not valid UTF-8 (most likely Windows-1252 text).
  bool saw_non_utf8() const { return non_utf8_; }

 private:
  std::istream& in_;
  std::string line_;
  std::size_t line_number_ = 0;
  bool last_utf8_ = true;
  bool non_utf8_ = false;
};

// The note of a file whose text is not UTF-8.
inline constexpr std::string_view kWindows1252Note =
    "the file is not UTF-8: its text is read as Windows-1252";

// A malformed number on an oxide line: the run of that file stops.
class MalformedNumber : public std::runtime_error {
 public:
  // column: the field's column and its header name, "column 2, MgO".
  MalformedNumber(std::string field, std::size_t line, std::string column);
  const std::string& field() const { return field_; }
  std::size_t line() const { return line_; }
  const std::string& column() const { return column_; }

 private:
  std::string field_;
  std::size_t line_;
  std::string column_;
};

struct SampleRecord {
  std::string code;      // as written, one of the 23 or not
  std::string name;      // the second field, or the code followed by " untitled"
  OxideVector wt{};      // in oxide order through the header's column map; negatives are 0
  std::size_t line = 0;  // line number of the sample line
  // The value of a table's assemblage column; nothing when the file has none.
  std::optional<std::string> assemblage;
};

// What a run reads its samples from, whatever the format of the file.
class SampleReader {
 public:
  // A warning about the line numbered so (counted from 1; 0 for the whole file).
  using Warn = std::function<void(std::size_t line, const std::string& text)>;
  virtual ~SampleReader() = default;
  // The next sample, or nothing at the end. Throws InputError (input/input_error.hpp) and
  // MalformedNumber.
  virtual std::optional<SampleRecord> next() = 0;
};

// Walks an analysis file sample by sample. Blank lines are skipped; the end of the input ends
// the samples like the "*" line; a sample line without its oxide line at the end is dropped
// with a warning. An oxide line with fewer than 11 values leaves the rest 0.
// The header's oxide names follow input/header.hpp; a header that names no oxide, or two
// columns of one oxide, stop the run (InputError).
class AnalysisReader : public SampleReader {
 public:
  AnalysisReader(std::istream& in, Warn warn);

  // The next sample, or nothing at the end mark or the end of the input.
  std::optional<SampleRecord> next() override;

 private:
  std::optional<std::string_view> next_nonblank();
  void read_header();

  LineReader lines_;
  Warn warn_;
  bool header_read_ = false;
  bool ended_ = false;
  bool encoding_noted_ = false;
  // Describes column i (from 0) of the oxide lines for a message.
  std::string describe_column(std::size_t i) const;

  // Oxide fed by each of the first 11 columns; none for a column whose header names no oxide.
  std::array<std::optional<OxideColumn>, kOxideCount> column_oxide_{};
  std::vector<std::string> header_names_;
};

}  // namespace dovrel
