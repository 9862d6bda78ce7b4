/*
 * Parses comma-separated text, as it is written into a stream buffer, into a pandas DataFrame on a
 * second, low-priority thread. WrittenTable gathers written bytes into chunks of about 64 KiB and
 * queues them to that thread, which feeds each chunk to TableParser. TableParser takes the first
 * row as the header, then sends each cell to a TextColumn, which numbers the distinct texts, or to
 * a ValueColumn, which reads numbers or truth values into one malloc'd store holding room for
 * every value column. take_frame closes the stream first, then reports the first error or builds
 * numpy arrays; float columns are views over that store, which a capsule then owns.
 */
#include "python/frames.hpp"

#include <pybind11/numpy.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace dovrel::python {

namespace {

// Texts a TextColumn looks up by hash; past them (in the sample column, where a text recurs on
// consecutive rows only), a new text is only compared with the one before.
constexpr std::size_t kLookedUpTexts = 4096;

// Bytes a WrittenTable hands over at once, and how many such chunks may wait unparsed before
// the writer waits: enough for the parsing to fall behind while the run keeps both cores busy.
constexpr std::size_t kChunkBytes = 1 << 16;
constexpr std::size_t kWaitingChunks = 256;

// The module is imported again on each call.
py::object numpy() { return py::module_::import("numpy"); }

// A numpy array of the n objects that object(i) gives.
template <typename Object>
py::object object_array(std::size_t n, Object object) {
  py::array cells = numpy().attr("empty")(n, py::arg("dtype") = "object");
  auto** data = static_cast<PyObject**>(cells.mutable_data());
  for (std::size_t i = 0; i < n; ++i) {
    // numpy.empty with the object dtype fills every cell with a reference to None; release hands
    // the new reference to the array, and the one to None is dropped.
    PyObject* const none = data[i];
    data[i] = object(i).release().ptr();
    Py_XDECREF(none);
  }
  return cells;
}

// An optional minus, then one or more digits: "-12" is whole, while "-", "1.0" and "1e3" are not.
bool is_whole(std::string_view cell) {
  if (!cell.empty() && cell.front() == '-') cell.remove_prefix(1);
  return !cell.empty() &&
         std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Bytes that are not valid UTF-8, such as a lone 0xE9, are read as Latin-1 instead. The UTF-8
// error is cleared first so that it is not left pending.
py::str text(std::string_view bytes) {
  const auto size = static_cast<Py_ssize_t>(bytes.size());
  PyObject* decoded = PyUnicode_DecodeUTF8(bytes.data(), size, nullptr);
  if (decoded == nullptr) {
    PyErr_Clear();
    decoded = PyUnicode_DecodeLatin1(bytes.data(), size, nullptr);
  }
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

void TextColumn::add(std::string_view cell) {
  // A text repeating the one on the previous row reuses its id without any hashing.
  if (!ids_.empty() && distinct_[ids_.back()] == cell) {
    ids_.push_back(ids_.back());
    return;
  }
  // Only the first 4096 distinct texts are indexed. A later text that differs from the previous
  // row gets a new id even if it occurred earlier, so distinct_ may then hold the same text twice.
  const bool looked_up = id_of_.size() < kLookedUpTexts;
  if (const auto found = looked_up ? id_of_.find(cell) : id_of_.end(); found != id_of_.end()) {
    ids_.push_back(found->second);
    return;
  }
  const auto id = static_cast<std::uint32_t>(distinct_.size());
  distinct_.emplace_back(cell);
  if (looked_up) id_of_.emplace(distinct_.back(), id);
  ids_.push_back(id);
}

py::object TextColumn::array() const {
  std::vector<py::str> distinct;
  distinct.reserve(distinct_.size());
  // Each distinct text becomes a Python string only once; rows that share an id share the same
  // object.
  for (const std::string& cell : distinct_) distinct.push_back(text(cell));
  return object_array(ids_.size(), [&](std::size_t i) { return distinct[ids_[i]]; });
}

// Gives NaN for an empty cell, the number, or 1 or 0 for a truth value. It gives nullopt for
// anything else, and also for the first kind of value that mixes with the other kind already seen
// in the column.
std::optional<double> ValueColumn::read(std::string_view cell) {
  any_cell_ = true;
  if (cell.empty()) {
    any_empty_ = true;
    return std::numeric_limits<double>::quiet_NaN();
  }
  double value = 0;
  const char* const end = cell.data() + cell.size();
  // The whole cell must parse, so " 1", "1 " and "+1" are rejected, while "nan" and "inf" are
  // accepted.
  if (const auto read = std::from_chars(cell.data(), end, value);
      read.ec == std::errc() && read.ptr == end) {
    if (any_truth_) return std::nullopt;
    any_number_ = true;
    // With "3" and "4" the column stays whole; one "3.5" or "3.0" makes it float for good.
    all_whole_ = all_whole_ && is_whole(cell);
    // Any NaN that is parsed, such as "-nan", is stored as one quiet NaN.
    return std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
  }
  // pandas's truth values.
  const bool is_true = cell == "true" || cell == "True" || cell == "TRUE";
  if (any_number_ || !(is_true || cell == "false" || cell == "False" || cell == "FALSE"))
    return std::nullopt;
  any_truth_ = true;
  return is_true ? 1 : 0;
}

bool ValueColumn::is_float() const {
  // Empty cells need NaN, so "1" then "" gives a float column. Truth columns are never float, and
  // a column with no cells is not either.
  return any_cell_ && !any_truth_ && (any_empty_ || !all_whole_);
}

py::object ValueColumn::array(const double* values, std::size_t rows) const {
  // A column with no cells has no data rows, so it becomes an empty object array.
  if (!any_cell_) return object_array(0, [](std::size_t) { return py::none(); });
  if (any_truth_ && !any_empty_) {
    py::array_t<bool> truths(static_cast<py::ssize_t>(rows));
    std::transform(values, values + rows, truths.mutable_data(), [](double v) { return v != 0; });
    return truths;
  }
  // With empty cells, a column of truths becomes objects: True, False and NaN.
  if (any_truth_) {  // with empty cells: True, False and NaN
    return object_array(rows, [&](std::size_t i) {
      const double v = values[i];
      return std::isnan(v) ? py::object(py::float_(v)) : py::object(py::bool_(v != 0));
    });
  }
  py::array_t<std::int64_t> whole(static_cast<py::ssize_t>(rows));
  // Only whole numbers reach this point, so the truncating cast keeps them as they are.
  std::transform(values, values + rows, whole.mutable_data(),
                 [](double v) { return static_cast<std::int64_t>(v); });
  return whole;
}

TableParser::TableParser(std::vector<std::string> text_columns, std::size_t rows)
    : text_columns_(std::move(text_columns)), room_(rows + 1) {}

// After take_frame values_ is null, and freeing null does nothing.
TableParser::~TableParser() { std::free(values_); }

void TableParser::parse(std::string_view bytes) {
  const char* s = bytes.data();
  const char* const end = s + bytes.size();
  // in_quotes_, after_quote_ and cell_text_ carry over between calls, so a cell or a quote split
  // across chunks is joined. For example, "a""b" yields a"b. A quote within unquoted text opens a
  // quoted part, so ab"c,d" yields abc,d.
  while (s != end) {
    if (in_quotes_) {
      const char* quote = std::find(s, end, '"');
      cell_text_.append(s, quote);
      if (quote == end) break;
      in_quotes_ = false;
      after_quote_ = true;
      s = quote + 1;
      continue;
    }
    if (*s == '"') {  // opens a quoted part, or just after one, a doubled quote within it
      if (after_quote_) cell_text_ += '"';
      in_quotes_ = true;
      after_quote_ = false;
      ++s;
      continue;
    }
    after_quote_ = false;
    const char* stop =
        std::find_if(s, end, [](char c) { return c == ',' || c == '\n' || c == '"'; });
    // Text before the end of the chunk or before a quote waits in cell_text_ until a comma or line
    // break ends the cell.
    if (stop == end || *stop == '"') {
      cell_text_.append(s, stop);
      s = stop;
      continue;
    }
    if (cell_text_.empty()) {
      end_cell(std::string_view(s, static_cast<std::size_t>(stop - s)));  // read in place
    } else {
      cell_text_.append(s, stop);
      end_cell(cell_text_);
    }
    cell_text_.clear();
    if (*stop == '\n') end_row();
    s = stop + 1;
  }
}

void TableParser::end_cell(std::string_view cell) {
  // Until the first line break, cells are header names.
  if (!header_read_) {
    header_.emplace_back(cell);
  } else if (error_) {
    // the first error is the one reported
  } else if (cell_ >= columns_.size()) {
    error_ = "a row with more cells than the header";
  } else if (auto* values = std::get_if<ValueColumn>(&columns_[cell_])) {
    if (const std::optional<double> value = values->read(cell))
      values_of(slot_[cell_])[rows_] = *value;  // within the room while there is no error
    else
      error_ = "column " + header_[cell_] + ": \"" + std::string(cell) +
               "\" is no number or truth value, or the column mixes them";
  } else {
    std::get<TextColumn>(columns_[cell_]).add(cell);
  }
  ++cell_;
}

void TableParser::end_row() {
  if (!header_read_) {
    header_read_ = true;
    std::size_t slots = 0;
    // A header name listed in text_columns_ makes a text column. Value columns take consecutive
    // slots, and text columns take slot 0 without using it. For the header a,b,c with b as text, a
    // takes slot 0 and c takes slot 1.
    for (const std::string& name : header_) {
      const bool is_text =
          std::find(text_columns_.begin(), text_columns_.end(), name) != text_columns_.end();
      if (is_text) {
        columns_.emplace_back(TextColumn());
        std::get<TextColumn>(columns_.back()).reserve(room_);
      } else {
        columns_.emplace_back(ValueColumn());
      }
      slot_.push_back(is_text ? 0 : slots++);
    }
    // The store is laid out column by column: slot k holds rows k*room_ to (k+1)*room_ - 1. The
    // minimum of one slot keeps the size from being zero.
    values_ = static_cast<double*>(
        std::malloc(std::max<std::size_t>(slots, 1) * room_ * sizeof(double)));
    if (values_ == nullptr) throw std::bad_alloc();  // before any value is kept
    cell_ = 0;
    return;
  }
  if (!error_ && cell_ != columns_.size()) error_ = "a row with fewer cells than the header";
  if (!error_ && ++rows_ == room_) error_ = "more rows than there is room for";
  cell_ = 0;
}

py::object TableParser::take_frame(py::handle index) {
  // An open quote, or text or cells after the last line break, make the table unfinished.
  if (!error_ && (!header_read_ || in_quotes_ || cell_ != 0 || !cell_text_.empty()))
    error_ = "no header, or a last row without its line break";
  if (error_) throw std::logic_error("a table as written: " + *error_);
  // The float64 columns are views of the values where they are, the store owned by the frame
  // from here; pandas keeps each column as given, copying none.
  const py::capsule owner(values_, [](void* values) { std::free(values); });
  const double* const store = values_;
  values_ = nullptr;
  py::dict columns;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    py::object array;
    if (const auto* text = std::get_if<TextColumn>(&columns_[i])) {
      array = text->array();
    } else if (const auto& values = std::get<ValueColumn>(columns_[i]); values.is_float()) {
      array = py::array_t<double>(static_cast<py::ssize_t>(rows_), store + slot_[i] * room_,
                                  owner);
    } else {
      array = values.array(store + slot_[i] * room_, rows_);
    }
    // A later column with the same header name replaces an earlier one in the dict.
    columns[text(header_[i])] = array;
  }
  columns_.clear();
  return py::module_::import("pandas").attr("DataFrame")(columns, py::arg("index") = index,
                                                          py::arg("copy") = false);
}

WrittenTable::WrittenTable(std::vector<std::string> text_columns, std::size_t rows)
    : parser_(std::move(text_columns), rows), thread_([this] { parse_chunks(); }) {
  pending_.reserve(2 * kChunkBytes);
}

WrittenTable::~WrittenTable() { close(); }

std::streamsize WrittenTable::xsputn(const char* s, std::streamsize n) {
  const std::string_view bytes(s, static_cast<std::size_t>(n));
  // Rows end at line breaks outside quotes; a doubled quote within quotes toggles twice. Most
  // rows hold no quote.
  if (!in_quotes_ && bytes.find('"') == std::string_view::npos) {
    // lines_ counts the rows ended so far, that is line breaks outside quotes.
    lines_ += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  } else {
    for (const char c : bytes) {
      if (c == '"') in_quotes_ = !in_quotes_;
      if (c == '\n' && !in_quotes_) ++lines_;
    }
  }
  pending_ += bytes;
  // Every write is accepted whole; hand_over may block the writer.
  if (pending_.size() >= kChunkBytes) hand_over();
  return n;
}

WrittenTable::int_type WrittenTable::overflow(int_type c) {
  // EOF is never written; not_eof reports success either way.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
  }
  return traits_type::not_eof(c);
}

void WrittenTable::hand_over() {
  std::unique_lock lock(mutex_);
  // The writer waits while 256 chunks, about 16 MiB, are still unparsed.
  changed_.wait(lock, [&] { return chunks_.size() < kWaitingChunks; });
  chunks_.push_back(std::move(pending_));
  changed_.notify_all();
  // A buffer used before: fresh memory for every chunk would cost a page fault per page.
  if (spare_.empty()) {
    pending_ = std::string();
    pending_.reserve(2 * kChunkBytes);
  } else {
    pending_ = std::move(spare_.back());
    spare_.pop_back();
  }
}

void WrittenTable::parse_chunks() {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);  // this thread only, on Linux
  std::string chunk;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // A parsed buffer goes back to the writer for reuse, unless its capacity is too small to be
      // worth keeping.
      if (chunk.capacity() >= kChunkBytes) {
        chunk.clear();
        spare_.push_back(std::move(chunk));
      }
      changed_.wait(lock, [&] { return !chunks_.empty() || closed_; });
      // Returns only once the stream is closed and every queued chunk has been taken.
      if (chunks_.empty()) return;
      chunk = std::move(chunks_.front());
      chunks_.pop_front();
      // Wakes a writer waiting for room in the queue; the parsing itself runs outside the lock.
      changed_.notify_all();
    }
    // Out of memory: the rest is taken and dropped, the failure given to take_frame.
    if (!failure_) {
      try {
        parser_.parse(chunk);
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
  }
}

void WrittenTable::close() {
  // Returns early once the thread has been joined, so the destructor after take_frame does nothing
  // more.
  if (!thread_.joinable()) return;
  // Queues the last, shorter chunk.
  if (!pending_.empty()) hand_over();
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

py::object WrittenTable::take_frame(py::handle index) {
  {
    // Joining may wait on a long parse that needs no GIL, so other Python threads keep running
    // meanwhile.
    py::gil_scoped_release release;  // while the last chunks are parsed
    close();
  }
  // failure_ is read only after the join, so the parsing thread no longer writes to it.
  if (failure_) std::rethrow_exception(failure_);
  return parser_.take_frame(index);
}

py::object float_array(const std::vector<double>& values) {
  // Without a base object, pybind11 copies the values into the new array.
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::object int_array(const std::vector<std::int64_t>& values) {
  return py::array_t<std::int64_t>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::object str_array(const std::vector<std::string>& values) {
  // Each string is decoded as text does, with Latin-1 as the fallback.
  return object_array(values.size(), [&](std::size_t i) { return text(values[i]); });
}

}  // namespace dovrel::python
