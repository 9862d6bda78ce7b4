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
#include <exception>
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

// The type pandas gives a column of numbers or truth values, from the cells met: bool where
// every cell is true or false, int64 where every cell is a whole number, float64 where some
// cell is empty or not whole, and object where there is no cell at all.
class ValueColumn {
 public:
  // The value of a cell: a number, a truth value as 1 or 0, an empty cell as NaN. Nothing
  // where the cell is none of these, or a truth value among numbers or the other way round.
  std::optional<double> read(std::string_view cell);
  bool is_float() const;
  // The numpy array of a column that is not float64, of its values. Needs the GIL.
  py::object array(const double* values, std::size_t rows) const;

 private:
  bool any_cell_ = false;
  bool any_empty_ = false;
  bool any_truth_ = false;
  bool any_number_ = false;
  bool all_whole_ = true;
};

// The text of a table (RFC 4180, lines ended by LF) read into its columns: the named ones as
// text, the others as values. The values are kept column after column in one block of memory
// with room for as many rows each, and the float64 columns of the frame are views of it: no
// copy of them is made, no fresh memory touched.
class TableParser {
 public:
  // rows: as many as the table may have, header aside (untouched room costs no memory); a
  // row more is an error.
  TableParser(std::vector<std::string> text_columns, std::size_t rows);
  ~TableParser();
  TableParser(const TableParser&) = delete;
  TableParser& operator=(const TableParser&) = delete;

  // The next bytes of the table, cut anywhere.
  void parse(std::string_view bytes);
  // The DataFrame with the given index (None: 0, 1, ...), once: the columns go into it, each
  // a block of its own (pandas joins blocks where an operation needs it). Needs the GIL.
  // Throws std::logic_error where the text is no table, or holds what no column can.
  py::object take_frame(py::handle index);

 private:
  void end_cell(std::string_view cell);
  void end_row();
  double* values_of(std::size_t slot) { return values_ + slot * room_; }

  std::vector<std::string> text_columns_;
  std::vector<std::string> header_;
  bool header_read_ = false;
  std::vector<std::variant<TextColumn, ValueColumn>> columns_;
  std::vector<std::size_t> slot_;  // of each value column in values_
  std::size_t room_;          // rows, and one more for the row being read
  double* values_ = nullptr;  // malloc'd; the frame's once taken
  std::string cell_text_;     // of a cell cut by the end of the bytes or holding quotes
  bool in_quotes_ = false;
  bool after_quote_ = false;  // a quoted part has just closed: a quote next is a doubled one
  std::size_t cell_ = 0;      // of the row being read
  std::size_t rows_ = 0;
  std::optional<std::string> error_;  // the first thing that did not fit
};

// A table as a CSV writer writes it into this buffer, parsed on a thread of its own while the
// writer goes on: the run's writing thread, which every sample passes through, does nothing
// more than count the rows. The parsing thread gives way to the run's threads (it runs at the
// lowest priority), catching up where they leave a core idle and at the end.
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
  std::exception_ptr failure_;  // of the parsing thread, for take_frame
  std::thread thread_;
};

// A numpy array of the values, of dtype float64 or int64.
py::object float_array(const std::vector<double>& values);
py::object int_array(const std::vector<std::int64_t>& values);
// A numpy array of str.
py::object str_array(const std::vector<std::string>& values);

}  // namespace dovrel::python
