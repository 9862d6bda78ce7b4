// The Python module dovrel: the programs' evaluation of mineral analyses and their average
// P–T, from Python and pandas, with the programs' numbers. Oxide values and DataFrames go
// through the spreadsheet reader (its header names, cell markers and rules), the tables come
// from the CSV writers (read back as they are written, python/frames.hpp), so nothing here
// has rules of its own. Nothing prints: the order-equation solver's lines and the warnings
// are returned with the results. The GIL is released while the models run.
#include <pybind11/pybind11.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "input/header.hpp"
#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "input/sample_reader.hpp"
#include "input/table_reader.hpp"
#include "input/table_rows.hpp"
#include "output/end_members.hpp"
#include "output/pt_outputs.hpp"
#include "python/frames.hpp"
#include "run/files.hpp"
#include "run/pt_run.hpp"
#include "run/run.hpp"
#include "run/vector_registers.hpp"
#include "thermo/dataset.hpp"
#include "thermo/properties.hpp"

namespace py = pybind11;

namespace dovrel::python {

namespace {

// Keeps the order-equation solver's lines for the caller; never waits.
class RecordingConsole : public Console {
 public:
  // Each solver line is copied into lines in arrival order. pause does nothing, so a run driven
  // from Python never blocks waiting for input.
  void line(std::string_view text) override { lines.emplace_back(text); }
  void pause() override {}
  std::vector<std::string> lines;
};

std::string oxide_name(std::size_t i) { return std::string(bare_name(kOxides[i].oxide_text)); }
std::string cation_name(std::size_t i) { return std::string(bare_name(kOxides[i].cation_text)); }

// The i check keeps the separator off the first name. Three oxides would give "A, B, C".
std::string oxide_names() {
  std::string names;
  for (std::size_t i = 0; i < kOxideCount; ++i) names += (i ? ", " : "") + oxide_name(i);
  return names;
}

// Each line goes through text() into a new Python list, in the same order.
py::list texts(const std::vector<std::string>& lines) {
  py::list list;
  for (const std::string& line : lines) list.append(text(line));
  return list;
}

// Raises ValueError with a message from the core.
[[noreturn]] void raise_value_error(std::string_view message) {
  // The error is set on the interpreter first. error_already_set then lets pybind11 pass that
  // ValueError through unchanged instead of translating a C++ exception.
  PyErr_SetObject(PyExc_ValueError, text(message).ptr());
  throw py::error_already_set();
}

std::string type_name(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// ---- arguments ----

// An int or a float, numpy's included (numbers.Real).
bool is_real_number(py::handle value) {
  // The cheap float and int checks come first, and numbers.Real is imported only for other types
  // such as numpy scalars. A bool passes PyLong_Check, so callers that refuse True test for bool
  // themselves.
  return PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr()) ||
         py::isinstance(value, py::module_::import("numbers").attr("Real"));
}

// The float of a real number; nothing (and no Python error set) where it is too large for one.
std::optional<double> as_double(py::handle number) {
  // PyFloat_AsDouble returns -1 both for a real -1 and on failure, so the error indicator is what
  // tells them apart. Only OverflowError is cleared and turned into nothing; any other error is
  // rethrown to Python.
  const double value = PyFloat_AsDouble(number.ptr());
  if (value == -1 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
    PyErr_Clear();
    return std::nullopt;
  }
  return value;
}

// A number argument such as P: refused with a short TypeError where it is no number (True
// counts as none), rather than with the list of signatures pybind11 would print.
double number_argument(const char* name, py::handle value) {
  // bool is refused explicitly, because it is an int subclass and would otherwise be read as 0 or
  // 1.
  if (PyBool_Check(value.ptr()) || !is_real_number(value))
    throw py::type_error(fmt::format("{} must be a number, got {}", name, type_name(value)));
  const std::optional<double> number = as_double(value);
  if (!number) throw py::value_error(fmt::format("{} is too large for a float", name));
  return *number;
}

// None means the argument was not given. Anything else must pass the same checks as a required
// number.
std::optional<double> optional_number_argument(const char* name, py::handle value) {
  if (value.is_none()) return std::nullopt;
  return number_argument(name, value);
}

// Only str and objects with __fspath__ are accepted, so bytes and plain numbers get a TypeError
// naming the argument.
std::filesystem::path path_argument(const char* name, const py::object& value) {
  if (!py::isinstance<py::str>(value) && !py::hasattr(value, "__fspath__"))
    throw py::type_error(
        fmt::format("{} must be a str or an os.PathLike, got {}", name, type_name(value)));
  return value.cast<std::filesystem::path>();
}

// Conditions as the programs check them; the message where they cannot be computed with.
std::optional<std::string> conditions_error_at(double pressure_kbar, double temperature_c) {
  RunSettings settings;
  settings.pressure_kbar = pressure_kbar;
  settings.temperature_c = temperature_c;
  return conditions_error(settings);
}

// The model set and the conditions of one call, checked as the programs check them.
struct Setup {
  const ModelSet* set;
  int model_set;
  RunSettings settings;
};

// model_set must be an index type, which covers int and numpy integers but not bool.
// PyNumber_Index returns a new reference, hence the steal, and a null result means a Python error
// is already set.
Setup setup(py::handle pressure_kbar, py::handle temperature_c, py::handle model_set) {
  if (PyBool_Check(model_set.ptr()) || !PyIndex_Check(model_set.ptr()))
    throw py::type_error("model_set must be an int, got " + type_name(model_set));
  const auto whole = py::reinterpret_steal<py::int_>(PyNumber_Index(model_set.ptr()));
  if (!whole) throw py::error_already_set();
  // Comparing as Python ints avoids converting first, so a huge value such as 10**30 cannot
  // overflow. It simply becomes 0 and gets the ValueError showing its repr.
  const int number = whole.equal(py::int_(62)) ? 62 : whole.equal(py::int_(2)) ? 2 : 0;
  if (number == 0)
    throw py::value_error("model_set must be 62 or 2, got " +
                          py::repr(whole).cast<std::string>());
  RunSettings settings;
  // Checks run in order: model_set, then P, then T, then the conditions together, so the first bad
  // argument in that order is the one reported.
  settings.pressure_kbar = number_argument("P", pressure_kbar);
  settings.temperature_c = number_argument("T", temperature_c);
  if (const auto error = conditions_error(settings)) raise_value_error(*error);
  // Setup keeps a pointer to the model set the core returns by reference, not a copy of it.
  return {number == 62 ? &set62_models() : &set2_models(), number, settings};
}

// Raises the failure to read a file: FileNotFoundError where it is not there (as Python's
// open() raises it, with the path as given), else ValueError with the programs' message.
[[noreturn]] void raise_file_error(const py::object& given, const std::filesystem::path& path,
                                   std::string_view message) {
  // The status query uses an error_code so it cannot throw. Only a missing file becomes
  // FileNotFoundError; any other failure, such as a file that exists but cannot be read, ends in
  // the ValueError below.
  std::error_code ignored;
  if (std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found) {
    // PyOS_FSPath returns a new reference, hence the steal. The exception's filename is the
    // caller's argument in its fspath form, not the converted std::filesystem::path.
    const auto name = py::reinterpret_steal<py::object>(PyOS_FSPath(given.ptr()));
    if (!name) throw py::error_already_set();
    // Passing the tuple (errno, strerror, filename) makes OSError fill its errno, strerror and
    // filename attributes, as a failing open() does.
    PyErr_SetObject(PyExc_FileNotFoundError,
                    py::make_tuple(ENOENT, std::strerror(ENOENT), name).ptr());
    throw py::error_already_set();
  }
  raise_value_error(message);
}

// ---- Python values to the spreadsheet reader ----

// A cell that cannot be written for the reader: the message, naming its column.
struct CellError {
  std::string message;
};

// A quote inside is doubled and line breaks become spaces, so a cell never ends its row early. For
// example, a"b becomes "a""b".
std::string quoted_cell(std::string_view s) {
  std::string q = "\"";
  for (const char c : s) {
    if (c == '"') q += '"';
    q += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return q + '"';
}

// A number in the shortest form that reads back to it; NaN is an empty cell.
void append_number(std::string& out, double value) {
  // A NaN appends nothing, so it becomes an empty cell, which the reader treats as a missing
  // value.
  if (std::isnan(value)) return;
  char digits[32];
  // to_chars without a format gives the shortest text that reads back to the same double. 32 bytes
  // holds the longest such text.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string number_cell(double value) {
  std::string cell;
  append_number(cell, value);
  return cell;
}

// None and NaN are empty cells; numbers in their shortest exact form; anything else as its
// text (a marker such as "n.d." or a malformed cell for the reader to judge). Throws
// CellError for an int too large for a float.
std::string cell_text(py::handle value, std::string_view column) {
  // The order of checks matters. str is tested before numbers so numeric-looking text stays quoted
  // text, and anything else falls back to its str(), quoted, for the reader to judge.
  if (value.is_none()) return "";
  if (PyUnicode_Check(value.ptr())) return quoted_cell(value.cast<std::string>());
  if (is_real_number(value)) {
    // An int too large for a double is the only number refused here. The CellError names the
    // column so callers can add the row.
    if (const std::optional<double> number = as_double(value)) return number_cell(*number);
    throw CellError{fmt::format("column \"{}\": {} is too large for a float",
                                column, type_name(value))};
  }
  return quoted_cell(py::str(value).cast<std::string>());
}

// A table written as the spreadsheet reader reads tables: every header name quoted, so that
// the delimiter is the comma whatever the names hold, and one line per row. A table without
// columns has a header of one empty name, which the reader refuses as it refuses a header
// without oxides.
class TableText {
 public:
  // Header names are always quoted, so a name holding a comma, tab or semicolon cannot change how
  // the reader splits the header.
  explicit TableText(const std::vector<std::string>& header) {
    for (std::size_t i = 0; i < header.size(); ++i)
      text_ += (i ? "," : "") + quoted_cell(header[i]);
    // With no columns, one empty quoted name is written so the header line is not blank.
    if (header.empty()) text_ += quoted_cell("");
    text_ += '\n';
  }

  // The cell is appended as given, so callers pass text already made by quoted_cell or
  // number_cell.
  void add_cell(std::string_view cell) {
    next_cell();
    text_ += cell;
  }

  // Numbers are written bare and NaN as nothing, matching number_cell without building a temporary
  // string.
  void add_number(double value) {
    next_cell();
    append_number(text_, value);
  }

  // Ending a row also resets the separator state, so the next cell starts without a comma.
  void end_row() {
    text_ += '\n';
    row_start_ = true;
  }

  // Moves the text out, so call it once, after the last row.
  std::string take() { return std::move(text_); }

 private:
  // A comma goes before every cell except the first of a row.
  void next_cell() {
    if (!row_start_) text_ += ',';
    row_start_ = false;
  }

  std::string text_;
  bool row_start_ = true;
};

struct ReadTable {
  std::vector<SampleRecord> records;  // each with the line of its row
  std::vector<RunWarning> warnings;
  std::optional<InputError> error;
};

// Runs without the GIL.
ReadTable read_table(const std::string& table_text) {
  // The reader's InputError is stored rather than thrown, because this runs without the GIL. The
  // caller raises it once the GIL is held again. Warnings get an empty file name and the reader's
  // line.
  ReadTable table;
  std::istringstream in(table_text);
  try {
    // The reader is constructed inside the try too, so an error raised while reading the header is
    // kept the same way.
    TableReader reader(in, [&](std::size_t line, const std::string& message) {
      table.warnings.push_back({{}, line, message});
    });
    while (auto record = reader.next()) table.records.push_back(std::move(*record));
  } catch (const InputError& error) {
    table.error = error;
  }
  return table;
}

// ---- evaluation ----

// One analysis as the programs evaluate it: what their formula and activities tables hold.
struct Evaluation {
  std::string mineral;  // the classic code
  std::string program;
  int model_set = 0;
  double pressure_kbar = 0;
  double temperature_c = 0;
  std::string status;       // "ok", or why the sample was skipped
  std::string skip_reason;  // empty when evaluated
  std::string model_text, ferric_text, warning;
  std::optional<double> oxygens;
  OxideVector oxides{};  // after the ferric estimate
  double total_wt = 0;
  std::optional<OxideVector> cations;
  std::optional<OxideVector> cation_sd;
  std::optional<double> cation_total;
  std::vector<EndMemberRow> end_members;
  std::vector<std::string> console_lines;
};

// Turns the call's checked settings into run conditions and evaluates the record with the chosen
// model set, passing the console through for the solver's lines.
EvaluatedSample evaluate_record(const Setup& setup, SampleRecord record, Console& console) {
  return evaluate_record(*setup.set, run_conditions(setup.settings), std::move(record), console);
}

// The mineral as the tables show it: the classic code, or the code as written.
std::string_view table_mineral(const EvaluatedSample& sample) {
  // A recognised mineral shows its classic code, whatever alias was written. An unrecognised one
  // shows the code from the row unchanged.
  return sample.mineral ? kMineralCodes[*sample.mineral] : std::string_view(sample.record.code);
}

// The fields describing the call and the oxides are always filled. For a skipped sample, status
// and skip_reason both hold the reason, and oxygens, cations, cation_sd, cation_total and
// end_members stay empty.
Evaluation evaluation_of(const Setup& setup, const EvaluatedSample& sample,
                         std::vector<std::string> console_lines) {
  Evaluation e;
  e.mineral = table_mineral(sample);
  e.program = std::string(setup.set->program);
  e.model_set = setup.model_set;
  e.pressure_kbar = setup.settings.pressure_kbar;
  e.temperature_c = setup.settings.temperature_c;
  e.oxides = sample.wt;
  // total_wt is summed from the oxides after the ferric estimate, not from the values the caller
  // gave.
  for (const double w : sample.wt) e.total_wt += w;
  e.console_lines = std::move(console_lines);
  if (!sample.evaluation) {
    e.status = e.skip_reason = sample.skip_reason;
    return e;
  }
  const ModelResult& r = sample.evaluation->result;
  const Uncertainty& u = sample.evaluation->uncertainty;
  e.status = "ok";
  e.model_text = r.model_text;
  e.ferric_text = r.ferric_text;
  e.warning = r.warning;
  e.oxygens = r.oxygens;
  e.cations = r.cats;
  e.cation_sd.emplace();
  // Each cation sd is the square root of its propagated variance, oxide by oxide in kOxides order.
  for (std::size_t i = 0; i < kOxideCount; ++i) (*e.cation_sd)[i] = std::sqrt(u.cation_var[i]);
  e.cation_total = r.cation_total;
  const EndMemberRows rows = end_member_rows(r, u);
  e.end_members.assign(rows.begin(), rows.end());
  return e;
}

const std::string kOxidesExpected =
    "oxides must be a mapping of oxide names to wt% or a "
    "sequence of " +
    std::to_string(kOxideCount) + " values";

// The header and the one row of an analysis given as a mapping or a sequence. Throws
// CellError.
std::string analysis_text(const std::string& mineral, const py::object& oxides) {
  // str and bytes are sequences too, and would otherwise be split into characters, so they are
  // refused first with the same message as other wrong types.
  if (py::isinstance<py::str>(oxides) || py::isinstance<py::bytes>(oxides))
    throw py::type_error(kOxidesExpected);
  std::vector<std::string> header{"mineral"};
  std::vector<std::string> cells{quoted_cell(mineral)};
  // Anything with items() is taken as a mapping. The header follows the mapping's own order, and
  // oxides it leaves out are not in the header at all.
  if (py::hasattr(oxides, "items")) {
    for (const py::handle item : oxides.attr("items")()) {
      if (!PyTuple_Check(item.ptr()) || PyTuple_GET_SIZE(item.ptr()) != 2)
        throw py::type_error("oxides.items() must give (name, value) pairs, got " +
                             type_name(item));
      // Keys go through str(), so a non-string key is checked by its text. Every name must be
      // known to find_oxide_column before any row is written.
      const std::string name = py::str(item[py::int_(0)]);
      if (!find_oxide_column(name))
        throw py::value_error("\"" + name + "\" is not an oxide name; the oxides are " +
                              oxide_names());
      header.push_back(name);
      cells.push_back(cell_text(item[py::int_(1)], name));
    }
  } else {
    // A sequence is copied into a list and must hold exactly kOxideCount values. The header then
    // holds every oxide name in kOxides order.
    if (!PySequence_Check(oxides.ptr())) throw py::type_error(kOxidesExpected);
    const py::list values(oxides);
    if (values.size() != kOxideCount)
      throw py::value_error("expected " + std::to_string(kOxideCount) + " oxide values (" +
                            oxide_names() + "), got " + std::to_string(values.size()));
    for (std::size_t i = 0; i < kOxideCount; ++i) {
      header.push_back(oxide_name(i));
      cells.push_back(cell_text(values[i], oxide_name(i)));
    }
  }
  // The result is two lines: the header and the single analysis row.
  TableText table(header);
  for (const std::string& cell : cells) table.add_cell(cell);
  table.end_row();
  return table.take();
}

Evaluation evaluate(const std::string& mineral, const py::object& oxides,
                    const py::object& pressure_kbar, const py::object& temperature_c,
                    const py::object& model_set) {
  // The arguments are checked before the oxides are turned into text, so a bad P, T or model_set
  // is reported ahead of a bad oxide value.
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  std::string analysis;
  try {
    analysis = analysis_text(mineral, oxides);
  } catch (const CellError& error) {
    raise_value_error(error.message);
  }
  std::optional<Evaluation> evaluation;
  std::optional<std::string> failure;
  {
    // Reading and evaluating touch no Python objects. Outcomes are kept in evaluation or failure
    // and raised only after this scope ends and the GIL is held again.
    py::gil_scoped_release release;
    ReadTable table = read_table(analysis);
    if (table.error) {
      failure = table.error->what();
    } else if (table.records.empty()) {  // no mineral and no value
      failure = "unknown mineral code \"\"";
    } else {
      RecordingConsole console;
      clear_upper_vector_registers();  // a Qt plotting backend in the process may leave them in use
      const EvaluatedSample sample = evaluate_record(s, std::move(table.records[0]), console);
      // Only an unrecognised mineral becomes a ValueError. A recognised mineral the programs skip
      // still returns an Evaluation whose status says why.
      if (sample.mineral)
        evaluation = evaluation_of(s, sample, std::move(console.lines));
      else
        failure = sample.skip_reason;
    }
  }
  if (failure) raise_value_error(*failure);
  // evaluation is always set when failure is not, because the branches above set exactly one of
  // them.
  return std::move(*evaluation);
}

// ---- tables ----

// A DataFrame as the spreadsheet reader reads a table, with the index that names its rows.
struct FrameText {
  std::string text;
  py::object index;
};

// refusal: the TypeError's message for anything but a DataFrame.
FrameText frame_text(const py::object& frame, const char* refusal) {
  // The header uses str() of each column label. Columns are read by position through iloc, so
  // frames with repeated labels are read column by column as they stand.
  const py::object pandas = py::module_::import("pandas");
  if (!py::isinstance(frame, pandas.attr("DataFrame"))) throw py::type_error(refusal);
  std::vector<std::string> header;
  for (const py::handle label : frame.attr("columns")) header.push_back(py::str(label));
  const std::size_t rows = py::len(frame);
  const py::object index = frame.attr("index");
  // Columns of numbers are read as doubles, without a Python object per cell; others cell by
  // cell.
  struct Column {
    bool numeric = false;
    std::vector<double> numbers;
    std::vector<std::string> cells;
  };
  std::vector<Column> columns(header.size());
  const py::object iloc = frame.attr("iloc");
  for (std::size_t c = 0; c < header.size(); ++c) {
    const py::object column = iloc[py::make_tuple(py::slice(0, rows, 1), c)];
    const std::string kind = py::str(column.attr("dtype").attr("kind"));
    // Float, signed and unsigned integer columns are converted in one call to float64, with
    // missing values as NaN, which append_number writes as an empty cell. Bool, object and string
    // columns take the cell-by-cell path instead.
    if (kind == "f" || kind == "i" || kind == "u") {
      const auto numbers = py::array_t<double, py::array::forcecast>(column.attr("to_numpy")(
          py::arg("dtype") = "float64", py::arg("na_value") = std::nan("")));
      columns[c].numeric = true;
      // Exactly rows doubles are copied, matching the slice taken above.
      columns[c].numbers.assign(numbers.data(), numbers.data() + rows);
      continue;
    }
    const py::list cells = column.attr("tolist")();
    for (std::size_t r = 0; r < rows; ++r) {
      try {
        columns[c].cells.push_back(cell_text(cells[r], header[c]));
      } catch (const CellError& error) {
        // A cell error is labelled with the frame's index label, not the position, so the message
        // names the row as the caller sees it.
        raise_value_error("row " + py::str(index[py::int_(r)]).cast<std::string>() + ": " +
                          error.message);
      }
    }
  }
  // From here on, only the C++ copies of the cells are used, so the text can be joined without the
  // GIL. Cells are written row by row across the columns.
  FrameText text{{}, index};
  {
    py::gil_scoped_release release;
    TableText table(header);
    for (std::size_t r = 0; r < rows; ++r) {
      for (const Column& column : columns) {
        if (column.numeric)
          table.add_number(column.numbers[r]);
        else
          table.add_cell(column.cells[r]);
      }
      table.end_row();
    }
    text.text = table.take();
  }
  return text;
}

// Raises the reader's error in a frame's text as ValueError naming the row by its label.
[[noreturn]] void raise_frame_error(const FrameText& frame, const InputError& error) {
  const std::size_t row = error.line() >= 2 ? error.line() - 2 : 0;
  if (error.line() >= 2 && row < py::len(frame.index))
    raise_value_error("row " + py::str(frame.index[py::int_(row)]).cast<std::string>() + ": " +
                      error.what());
  raise_value_error(error.what());
}

// Discards what is written to it: the classic outputs of a run whose CSV tables are wanted.
class DiscardingBuffer : public std::streambuf {
 protected:
  // overflow returns a non-EOF value and xsputn reports every byte written, so streams on this
  // buffer never enter a failed state.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The run of the table's text as a spreadsheet file on one thread per core, as the programs
// run, keeping only its CSV tables. Runs without the GIL. Throws InputError.
RunSummary run_table(const Setup& setup, const std::string& table_text, std::streambuf& formula,
                     std::streambuf& activities, const RunHooks& hooks) {
  // The classic report outputs all go to one discarding stream, and only the formula and
  // activities CSV streams reach the caller's buffers. csv_tables must be on, or those two tables
  // would not be written.
  std::istringstream in(table_text);
  DiscardingBuffer discarding;
  std::ostream discarded(&discarding);
  std::ostream formula_out(&formula);
  std::ostream activities_out(&activities);
  RunSettings settings = setup.settings;
  settings.csv_tables = true;
  settings.jobs = 0;
  RecordingConsole console;  // the summary keeps its lines
  // The invented name "DataFrame.csv" lets the run treat the text as a CSV spreadsheet. The size
  // passed is the text's length in bytes.
  return run_analysis(*setup.set, settings, {in, "DataFrame.csv", table_text.size()},
                      {discarded, discarded, discarded, &formula_out, &activities_out}, console,
                      hooks);
}

// A table the CSV writers wrote, as pandas reads their files, every number exact and the
// text columns as text.
py::object written_frame(const std::string& csv, std::vector<std::string> text_columns) {
  // No more rows than line breaks.
  TableParser table(std::move(text_columns), std::count(csv.begin(), csv.end(), '\n'));
  // The row count is bounded by the number of line breaks, which is what the parser is given as
  // its room.
  table.parse(csv);
  return table.take_frame(py::none());
}

// Columns listed here are read back as text, so codes or names that look like numbers are not
// converted.
const std::vector<std::string> kFormulaTextColumns{"sample", "mineral", "program",
                                                   "status", "ferric", "warning"};
const std::vector<std::string> kActivityTextColumns{"sample", "mineral", "program", "ferric",
                                                    "endmember"};

py::tuple evaluate_table(const py::object& frame, const py::object& pressure_kbar,
                         const py::object& temperature_c, const py::object& model_set) {
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  const FrameText input = frame_text(frame, "evaluate_table takes a pandas DataFrame");
  // Room for a row per analysis, and for the most end-members a model has per analysis.
  const std::size_t rows = py::len(input.index);
  // The activities table is given room for kMaxEndMembers rows per analysis, the most any model
  // produces.
  WrittenTable formula(kFormulaTextColumns, rows);
  WrittenTable activities(kActivityTextColumns, rows * kMaxEndMembers);
  // The frame's row of each row of the two tables, to label it as the frame does.
  std::vector<std::int64_t> formula_rows, activity_rows;
  RunHooks hooks;
  hooks.sample = [&](const SampleOutcome& sample) {
    const auto row = static_cast<std::int64_t>(sample.record.line) - 2;  // the header is line 1
    formula_rows.push_back(row);
    // Padding to the table's current size gives each of the sample's new rows its frame position.
    // If the first sample wrote four end-member rows, activity_rows becomes [0, 0, 0, 0].
    activity_rows.resize(activities.rows(), row);  // the sample's rows are written by now
  };
  std::optional<RunSummary> summary;
  std::optional<InputError> error;
  {
    py::gil_scoped_release release;
    try {
      summary = run_table(s, input.text, formula, activities, hooks);
    } catch (const InputError& e) {
      error = e;
    }
  }
  // A read error is raised only after the GIL is back, labelled with the frame's row through
  // raise_frame_error.
  if (error) raise_frame_error(input, *error);
  // When the formula rows are exactly positions 0 to n − 1, the frame's own index is reused.
  // Otherwise, for example when rows were dropped, take picks the labels by position.
  bool every_row_in_order = formula_rows.size() == py::len(input.index);
  for (std::size_t i = 0; every_row_in_order && i < formula_rows.size(); ++i)
    every_row_in_order = formula_rows[i] == static_cast<std::int64_t>(i);
  const py::object take = input.index.attr("take");
  py::object formula_frame = formula.take_frame(
      every_row_in_order ? input.index : take(int_array(formula_rows)));
  // Activities rows repeat their sample's position, so their labels always come from take, even
  // when every row is in order.
  py::object activities_frame = activities.take_frame(take(int_array(activity_rows)));
  std::vector<RunWarning> warnings = summary->warnings;
  // The file name is cleared because "DataFrame.csv" names no real file.
  for (RunWarning& w : warnings) w.file.clear();
  // The run's warnings and solver lines go on the formula frame's attrs only. The activities frame
  // carries none.
  formula_frame.attr("attrs")["warnings"] = py::cast(warnings);
  formula_frame.attr("attrs")["console_lines"] = texts(summary->console_lines);
  return py::make_tuple(formula_frame, activities_frame);
}

// ---- files ----

RunSummary run_analysis_file(const py::object& path, const py::object& pressure_kbar,
                             const py::object& temperature_c, const py::object& model_set,
                             bool csv) {
  // The path is checked before the other arguments, so a wrong path type is reported first. csv
  // only decides whether the CSV tables are written alongside the classic outputs.
  const std::filesystem::path input = path_argument("path", path);
  Setup s = setup(pressure_kbar, temperature_c, model_set);
  s.settings.csv_tables = csv;
  RunSummary summary;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    RecordingConsole console;  // the summary keeps its lines
    try {
      // Only RunError is caught here and turned into a message, which raise_file_error raises once
      // the GIL is held again.
      summary = run_file(*s.set, s.settings, input, console);
    } catch (const RunError& error) {
      failure = error.what();
    }
  }
  if (failure) raise_file_error(path, input, *failure);
  return summary;
}

// Reads the file without evaluating it and returns one row per record, with columns for the
// sample, the mineral, each oxide in kOxides order, and the file line. These are the names
// evaluate_table reads back.
py::object read_analyses(const py::object& path) {
  const std::filesystem::path input = path_argument("path", path);
  std::vector<SampleRecord> records;
  std::vector<RunWarning> warnings;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    const auto warn = [&](std::size_t line, const std::string& message) {
      // Unlike the frame readers, these warnings keep the real file path.
      warnings.push_back({input, line, message});
    };
    try {
      InputFile in(input);
      const auto reader = make_sample_reader(in.stream(), input, warn);
      while (auto record = reader->next()) records.push_back(std::move(*record));
      in.check();
    } catch (const RunError& error) {
      // Each of the three failure kinds is turned into a message that includes the path, then
      // raised after the GIL is reacquired: FileNotFoundError for a missing file, ValueError
      // otherwise.
      failure = error.what();
    } catch (const MalformedNumber& malformed) {
      failure = malformed_in(input, malformed).what();
    } catch (const InputError& error) {
      failure = input_error_in(input, error).what();
    }
  }
  if (failure) raise_file_error(path, input, *failure);
  std::vector<std::string> names, codes;
  std::vector<std::vector<double>> oxides(kOxideCount);
  std::vector<std::int64_t> lines;
  for (const SampleRecord& r : records) {
    names.push_back(r.name);
    codes.push_back(r.code);
    for (std::size_t i = 0; i < kOxideCount; ++i) oxides[i].push_back(r.wt[i]);
    lines.push_back(static_cast<std::int64_t>(r.line));
  }
  py::dict columns;
  columns["sample"] = str_array(names);
  columns["mineral"] = str_array(codes);
  for (std::size_t i = 0; i < kOxideCount; ++i)
    columns[py::str(oxide_name(i))] = float_array(oxides[i]);
  columns["line"] = int_array(lines);
  py::object frame = py::module_::import("pandas").attr("DataFrame")(columns);
  frame.attr("attrs")["warnings"] = py::cast(warnings);
  return frame;
}

// ---- average P–T ----

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What the columns of the P–T tables hold: text, whole numbers, truth values, or else numbers.
bool is_text_column(std::string_view column) {
  return one_of(column, {"assemblage", "mode", "notes", "sample", "mineral", "end_member",
                         "stands_for", "note"});
}

// A cell the P–T writers wrote, as Python reads it: None where empty, a number as the double
// its shortest form reads back to.
py::object cell_value(std::string_view column, const std::string& cell) {
  // An empty cell is None in every column. Only the exact text "true" gives True in converged and
  // used. dof, reactions and rounds are read as whole numbers, and every other column as a double.
  if (cell.empty()) return py::none();
  if (is_text_column(column)) return text(cell);
  if (one_of(column, {"converged", "used"})) return py::bool_(cell == "true");
  const char* end = cell.data() + cell.size();
  if (one_of(column, {"dof", "reactions", "rounds"})) {
    long long whole = 0;
    std::from_chars(cell.data(), end, whole);
    return py::int_(whole);
  }
  double number = 0;
  std::from_chars(cell.data(), end, number);
  return py::float_(number);
}

// The rows of a table the P–T writers wrote, header first: each a dict of its cells by column.
std::vector<py::dict> written_rows(const std::string& csv) {
  // The first row is taken as the header, so the text must hold at least that line. at() throws
  // std::out_of_range where a row has fewer cells than the header.
  std::istringstream in(csv);
  TableRows rows(in);
  const std::vector<std::string> header = rows.next()->cells;
  std::vector<py::dict> dicts;
  while (const auto row = rows.next()) {
    py::dict cells;
    for (std::size_t i = 0; i < header.size(); ++i)
      cells[py::str(header[i])] = cell_value(header[i], row->cells.at(i));
    dicts.push_back(std::move(cells));
  }
  return dicts;
}

// Keeps the text columns in their table order, for the parser that builds the DataFrame.
std::vector<std::string> text_columns(const std::vector<std::string>& columns) {
  std::vector<std::string> texts;
  std::copy_if(columns.begin(), columns.end(), std::back_inserter(texts), is_text_column);
  return texts;
}

// One assemblage's average P–T with the rows the P–T tables hold of it. The Python objects are
// made once the GIL is held again.
struct PtAssemblage {
  PtAssemblageOutcome outcome;
  // The text is kept so that the Python views are parsed from exactly what the writers wrote, once
  // the GIL is held again.
  std::string row_table;         // BASE_pt.csv's header and the assemblage's row
  std::string end_member_table;  // BASE_pt_endmembers.csv's header and the assemblage's rows
  std::vector<RunWarning> warnings;
  std::vector<std::string> console_lines;
  // These three stay empty until make_python_objects runs, which needs the GIL.
  py::object row;             // dict of the row's cells by column
  py::object end_members;     // list of PtEndMember
  py::object reaction_lines;  // list of PtReaction
};

// The settings of a P–T run as the command line makes them of its options.
PtRunSettings pt_run_settings(const std::optional<std::vector<std::string>>& with,
                              const py::object& activities, const py::object& at_t_c,
                              const py::object& at_p_kbar, const py::object& pressure_kbar,
                              const py::object& temperature_c, bool independent,
                              const std::vector<std::string>& omit) {
  // Both optional numbers are checked before anything else, and only one of them may be given.
  // at_P = 8, for example, selects t_at_p with P fixed at 8 and T from the T argument.
  const std::optional<double> at_t = optional_number_argument("at_T", at_t_c);
  const std::optional<double> at_p = optional_number_argument("at_P", at_p_kbar);
  if (at_t && at_p) throw py::value_error("at_T and at_P exclude each other");
  PtRunSettings settings;
  settings.mode = at_t ? pt::Mode::p_at_t : at_p ? pt::Mode::t_at_p : pt::Mode::pt;
  // value_or evaluates its argument eagerly, so P and T must be valid numbers even when at_P or
  // at_T replaces them.
  settings.p_kbar = at_p.value_or(number_argument("P", pressure_kbar));
  settings.t_c = at_t.value_or(number_argument("T", temperature_c));
  if (const auto error = conditions_error_at(settings.p_kbar, settings.t_c))
    raise_value_error(*error);
  // None leaves the pure phases to the run's default choice. An empty list sets an explicit empty
  // set. Every name must pass pure_phase_error.
  if (with) {
    for (const std::string& name : *with)
      if (const auto error = pure_phase_error(name)) raise_value_error("with_: " + *error);
    settings.with = *with;
  }
  if (!activities.is_none()) {
    for (const py::handle item : activities.attr("items")()) {
      if (!PyTuple_Check(item.ptr()) || PyTuple_GET_SIZE(item.ptr()) != 2)
        throw py::type_error("activities.items() must give (name, activity) pairs, got " +
                             type_name(item));
      const std::string name = py::str(item[py::int_(0)]);
      const py::object value = item[py::int_(1)];
      const double activity =
          number_argument(("activities: the activity of " + name).c_str(), value);
      // Written as not-greater-than-zero, so NaN is refused along with zero and negative values.
      // The value is checked before the name.
      if (!(activity > 0))
        raise_value_error("activities: the activity of " + name + " must be above 0, got " +
                          py::repr(value).cast<std::string>());
      if (const auto error = pure_phase_error(name)) raise_value_error("activities: " + *error);
      settings.activities.emplace_back(name, activity);
    }
  }
  settings.independent = independent;
  settings.omit = omit;
  return settings;
}

// Reads a file as the P–T run does. Runs without the GIL; throws RunError.
PtInput read_pt_file(const std::filesystem::path& path, const SampleReader::Warn& warn) {
  // Both reader errors are rethrown with the path attached, and the file is checked after reading,
  // so the caller only has to catch RunError.
  InputFile file(path);
  PtInput input;
  try {
    input = read_pt_input(file.stream(), path, warn);
  } catch (const MalformedNumber& malformed) {
    throw malformed_in(path, malformed);
  } catch (const InputError& error) {
    throw input_error_in(path, error);
  }
  file.check();
  return input;
}

// Runs without the GIL.
PtAssemblage compute_pt(const PtRunSettings& settings, const PtAssemblageInput& input,
                        bool given_activities, const std::vector<RunWarning>& warnings) {
  PtAssemblage a;
  RecordingConsole console;
  // Always uses model set 62. The row and end-member tables are written straight after, from the
  // same outcome, so the Python views match the CSV output.
  a.outcome = compute_assemblage(set62_models(), settings, input, given_activities, console);
  std::ostringstream row, end_members;
  write_pt_header(row);
  write_pt_row(row, a.outcome);
  write_pt_end_members_header(end_members);
  write_pt_end_member_rows(end_members, a.outcome);
  a.row_table = row.str();
  a.end_member_table = end_members.str();
  // Every assemblage gets the same copy of the input warnings.
  a.warnings = warnings;
  a.console_lines = std::move(console.lines);
  return a;
}

void make_python_objects(PtAssemblage& a) {
  // The namedtuple types are looked up on the imported module, so this can only run after module
  // init has set PtEndMember and PtReaction.
  const py::module_ dovrel = py::module_::import("dovrel");
  // at(0) takes the single row written after the header.
  a.row = written_rows(a.row_table).at(0);
  py::list end_members;
  for (const py::dict& cells : written_rows(a.end_member_table))
    end_members.append(dovrel.attr("PtEndMember")(**cells));
  a.end_members = end_members;
  // As the report: the numbers of a reaction only where there is a result.
  const pt::PtResult& r = a.outcome.result;
  // Without a result, each reaction keeps its text but all four numbers are None.
  const bool result = r.has_result();
  py::list lines;
  for (const pt::ReactionLine& line : r.reactions)
    lines.append(result ? dovrel.attr("PtReaction")(text(line.text), line.residual, line.sd,
                                                    line.p_at_result_t, line.t_at_result_p)
                        : dovrel.attr("PtReaction")(text(line.text), py::none(), py::none(),
                                                    py::none(), py::none()));
  a.reaction_lines = lines;
}

// Settings are checked before the input is read. A str or PathLike is read as a file, and anything
// else must be a DataFrame, which is turned into spreadsheet text first.
std::vector<PtAssemblage> average_pt(const py::object& analyses,
                                     const std::optional<std::vector<std::string>>& with,
                                     const py::object& activities, const py::object& at_t,
                                     const py::object& at_p, const py::object& pressure_kbar,
                                     const py::object& temperature_c, bool independent,
                                     const std::vector<std::string>& omit) {
  const PtRunSettings settings = pt_run_settings(with, activities, at_t, at_p, pressure_kbar,
                                                 temperature_c, independent, omit);
  std::optional<std::filesystem::path> path;
  std::optional<FrameText> frame;
  if (py::isinstance<py::str>(analyses) || py::hasattr(analyses, "__fspath__"))
    path = analyses.cast<std::filesystem::path>();
  else
    frame = frame_text(analyses, "average_pt takes a path or a pandas DataFrame");
  std::vector<PtAssemblage> assemblages;
  std::optional<std::string> failure;
  std::optional<InputError> frame_error;
  {
    py::gil_scoped_release release;
    std::vector<RunWarning> warnings;
    const auto warn = [&](std::size_t line, const std::string& message) {
      // Warnings from a DataFrame get an empty file name.
      warnings.push_back({path.value_or(std::filesystem::path()), line, message});
    };
    std::optional<PtInput> input;
    try {
      if (path) {
        input = read_pt_file(*path, warn);
      } else {
        std::istringstream in(frame->text);
        input = read_pt_input(in, "DataFrame.csv", warn);  // read as a spreadsheet file
      }
    } catch (const RunError& error) {
      failure = error.what();
    } catch (const InputError& error) {
      frame_error = error;
    }
    // Assemblages are computed in the order the input lists them, all without the GIL.
    if (input) {
      clear_upper_vector_registers();  // a Qt plotting backend in the process may leave them in use
      for (const PtAssemblageInput& assemblage : input->assemblages)
        assemblages.push_back(
            compute_pt(settings, assemblage, input->given_activities, warnings));
    }
  }
  // A RunError is raised against the path. An InputError from the frame text is raised labelled
  // with the frame's row. The Python objects are built only after both checks.
  if (failure) raise_file_error(analyses, *path, *failure);
  if (frame_error) raise_frame_error(*frame, *frame_error);
  for (PtAssemblage& a : assemblages) make_python_objects(a);
  return assemblages;
}

std::string pt_repr(const PtAssemblage& a) {
  const pt::PtResult& r = a.outcome.result;
  const pt::FitResult& f = r.fit;
  // An unnamed assemblage shows no name part at all.
  const std::string name = a.outcome.name.empty() ? "" : a.outcome.name + ": ";
  if (!r.has_result()) return "PtResult(" + name + "no result)";
  // When the fit gives no sd for P, that P was fixed, as with at_P. The same holds for T. With P =
  // 8.123 and sd 0.456, the text is "P = 8.12 ± 0.46 kbar".
  const std::string p = f.sd_p ? fmt::format("P = {:.2f} ± {:.2f} kbar", f.p_kbar, *f.sd_p)
                               : fmt::format("P = {:.2f} kbar (given)", f.p_kbar);
  const std::string t = f.sd_t ? fmt::format("T = {:.1f} ± {:.1f} °C", r.t_c, *f.sd_t)
                               : fmt::format("T = {:.1f} °C (given)", r.t_c);
  const std::string sigfit = f.sigfit ? fmt::format("sigfit {:.2f}", *f.sigfit) : "no sigfit";
  return "PtResult(" + name + p + ", " + t + ", " + sigfit + ")";
}

py::dict endmember_properties(const std::string& name, const py::object& p_kbar,
                              const py::object& t_c) {
  // P_kbar and T_C are checked as numbers first, then the name, then the conditions together.
  const double pressure_kbar = number_argument("P_kbar", p_kbar);
  const double temperature_c = number_argument("T_C", t_c);
  if (const auto error = pure_phase_error(name)) raise_value_error(*error);
  if (const auto error = conditions_error_at(pressure_kbar, temperature_c))
    raise_value_error(*error);
  // The name has passed pure_phase_error before the dataset lookup is dereferenced. T is converted
  // to kelvin by adding kCelsiusToKelvin.
  const thermo::Properties p = thermo::properties(
      *thermo::dataset62().find(name), pressure_kbar, temperature_c + pt::kCelsiusToKelvin);
  py::dict properties;
  properties["G_kJ"] = p.g;
  properties["H_kJ"] = p.h;
  properties["S_kJ_K"] = p.s;
  properties["V_kJ_kbar"] = p.v;
  properties["Cp_kJ_K"] = p.cp;
  return properties;
}

template <typename Name>
py::dict by_name(const OxideVector& values, Name name_of) {
  py::dict d;
  // Keys come from the name function applied to each index, in kOxides order.
  for (std::size_t i = 0; i < kOxideCount; ++i) d[py::str(name_of(i))] = values[i];
  return d;
}

py::dict optional_by_name(const std::optional<OxideVector>& values,
                          std::string (*name_of)(std::size_t)) {
  // Absent values give an empty dict rather than None.
  return values ? by_name(*values, name_of) : py::dict();
}

}  // namespace

PYBIND11_MODULE(dovrel, m) {
  m.doc() =
      "Structural formulas and end-member activities with propagated uncertainties from "
      "electron-microprobe analyses: the evaluation of the dovrel62 and dovrel2 programs, and "
      "dovrel62's average P-T.";
  m.attr("__version__") = DOVREL_VERSION;

  py::class_<EndMemberRow>(m, "EndMember", "One end-member of an evaluated analysis.")
      .def_readonly("name", &EndMemberRow::name)
      .def_readonly("activity", &EndMemberRow::activity,
                    "a*gamma; None where the model gives the end-member no activity")
      .def_readonly("sd", &EndMemberRow::sd,
                    "the standard deviation the report prints: the propagated one or the floor")
      .def_readonly("rel_sd_pct", &EndMemberRow::rel_sd_pct, "100 * sd / activity")
      .def_readonly("ideal_activity", &EndMemberRow::ideal_activity)
      .def_readonly("gamma", &EndMemberRow::gamma)
      .def_readonly("propagated_sd", &EndMemberRow::propagated_sd,
                    "the sd of the ideal activity from the uncertainty step")
      .def_readonly("reported", &EndMemberRow::reported,
                    "True where the report prints numbers for the end-member")
      .def("__repr__", [](const EndMemberRow& row) {
        // Only the name, activity and sd are shown. Activity and sd show as None where they are
        // empty.
        return "EndMember(" + std::string(row.name) +
               ", activity=" + py::repr(py::cast(row.activity)).cast<std::string>() +
               ", sd=" + py::repr(py::cast(row.sd)).cast<std::string>() + ")";
      });

  py::class_<Evaluation>(m, "Evaluation", "One analysis as the programs evaluate it.")
      .def_readonly("mineral", &Evaluation::mineral, "the classic mineral code")
      .def_readonly("program", &Evaluation::program)
      .def_readonly("model_set", &Evaluation::model_set)
      .def_readonly("P_kbar", &Evaluation::pressure_kbar)
      .def_readonly("T_C", &Evaluation::temperature_c)
      .def_readonly("status", &Evaluation::status, "'ok', or why the analysis was skipped")
      .def_readonly("skip_reason", &Evaluation::skip_reason, "empty when evaluated")
      .def_readonly("model_text", &Evaluation::model_text)
      .def_readonly("ferric_text", &Evaluation::ferric_text)
      .def_readonly("warning", &Evaluation::warning)
      .def_readonly("oxygens", &Evaluation::oxygens)
      .def_property_readonly(
          "oxides", [](const Evaluation& e) { return by_name(e.oxides, oxide_name); },
          "wt% by oxide, after the ferric estimate")
      .def_readonly("total_wt", &Evaluation::total_wt)
      .def_property_readonly(
          "cations", [](const Evaluation& e) { return optional_by_name(e.cations, cation_name); })
      .def_property_readonly(
          "cation_sd",
          [](const Evaluation& e) { return optional_by_name(e.cation_sd, cation_name); })
      .def_readonly("cation_total", &Evaluation::cation_total)
      .def_readonly("end_members", &Evaluation::end_members)
      .def_property_readonly(
          "console_lines", [](const Evaluation& e) { return texts(e.console_lines); },
          "lines of the order-equation solver")
      .def("__repr__", [](const Evaluation& e) {
        return "Evaluation(" + e.mineral + ", " + e.status + ", " +
               std::to_string(e.end_members.size()) + " end-members)";
      });

  py::class_<RunWarning>(m, "RunWarning", "A warning, with the file and line it concerns.")
      .def_readonly("file", &RunWarning::file)
      .def_readonly("line", &RunWarning::line, "0 when the warning concerns the whole file")
      .def_property_readonly("text", [](const RunWarning& w) { return text(w.text); })
      .def("__repr__", [](const RunWarning& w) {
        return "RunWarning(" + w.file.string() + ", line " + std::to_string(w.line) + ": " +
               py::str(text(w.text)).cast<std::string>() + ")";
      });

  py::class_<SkippedSample>(m, "SkippedSample", "A sample of a run that was not evaluated.")
      .def_readonly("line", &SkippedSample::line)
      .def_property_readonly("code", [](const SkippedSample& s) { return text(s.code); })
      .def_property_readonly("name", [](const SkippedSample& s) { return text(s.name); })
      .def_property_readonly("reason", [](const SkippedSample& s) { return text(s.reason); });

  py::class_<RunSummary>(m, "RunSummary", "What a run of a file did.")
      .def_readonly("written", &RunSummary::written, "the output files, in order")
      .def_readonly("samples", &RunSummary::samples)
      .def_readonly("evaluated", &RunSummary::evaluated)
      .def_readonly("skipped", &RunSummary::skipped)
      .def_readonly("unknown_codes", &RunSummary::unknown_codes)
      .def_readonly("skipped_samples", &RunSummary::skipped_samples)
      .def_readonly("warnings", &RunSummary::warnings)
      .def_property_readonly(
          "console_lines", [](const RunSummary& r) { return texts(r.console_lines); },
          "lines of the order-equation solver")
      .def("__repr__", [](const RunSummary& r) {
        return "RunSummary(" + std::to_string(r.samples) + " samples, " +
               std::to_string(r.skipped) + " skipped, " + std::to_string(r.warnings.size()) +
               " warnings)";
      });

  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  // The namedtuples are made at import with module set to "dovrel", so their repr and pickling
  // refer to this module. make_python_objects finds them again through these attributes.
  py::object end_member_type =
      namedtuple("PtEndMember", pt_end_member_columns(), py::arg("module") = "dovrel");
  end_member_type.attr("__doc__") =
      "One end-member of an assemblage's average P-T: the cells of its row of "
      "BASE_pt_endmembers.csv (None where empty).";
  m.attr("PtEndMember") = end_member_type;
  py::object reaction_type = namedtuple(
      "PtReaction",
      std::vector<std::string>{"text", "residual", "sd", "P_at_result_T", "T_at_result_P"},
      py::arg("module") = "dovrel");
  reaction_type.attr("__doc__") =
      "One independent reaction at an average P-T's result: its residual and sd (kJ), the P "
      "(kbar) where it holds at the result's T and the T (degC) where it holds at the result's "
      "P; the numbers None where there is no result or no such P or T.";
  m.attr("PtReaction") = reaction_type;

  py::class_<PtAssemblage> pt_result(
      m, "PtResult",
      "The average P-T of one assemblage. The attributes named as the columns of BASE_pt.csv "
      "hold its row's cells (None where empty), except notes, a list.");
  // Each column of BASE_pt.csv except notes becomes a read-only property that looks up its cell in
  // the row dict made by make_python_objects.
  for (const std::string& column : pt_columns())
    if (column != "notes")  // the table joins them into one cell
      pt_result.def_property_readonly(column.c_str(), [column](const PtAssemblage& a) {
        // column is captured by value, so each property keeps its own name after the loop moves
        // on.
        return py::object(a.row[py::str(column)]);
      });
  pt_result
      .def_property_readonly("notes",
                             [](const PtAssemblage& a) { return texts(a.outcome.result.notes); })
      .def_readonly("reaction_lines", &PtAssemblage::reaction_lines,
                    "the independent reactions, a list of PtReaction")
      .def_readonly("end_members", &PtAssemblage::end_members,
                    "the rows of BASE_pt_endmembers.csv, a list of PtEndMember")
      .def_readonly("warnings", &PtAssemblage::warnings,
                    "the warnings of reading the input (the same for every assemblage)")
      .def_property_readonly(
          "console_lines", [](const PtAssemblage& a) { return texts(a.console_lines); },
          "lines of the order-equation solver")
      .def(
          "to_frame",
          [](const PtAssemblage& a) {
            // Parsed from the stored end-member table, so the frame holds exactly the written
            // cells, with text columns kept as text.
            return written_frame(a.end_member_table, text_columns(pt_end_member_columns()));
          },
          "The end-members as a pandas DataFrame with the columns of BASE_pt_endmembers.csv.")
      .def("__repr__", &pt_repr);

  // The string is static because pybind11 keeps only the char pointer from c_str(), so the text
  // must outlive the module's init.
  static const std::string evaluate_doc =
      "Evaluates one analysis: mineral is a code or an alias, oxides a mapping of oxide names "
      "to wt% (names as a spreadsheet header takes them; missing oxides 0) or a sequence of 11 "
      "values in the order " +
      oxide_names() + ". P in kbar, T in degC.";
  // Arguments are taken as plain Python objects, so setup gives its own short messages instead of
  // pybind11's list of signatures. The defaults are P 6.0 kbar, T 550 °C and model set 62.
  m.def("evaluate", &evaluate, py::arg("mineral"), py::arg("oxides"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62, evaluate_doc.c_str());
  m.def("evaluate_table", &evaluate_table, py::arg("frame"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62,
        "Evaluates every row of a pandas DataFrame (a mineral column, an optional sample "
        "column, oxide columns, as a spreadsheet file has them); returns the formula and "
        "activities tables as DataFrames with the columns of BASE_formula.csv and "
        "BASE_activities.csv, each row labelled as the frame's row it comes from.");
  m.def("run_file", &run_analysis_file, py::arg("path"), py::arg("P") = 6.0, py::arg("T") = 550.0,
        py::arg("model_set") = 62, py::arg("csv") = false,
        "Runs an analysis file as the programs do and writes their outputs beside it; returns "
        "the run's summary (written: the files written).");
  m.def("read_analyses", &read_analyses, py::arg("path"),
        "Reads an analysis file (classic, or .csv/.tsv) into a DataFrame that evaluate_table "
        "takes.");
  // with_ has a trailing underscore because with is a Python keyword. It defaults to None, not an
  // empty list, because the two mean different things in pt_run_settings.
  m.def("average_pt", &average_pt, py::arg("analyses"), py::arg("with_") = py::none(),
        py::arg("activities") = py::none(), py::arg("at_T") = py::none(),
        py::arg("at_P") = py::none(), py::arg("P") = 6.0, py::arg("T") = 550.0,
        py::arg("independent") = false, py::arg("omit") = std::vector<std::string>{},
        "Average P-T of each assemblage, as dovrel62 --pt computes it; returns a list of "
        "PtResult in the order the assemblages first appear.\n\n"
        "analyses: a path (a classic analysis file, a .csv/.tsv table, or a table of "
        "activities) or a pandas DataFrame: analyses as evaluate_table takes them, an optional "
        "assemblage column grouping the rows, or a table of activities (columns end_member, "
        "activity, and optionally sd, phase, assemblage).\n"
        "with_: the pure phases by dataset name (an empty list: none); None: q, and H2O or CO2 "
        "where a model asks for them (none for a table of activities).\n"
        "activities: the activities of pure phases by name (1 otherwise).\n"
        "at_T: average P at this T (degC); at_P: average T at this P (kbar); neither: average "
        "P and T.\n"
        "P, T: where the fit starts (kbar, degC).\n"
        "independent: each activity with its own sd only, no correlation.\n"
        "omit: reported end-members to leave out.");
  m.def("endmember_properties", &endmember_properties, py::arg("name"), py::arg("P_kbar"),
        py::arg("T_C"),
        "G, H, S, V and Cp of an end-member of the dataset of model set 62 (H2O and CO2 "
        "included) at P (kbar) and T (degC, + 273.15 as kelvin): a dict with G_kJ, H_kJ, "
        "S_kJ_K, V_kJ_kbar and Cp_kJ_K.");
}

}  // namespace dovrel::python
