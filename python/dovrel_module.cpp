// The Python module dovrel: the programs' evaluation of mineral analyses, from Python and
// pandas, with the programs' numbers. Oxide values and DataFrames go through the spreadsheet
// reader (its header names, cell markers and rules), the tables come from the CSV writers, so
// nothing here has rules of its own. Nothing prints: the order-equation solver's lines and the
// warnings are returned with the results. The GIL is released while the models run.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/header.hpp"
#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "input/sample_reader.hpp"
#include "input/table_reader.hpp"
#include "output/csv_tables.hpp"
#include "output/end_members.hpp"
#include "run/run.hpp"
#include "run/vector_registers.hpp"

namespace py = pybind11;

namespace dovrel::python {

namespace {

// Keeps the order-equation solver's lines for the caller; never waits.
class RecordingConsole : public Console {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  void pause() override {}
  std::vector<std::string> lines;
};

std::string oxide_name(std::size_t i) { return std::string(bare_name(kOxides[i].oxide_text)); }
std::string cation_name(std::size_t i) { return std::string(bare_name(kOxides[i].cation_text)); }

std::string oxide_names() {
  std::string names;
  for (std::size_t i = 0; i < kOxideCount; ++i) names += (i ? ", " : "") + oxide_name(i);
  return names;
}

// Text from the core as a Python str: UTF-8, or Latin-1 where it is not valid UTF-8 (names
// in analysis files written on older systems).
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

py::list texts(const std::vector<std::string>& lines) {
  py::list list;
  for (const std::string& line : lines) list.append(text(line));
  return list;
}

// Raises ValueError with a message from the core.
[[noreturn]] void raise_value_error(std::string_view message) {
  PyErr_SetObject(PyExc_ValueError, text(message).ptr());
  throw py::error_already_set();
}

// The model set and the conditions of one call, checked as the programs check them.
struct Setup {
  const ModelSet* set;
  int model_set;
  RunSettings settings;
};

Setup setup(double pressure_kbar, double temperature_c, int model_set) {
  const ModelSet* set = model_set == 62  ? &set62_models()
                        : model_set == 2 ? &set2_models()
                                         : nullptr;
  if (set == nullptr)
    throw py::value_error("model_set must be 62 or 2, got " + std::to_string(model_set));
  RunSettings settings;
  settings.pressure_kbar = pressure_kbar;
  settings.temperature_c = temperature_c;
  if (const auto error = conditions_error(settings)) raise_value_error(*error);
  return {set, model_set, settings};
}

// ---- Python values to the spreadsheet reader ----

// A table of Python values written as the spreadsheet reader reads tables: every header name
// quoted, so that the delimiter is the comma whatever the names hold, and one line per row.
class TableText {
 public:
  explicit TableText(const std::vector<std::string>& header) {
    for (std::size_t i = 0; i < header.size(); ++i) text_ += (i ? "," : "") + quoted(header[i]);
    text_ += '\n';
  }

  void add_row(const std::vector<py::handle>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) text_ += (i ? "," : "") + cell(cells[i]);
    text_ += '\n';
  }

  const std::string& text() const { return text_; }

