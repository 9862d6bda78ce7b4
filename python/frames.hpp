// The module's pandas DataFrames, built column by column from numpy arrays: the tables the
// CSV writers write, read as they are written, and the columns of read_analyses. A table is
// typed as pandas types the file the program writes, so that the frame and pandas.read_csv of
// that file are equal.
#pragma once

#include <pybind11/pybind11.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dovrel::python {

namespace py = pybind11;

// Text from the core as a Python str: UTF-8, or Latin-1 where it is not valid UTF-8 (names
// in analysis files written on older systems).
py::str text(std::string_view bytes);

// A column of text, each text that recurs kept once: the activities table repeats a sample's
// name on each of its rows, and every column but the sample's holds a few texts only.
class TextColumn {
 public:
  void reserve(std::size_t rows) { ids_.reserve(rows); }
  void add(std::string_view cell);
  // A numpy array of str; needs the GIL.
  py::object array() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::vector<std::uint32_t> ids_;
  std::deque<std::string> distinct_;  // by id; a deque, so that the keys below stay valid
  // The ids of the first texts, which in all but the sample column are all there are; once
  // it is full, a new text is only compared with the one before.
  std::unordered_map<std::string_view, std::uint32_t, Hash, std::equal_to<>> id_of_;
};

// A column of numbers or truth values, typed as pandas types it: bool where every cell is true
// or false, int64 where every cell is a whole number, float64 where some cell is empty (NaN)
// or not whole, and object where it has no rows at all.
class ValueColumn {
 public:
  void reserve(std::size_t rows) { values_.reserve(rows); }
  // False where the cell is no number, truth value or empty cell.
  bool add(std::string_view cell);
  bool is_float() const;
  // The values of a float64 column, into `out`; frees the column.
  void move_to(double* out);
  // A numpy array of any other column. Needs the GIL.
  py::object array() const;

 private:
  std::vector<double> values_;  // truth values as 1 and 0
  bool any_empty_ = false;
  bool any_truth_ = false;
  bool any_number_ = false;
  bool all_whole_ = true;
};

// The text of a table (RFC 4180, lines ended by LF) read into its columns: the named ones as
// text, the others as values.
class TableParser {
 public:
  // rows: how many rows to make room for at once (untouched room costs no memory).
  explicit TableParser(std::vector<std::string> text_columns, std::size_t rows = 0);
  // The next bytes of the table, cut anywhere.
  void parse(std::string_view bytes);
  // The DataFrame with the given index (None: 0, 1, ...), once: the columns are freed as they
  // go into it. Needs the GIL. Throws std::logic_error where the text is no table, or holds
  // what no column can.
  py::object take_frame(py::handle index);

 private:
  void end_cell(std::string_view cell);
  void end_row();

  std::vector<std::string> text_columns_;
  std::size_t room_;
  std::vector<std::string> header_;
  bool header_read_ = false;
  std::vector<std::variant<TextColumn, ValueColumn>> columns_;
  std::string cell_text_;     // of a cell cut by the end of the bytes or holding quotes
  bool in_quotes_ = false;
  bool after_quote_ = false;  // a quoted part has just closed: a quote next is a doubled one
  std::size_t cell_ = 0;      // of the row being read
  std::size_t rows_ = 0;
  std::optional<std::string> error_;  // the first thing that did not fit
};

// A table as a CSV writer writes it into this buffer, parsed on a thread of its own while the
// writer goes on: the run's writing thread, which every sample passes through, does nothing
// more than count the rows.
class WrittenTable : public std::streambuf {
 public:
  WrittenTable(std::vector<std::string> text_columns, std::size_t rows);
  ~WrittenTable() override;
  WrittenTable(const WrittenTable&) = delete;
  WrittenTable& operator=(const WrittenTable&) = delete;

  // The rows written so far, the header not counted.
  std::size_t rows() const { return lines_ > 0 ? lines_ - 1 : 0; }
  // As TableParser::take_frame, once the whole table is parsed.
  py::object take_frame(py::handle index);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void hand_over();  // the bytes written since, to the parsing thread
  void close();      // and waits for the thread to end
  void parse_chunks();

  TableParser parser_;  // the parsing thread's until it ends
  std::string pending_;
  bool in_quotes_ = false;
  std::size_t lines_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> chunks_;  // handed over, not yet parsed
  std::vector<std::string> spare_;  // parsed, kept for their memory
  bool closed_ = false;
  std::thread thread_;
};

// A numpy array of the values, of dtype float64 or int64.
py::object float_array(const std::vector<double>& values);
py::object int_array(const std::vector<std::int64_t>& values);
// A numpy array of str.
py::object str_array(const std::vector<std::string>& values);

}  // namespace dovrel::python