 private:
  static std::string quoted(std::string_view s) {
    std::string q = "\"";
    for (const char c : s) {
      if (c == '"') q += '"';
      q += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return q + '"';
  }

  // None and NaN are empty cells; numbers in their shortest exact form; anything else as its
  // text (a marker such as "n.d." or a malformed cell for the reader to judge).
  static std::string cell(py::handle value) {
    if (value.is_none()) return "";
    if (PyNumber_Check(value.ptr()) && !py::isinstance<py::str>(value)) {
      const double v = py::float_(py::reinterpret_borrow<py::object>(value));
      return std::isnan(v) ? "" : csv_number(v);
    }
    return quoted(py::str(value).cast<std::string>());
  }

  std::string text_;
};

struct ReadTable {
  std::vector<SampleRecord> records;  // each with the line of its row
  std::vector<RunWarning> warnings;
  std::optional<InputError> error;
};

// Runs without the GIL.
ReadTable read_table(const std::string& table_text) {
  ReadTable table;
  std::istringstream in(table_text);
  try {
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

EvaluatedSample evaluate_record(const Setup& setup, SampleRecord record, Console& console) {
  return evaluate_record(*setup.set, run_conditions(setup.settings), std::move(record), console);
}

// The mineral as the tables show it: the classic code, or the code as written.
std::string_view table_mineral(const EvaluatedSample& sample) {
  return sample.mineral ? kMineralCodes[*sample.mineral] : std::string_view(sample.record.code);
}

Evaluation evaluation_of(const Setup& setup, const EvaluatedSample& sample,
                         std::vector<std::string> console_lines) {
  Evaluation e;
  e.mineral = table_mineral(sample);
  e.program = std::string(setup.set->program);
  e.model_set = setup.model_set;
  e.pressure_kbar = setup.settings.pressure_kbar;
  e.temperature_c = setup.settings.temperature_c;
  e.oxides = sample.wt;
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

// The header and the one row of an analysis given as a mapping or a sequence.
TableText analysis_text(const std::string& mineral, const py::object& oxides) {
  if (py::isinstance<py::str>(oxides) || py::isinstance<py::bytes>(oxides))
    throw py::type_error(kOxidesExpected);
  std::vector<std::string> header{"mineral"};
  const py::str mineral_cell(mineral);
  std::vector<py::handle> row{mineral_cell};
  py::list values;
  if (py::hasattr(oxides, "items")) {
    for (const py::handle item : oxides.attr("items")()) {
      const auto pair = py::reinterpret_borrow<py::tuple>(item);
      const std::string name = py::str(pair[0]);
      if (!find_oxide_column(name))
        throw py::value_error("\"" + name + "\" is not an oxide name; the oxides are " +
                              oxide_names());
      header.push_back(name);
      values.append(pair[1]);
    }
  } else {
    if (!PySequence_Check(oxides.ptr())) throw py::type_error(kOxidesExpected);
    values = py::list(oxides);
    if (values.size() != kOxideCount)
      throw py::value_error("expected " + std::to_string(kOxideCount) + " oxide values (" +
                            oxide_names() + "), got " + std::to_string(values.size()));
    for (std::size_t i = 0; i < kOxideCount; ++i) header.push_back(oxide_name(i));
  }
  for (const py::handle value : values) row.push_back(value);
  TableText table(header);
  table.add_row(row);
  return table;
}

Evaluation evaluate(const std::string& mineral, const py::object& oxides, double pressure_kbar,
                    double temperature_c, int model_set) {
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  const TableText analysis = analysis_text(mineral, oxides);
  std::optional<Evaluation> evaluation;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    ReadTable table = read_table(analysis.text());
    if (table.error) {
      failure = table.error->what();
    } else if (table.records.empty()) {  // no mineral and no value
      failure = "unknown mineral code \"\"";
    } else {
      RecordingConsole console;
      clear_upper_vector_registers();  // a Qt plotting backend in the process may leave them in use
      const EvaluatedSample sample = evaluate_record(s, std::move(table.records[0]), console);
      if (sample.mineral)
        evaluation = evaluation_of(s, sample, std::move(console.lines));
      else
        failure = sample.skip_reason;
    }
  }
  if (failure) raise_value_error(*failure);
  return std::move(*evaluation);
}

// ---- tables ----

// A DataFrame as the spreadsheet reader reads a table; the labels of its rows by line.
struct FrameText {
  TableText table;
  std::vector<std::string> row_labels;  // of line 2, 3, ...
};

FrameText frame_text(const py::object& frame) {
  const py::object pandas = py::module_::import("pandas");
  if (!py::isinstance(frame, pandas.attr("DataFrame")))
    throw py::type_error("evaluate_table takes a pandas DataFrame");
  std::vector<std::string> header;
  for (const py::handle label : frame.attr("columns")) header.push_back(py::str(label));
  const std::size_t rows = py::len(frame);
  std::vector<py::list> columns;
  const py::object iloc = frame.attr("iloc");
  for (std::size_t c = 0; c < header.size(); ++c)
    columns.emplace_back(iloc[py::make_tuple(py::slice(0, rows, 1), c)].attr("tolist")());
  FrameText result{TableText(header), {}};
  std::vector<py::handle> cells(header.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < header.size(); ++c) cells[c] = columns[c][r];
    result.table.add_row(cells);
  }
  for (const py::handle label : frame.attr("index")) result.row_labels.push_back(py::str(label));
  return result;
}

// Discards what is written to it: the classic outputs of a run whose CSV tables are wanted.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct TablesText {
  std::string formula;
  std::string activities;
  RunSummary summary;
};

// The run of the table's text as a spreadsheet file, keeping only its CSV tables. Runs without
// the GIL. Throws InputError.
TablesText run_table(const Setup& setup, const std::string& table_text) {
  std::istringstream in(table_text);
  DiscardingBuffer discarding;
  std::ostream discarded(&discarding);
  std::ostringstream formula, activities;
  RunSettings settings = setup.settings;
  settings.csv_tables = true;
  RecordingConsole console;  // the summary keeps its lines
  RunSummary summary =
      run_analysis(*setup.set, settings, {in, "DataFrame.csv", table_text.size()},
                   {discarded, discarded, discarded, &formula, &activities}, console);
  return {formula.str(), activities.str(), std::move(summary)};
}

// A table the CSV writers wrote, read as pandas reads their files, with every number exact and
// the text columns as text (empty where empty).
py::object read_written_table(const std::string& csv,
                              const std::vector<std::string>& text_columns) {
  const py::object pandas = py::module_::import("pandas");
  const py::object stream = py::module_::import("io").attr("StringIO")(text(csv));
  py::dict types;
  for (const std::string& column : text_columns) types[py::str(column)] = py::str("str");
  py::object frame = pandas.attr("read_csv")(stream, py::arg("float_precision") = "round_trip",
                                             py::arg("dtype") = types);
  for (const std::string& column : text_columns)
    frame[py::str(column)] = frame[py::str(column)].attr("fillna")("");
  return frame;
}

py::tuple evaluate_table(const py::object& frame, double pressure_kbar, double temperature_c,
                         int model_set) {
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  const FrameText input = frame_text(frame);
  std::optional<TablesText> tables;
  std::optional<InputError> error;
  {
    py::gil_scoped_release release;
    try {
      tables = run_table(s, input.table.text());
    } catch (const InputError& e) {
      error = e;
    }
  }
  if (error) {
    const std::size_t row = error->line() >= 2 ? error->line() - 2 : 0;
    raise_value_error(error->line() >= 2 && row < input.row_labels.size()
                          ? "row " + input.row_labels[row] + ": " + error->what()
                          : std::string(error->what()));
  }
  py::object formula =
      read_written_table(tables->formula, {"sample", "mineral", "program", "status", "warning"});
  py::object activities =
      read_written_table(tables->activities, {"sample", "mineral", "program", "endmember"});
  std::vector<RunWarning> warnings = tables->summary.warnings;
  for (RunWarning& w : warnings) w.file.clear();
  formula.attr("attrs")["warnings"] = py::cast(warnings);
  formula.attr("attrs")["console_lines"] = texts(tables->summary.console_lines);
  return py::make_tuple(formula, activities);
}

// ---- files ----

RunSummary run_analysis_file(const std::filesystem::path& input, double pressure_kbar,
                             double temperature_c, int model_set, bool csv) {
  Setup s = setup(pressure_kbar, temperature_c, model_set);
  s.settings.csv_tables = csv;
  RunSummary summary;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    RecordingConsole console;  // the summary keeps its lines
    try {
      summary = run_file(*s.set, s.settings, input, console);
    } catch (const RunError& error) {
      failure = error.what();
    }
  }
  if (failure) raise_value_error(*failure);
  return summary;
}

py::object read_analyses(const std::filesystem::path& input) {
  std::vector<SampleRecord> records;
  std::vector<RunWarning> warnings;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    const auto warn = [&](std::size_t line, const std::string& message) {
      warnings.push_back({input, line, message});
    };
    try {
      InputFile in(input);
      const auto reader = make_sample_reader(in.stream(), input, warn);
      while (auto record = reader->next()) records.push_back(std::move(*record));
      in.check();
    } catch (const RunError& error) {
      failure = error.what();
    } catch (const MalformedNumber& malformed) {
      failure = malformed_in(input, malformed).what();
    } catch (const InputError& error) {
      failure = input_error_in(input, error).what();
    }
  }
  if (failure) raise_value_error(*failure);
  py::dict columns;
  py::list names, codes, lines;
  std::vector<py::list> oxides(kOxideCount);
  for (const SampleRecord& r : records) {
    names.append(text(r.name));
    codes.append(text(r.code));
    for (std::size_t i = 0; i < kOxideCount; ++i) oxides[i].append(r.wt[i]);
    lines.append(r.line);
  }
  columns["sample"] = names;
  columns["mineral"] = codes;
  for (std::size_t i = 0; i < kOxideCount; ++i) columns[py::str(oxide_name(i))] = oxides[i];
  columns["line"] = lines;
  const py::object pandas = py::module_::import("pandas");
  py::object frame = pandas.attr("DataFrame")(columns);
  for (std::size_t i = 0; i < kOxideCount; ++i)
    frame[py::str(oxide_name(i))] = frame[py::str(oxide_name(i))].attr("astype")("float64");
  frame["line"] = frame["line"].attr("astype")("int64");
  frame.attr("attrs")["warnings"] = py::cast(warnings);
  return frame;
}

template <typename Name>
py::dict by_name(const OxideVector& values, Name name_of) {
  py::dict d;
  for (std::size_t i = 0; i < kOxideCount; ++i) d[py::str(name_of(i))] = values[i];
  return d;
}

py::dict optional_by_name(const std::optional<OxideVector>& values,
                          std::string (*name_of)(std::size_t)) {
  return values ? by_name(*values, name_of) : py::dict();
}

}  // namespace

PYBIND11_MODULE(dovrel, m) {
  m.doc() =
      "Structural formulas and end-member activities with propagated uncertainties from "
      "electron-microprobe analyses: the evaluation of the dovrel62 and dovrel2 programs.";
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

  static const std::string evaluate_doc =
      "Evaluates one analysis: mineral is a code or an alias, oxides a mapping of oxide names "
      "to wt% (names as a spreadsheet header takes them; missing oxides 0) or a sequence of 11 "
      "values in the order " +
      oxide_names() + ". P in kbar, T in degC.";
  m.def("evaluate", &evaluate, py::arg("mineral"), py::arg("oxides"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62, evaluate_doc.c_str());
  m.def("evaluate_table", &evaluate_table, py::arg("frame"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62,
        "Evaluates every row of a pandas DataFrame (a mineral column, an optional sample "
        "column, oxide columns, as a spreadsheet file has them); returns the formula and "
        "activities tables as DataFrames with the columns of BASE_formula.csv and "
        "BASE_activities.csv.");
  m.def("run_file", &run_analysis_file, py::arg("path"), py::arg("P") = 6.0, py::arg("T") = 550.0,
        py::arg("model_set") = 62, py::arg("csv") = false,
        "Runs an analysis file as the programs do and writes their outputs beside it; returns "
        "the run's summary (written: the files written).");
  m.def("read_analyses", &read_analyses, py::arg("path"),
        "Reads an analysis file (classic, or .csv/.tsv) into a DataFrame that evaluate_table "
        "takes.");
}

}  // namespace dovrel::python
