// The Python module dovrel: the programs' evaluation of mineral analyses, from Python and
// pandas, with the programs' numbers. Nothing here prints: the order-equation solver's lines
// and the warnings of a run are returned with the results. The GIL is released while the
// models run.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/run.hpp"
#include "input/reader.hpp"
#include "python/core_lookups.hpp"

namespace py = pybind11;

namespace dovrel::python {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Keeps the order-equation solver's lines for the caller; never waits.
class RecordingConsole : public Console {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  void pause() override {}
  std::vector<std::string> lines;
};

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

std::string oxide_name(std::size_t i) { return trimmed(kOxides[i].oxide_text); }
std::string cation_name(std::size_t i) { return trimmed(kOxides[i].cation_text); }

std::string oxide_names() {
  std::string names;
  for (std::size_t i = 0; i < kOxideCount; ++i) names += (i ? ", " : "") + oxide_name(i);
  return names;
}

// Text from the core as a Python str: UTF-8, or Latin-1 where it is not valid UTF-8 (names
// in analysis files written on older systems).
py::str text(std::string_view bytes) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
  if (decoded == nullptr) {
    PyErr_Clear();
    decoded = PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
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
  if (const auto error = conditions_error(settings)) throw py::value_error(*error);
  return {set, model_set, settings};
}

// One analysis as the programs evaluate it, and what their outputs hold of it.
struct Evaluation {
  std::string sample;
  std::string mineral;  // the classic code, or the code as given when it names no mineral
  bool known_mineral = false;
  std::string program;
  int model_set = 0;
  double pressure_kbar = 0;
  double temperature_c = 0;
  std::string status;       // "ok", or why the sample was skipped
  std::string skip_reason;  // empty when evaluated
  std::string model_text, ferric_text, warning;
  double oxygens = kMissing;
  OxideVector oxides{};  // after the ferric estimate
  double total_wt = 0;
  OxideVector cations{};
  OxideVector cation_sd{};
  double cation_total = kMissing;
  std::vector<EndMemberRow> end_members;
  std::vector<std::string> console_lines;

  bool evaluated() const { return skip_reason.empty(); }
};

// Evaluates a record as a run does. Runs without the GIL.
Evaluation evaluate_one(const Setup& setup, SampleRecord record) {
  RecordingConsole console;
  const EvaluatedSample sample =
      evaluate_record(*setup.set, run_conditions(setup.settings), std::move(record), console);
  Evaluation e;
  e.sample = sample.record.name;
  e.known_mineral = sample.mineral.has_value();
  e.mineral = sample.mineral ? std::string(kMineralCodes[*sample.mineral]) : sample.record.code;
  e.program = std::string(setup.set->program);
  e.model_set = setup.model_set;
  e.pressure_kbar = setup.settings.pressure_kbar;
  e.temperature_c = setup.settings.temperature_c;
  e.oxides = sample.wt;
  for (double w : sample.wt) e.total_wt += w;
  e.console_lines = std::move(console.lines);
  e.cations.fill(kMissing);
  e.cation_sd.fill(kMissing);
  if (!sample.evaluation) {
    e.status = e.skip_reason = sample.skip_reason;
    return e;
  }
  const ModelResult& r = sample.evaluation->result;
  e.status = "ok";
  e.model_text = r.model_text;
  e.ferric_text = r.ferric_text;
  e.warning = r.warning;
  e.oxygens = r.oxygens;
  e.cations = r.cats;
  for (std::size_t i = 0; i < kOxideCount; ++i)
    e.cation_sd[i] = std::sqrt(sample.evaluation->uncertainty.cation_var[i]);
  e.cation_total = r.cation_total;
  e.end_members = endmember_rows(*sample.evaluation);
  return e;
}

// A cell of an oxide column or an oxide value: a number, or empty (None, NaN, blanks) for 0.
// Negative values count as 0, as in the analysis files. `where` names the cell for an error.
template <typename Where>
double analysed_value(py::handle value, const Where& where) {
  if (value.is_none()) return 0;
  if (py::isinstance<py::str>(value)) {
    const std::string text = trimmed(value.cast<std::string>());
    if (text.empty()) return 0;
    throw py::value_error("not a number: \"" + text + "\" (" + where() + ")");
  }
  double v = 0;
  try {
    v = py::float_(py::reinterpret_borrow<py::object>(value));
  } catch (const py::error_already_set&) {
    throw py::value_error("not a number: " + py::repr(value).cast<std::string>() + " (" + where() +
                          ")");
  }
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) throw py::value_error("not a finite number (" + where() + ")");
  return v > 0 ? v : 0.0;
}

// The oxide each column (or mapping key) feeds, refusing two columns for one oxide.
class OxideColumns {
 public:
  // False when the name is no oxide column.
  bool add(const std::string& name, std::size_t position) {
    const auto column = oxide_column(name);
    if (!column) return false;
    for (const Entry& e : entries_)
      if (e.column.oxide == column->oxide)
        throw py::value_error("the columns " + e.name + " and " + name + " both give " +
                              oxide_name(column->oxide));
    entries_.push_back({name, position, *column});
    return true;
  }

  struct Entry {
    std::string name;
    std::size_t position;
    OxideColumn column;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

OxideVector oxides_from(const py::object& oxides) {
  OxideVector wt{};
  if (py::isinstance<py::str>(oxides) || py::isinstance<py::bytes>(oxides))
    throw py::type_error("oxides must be a mapping of oxide names to wt% or a sequence of " +
                         std::to_string(kOxideCount) + " values");
  if (py::hasattr(oxides, "items")) {
    OxideColumns columns;
    std::vector<py::object> values;
    for (const py::handle item : oxides.attr("items")()) {
      const auto pair = py::reinterpret_borrow<py::tuple>(item);
      const std::string name = py::str(pair[0]);
      if (!columns.add(name, values.size()))
        throw py::value_error("\"" + name + "\" is not an oxide name; the oxides are " +
                              oxide_names());
      values.push_back(pair[1]);
    }
    for (const auto& e : columns.entries())
      wt[e.column.oxide] =
          e.column.factor * analysed_value(values[e.position], [&] { return e.name; });
    return wt;
  }
  const auto sequence = py::reinterpret_borrow<py::sequence>(oxides);
  if (!PySequence_Check(oxides.ptr()))
    throw py::type_error("oxides must be a mapping of oxide names to wt% or a sequence of " +
                         std::to_string(kOxideCount) + " values");
  if (sequence.size() != kOxideCount)
    throw py::value_error("expected " + std::to_string(kOxideCount) + " oxide values (" +
                          oxide_names() + "), got " + std::to_string(sequence.size()));
  for (std::size_t i = 0; i < kOxideCount; ++i)
    wt[i] = analysed_value(sequence[i], [i] { return oxide_name(i); });
  return wt;
}

Evaluation evaluate(const std::string& mineral, const py::object& oxides, double pressure_kbar,
                    double temperature_c, int model_set) {
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  SampleRecord record;
  record.code = mineral;
  record.wt = oxides_from(oxides);
  std::optional<Evaluation> evaluation;
  {
    py::gil_scoped_release release;
    evaluation = evaluate_one(s, std::move(record));
  }
  if (!evaluation->known_mineral) raise_value_error(evaluation->skip_reason);
  return std::move(*evaluation);
}

// ---- tables ----

std::vector<SampleRecord> analyses_from_frame(const py::object& frame) {
  const py::object pandas = py::module_::import("pandas");
  if (!py::isinstance(frame, pandas.attr("DataFrame")))
    throw py::type_error("evaluate_table takes a pandas DataFrame");
  std::optional<std::size_t> mineral_column, sample_column;
  OxideColumns oxide_columns;
  std::size_t position = 0;
  for (const py::handle label : frame.attr("columns")) {
    const std::string name = py::str(label);
    const auto text = text_column(name);
    if (text == TextColumn::mineral && !mineral_column)
      mineral_column = position;
    else if (text == TextColumn::sample && !sample_column)
      sample_column = position;
    else
      oxide_columns.add(name, position);
    ++position;
  }
  if (!mineral_column)
    throw py::value_error("no mineral column (mineral or code) in the DataFrame");
  if (oxide_columns.entries().empty())
    throw py::value_error("no oxide column recognised in the header of the DataFrame");

  const std::size_t rows = py::len(frame);
  const py::object iloc = frame.attr("iloc");
  const py::object index = frame.attr("index");
  const auto column_values = [&](std::size_t column) {
    return py::list(iloc[py::make_tuple(py::slice(0, rows, 1), column)].attr("tolist")());
  };
  const auto text_of = [](py::handle cell) -> std::string {
    if (cell.is_none()) return "";
    if (py::isinstance<py::float_>(cell) && std::isnan(cell.cast<double>())) return "";
    return py::str(cell);
  };

  std::vector<SampleRecord> analyses(rows);
  const py::list codes = column_values(*mineral_column);
  for (std::size_t row = 0; row < rows; ++row) analyses[row].code = text_of(codes[row]);
  if (sample_column) {
    const py::list names = column_values(*sample_column);
    for (std::size_t row = 0; row < rows; ++row) analyses[row].name = text_of(names[row]);
  } else {
    for (SampleRecord& a : analyses) a.name = a.code + " untitled";
  }
  for (const auto& e : oxide_columns.entries()) {
    const py::list cells = column_values(e.position);
    for (std::size_t row = 0; row < rows; ++row) {
      const auto where = [&] {
        return "row " + py::str(index[py::int_(row)]).cast<std::string>() + ", column " + e.name;
      };
      analyses[row].wt[e.column.oxide] = e.column.factor * analysed_value(cells[row], where);
    }
  }
  return analyses;
}

std::vector<Evaluation> evaluate_all(const Setup& setup, std::vector<SampleRecord> analyses) {
  std::vector<Evaluation> evaluations;
  evaluations.reserve(analyses.size());
  for (SampleRecord& a : analyses) evaluations.push_back(evaluate_one(setup, std::move(a)));
  return evaluations;
}

// The columns of a table, filled by name row by row without the GIL, then made into a
// DataFrame of typed columns in their order.
class Columns {
 public:
  explicit Columns(std::vector<std::string> names)
      : names_(std::move(names)), cells_(names_.size()) {
    for (std::size_t i = 0; i < names_.size(); ++i) position_[names_[i]] = i;
  }
  void add(const std::string& name, double value) { cells<Numbers>(name).push_back(value); }
  void add(const std::string& name, std::optional<double> value) {
    add(name, value ? *value : kMissing);
  }
  void add(const std::string& name, std::string_view value) {
    cells<Texts>(name).emplace_back(value);
  }
  void add(const std::string& name, int value) { cells<Integers>(name).push_back(value); }
  void add(const std::string& name, std::size_t value) {
    cells<Integers>(name).push_back(static_cast<std::int64_t>(value));
  }
  void add(const std::string& name, bool value) { cells<Flags>(name).push_back(value); }

  py::object frame() const {
    py::dict data;
    for (std::size_t i = 0; i < names_.size(); ++i)
      data[py::str(names_[i])] = std::visit([](const auto& c) { return column(c); }, cells_[i]);
    return py::module_::import("pandas").attr("DataFrame")(data, py::arg("columns") = names_);
  }

 private:
  using Numbers = std::vector<double>;
  using Integers = std::vector<std::int64_t>;
  using Flags = std::vector<std::uint8_t>;
  using Texts = std::vector<std::string>;
  using Cells = std::variant<std::monostate, Numbers, Integers, Flags, Texts>;

  template <typename T>
  T& cells(const std::string& name) {
    Cells& c = cells_.at(position_.at(name));
    if (std::holds_alternative<std::monostate>(c)) c.emplace<T>();
    return std::get<T>(c);
  }

  static py::object column(std::monostate) { return py::list(); }
  static py::object column(const Texts& c) { return texts(c); }
  static py::object column(const Numbers& c) { return py::array_t<double>(c.size(), c.data()); }
  static py::object column(const Integers& c) {
    return py::array_t<std::int64_t>(c.size(), c.data());
  }
  static py::object column(const Flags& c) {
    py::array_t<bool> flags(c.size());
    std::copy(c.begin(), c.end(), flags.mutable_data());
    return flags;
  }

  std::vector<std::string> names_;
  std::vector<Cells> cells_;
  std::unordered_map<std::string, std::size_t> position_;
};

void add_run_columns(Columns& table, const Evaluation& e) {
  table.add("sample", e.sample);
  table.add("mineral", e.mineral);
  table.add("program", e.program);
  table.add("model_set", e.model_set);
  table.add("P_kbar", e.pressure_kbar);
  table.add("T_C", e.temperature_c);
}

struct Tables {
  Columns formula{formula_columns()};
  Columns activities{activities_columns()};
};

Tables tables_of(const std::vector<Evaluation>& evaluations) {
  Tables tables;
  Columns& formula = tables.formula;
  Columns& activities = tables.activities;
  for (const Evaluation& e : evaluations) {
    add_run_columns(formula, e);
    formula.add("status", e.status);
    formula.add("oxygens", e.oxygens);
    for (std::size_t i = 0; i < kOxideCount; ++i) formula.add(oxide_name(i), e.oxides[i]);
    formula.add("total_wt", e.total_wt);
    for (std::size_t i = 0; i < kOxideCount; ++i) formula.add(cation_name(i), e.cations[i]);
    for (std::size_t i = 0; i < kOxideCount; ++i)
      formula.add(cation_name(i) + "_sd", e.cation_sd[i]);
    formula.add("cation_total", e.cation_total);
    formula.add("warning", e.warning);
    for (const EndMemberRow& row : e.end_members) {
      add_run_columns(activities, e);
      activities.add("endmember", row.name);
      activities.add("activity", row.activity);
      activities.add("sd", row.sd);
      activities.add("rel_sd_pct", row.rel_sd_pct);
      activities.add("ideal_activity", row.ideal_activity);
      activities.add("gamma", row.gamma);
      activities.add("reported", row.reported);
    }
  }
  return tables;
}

py::tuple evaluate_table(const py::object& frame, double pressure_kbar, double temperature_c,
                         int model_set) {
  const Setup s = setup(pressure_kbar, temperature_c, model_set);
  std::vector<SampleRecord> analyses = analyses_from_frame(frame);
  std::optional<Tables> tables;
  {
    py::gil_scoped_release release;
    tables = tables_of(evaluate_all(s, std::move(analyses)));
  }
  return py::make_tuple(tables->formula.frame(), tables->activities.frame());
}

// ---- files ----

RunSummary run_analysis_file(const std::filesystem::path& input, double pressure_kbar,
                             double temperature_c, int model_set, bool csv) {
  Setup s = setup(pressure_kbar, temperature_c, model_set);
  if (csv) throw py::value_error("csv tables are not written by this build");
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

// The columns of read_analyses: what evaluate_table takes, and the line of each sample.
std::vector<std::string> analysis_columns() {
  std::vector<std::string> names{"sample", "mineral"};
  for (std::size_t i = 0; i < kOxideCount; ++i) names.push_back(oxide_name(i));
  names.push_back("line");
  return names;
}

py::object read_analyses(const std::filesystem::path& input) {
  Columns table(analysis_columns());
  std::vector<RunWarning> warnings;
  std::optional<std::string> failure;
  {
    py::gil_scoped_release release;
    try {
      InputFile in(input);
      AnalysisReader reader(in.stream(), [&](std::size_t line, const std::string& text) {
        warnings.push_back({input, line, text});
      });
      while (auto r = reader.next()) {
        table.add("sample", r->name);
        table.add("mineral", r->code);
        for (std::size_t i = 0; i < kOxideCount; ++i) table.add(oxide_name(i), r->wt[i]);
        table.add("line", r->line);
      }
      in.check();
    } catch (const RunError& error) {
      failure = error.what();
    } catch (const MalformedNumber& malformed) {
      failure = malformed_in(input, malformed).what();
    }
  }
  if (failure) raise_value_error(*failure);
  py::object frame = table.frame();
  frame.attr("attrs")["warnings"] = py::cast(warnings);
  return frame;
}

template <typename T>
py::dict by_name(const OxideVector& values, T name_of) {
  py::dict d;
  for (std::size_t i = 0; i < kOxideCount; ++i) d[py::str(name_of(i))] = values[i];
  return d;
}

py::object number_or_none(double v) {
  return std::isnan(v) ? py::object(py::none()) : py::float_(v);
}

}  // namespace

PYBIND11_MODULE(dovrel, m) {
  m.doc() =
      "Structural formulas and end-member activities with propagated uncertainties from "
      "electron-microprobe analyses: the evaluation of the dovrel62 and dovrel2 programs.";

  py::class_<EndMemberRow>(m, "EndMember", "One end-member of an evaluated analysis.")
      .def_readonly("name", &EndMemberRow::name)
      .def_readonly("activity", &EndMemberRow::activity,
                    "a*gamma; None where the model gives the end-member no activity")
      .def_readonly("sd", &EndMemberRow::sd, "the standard deviation the report prints")
      .def_readonly("rel_sd_pct", &EndMemberRow::rel_sd_pct, "100 * sd / activity")
      .def_readonly("ideal_activity", &EndMemberRow::ideal_activity)
      .def_readonly("gamma", &EndMemberRow::gamma)
      .def_readonly("reported", &EndMemberRow::reported,
                    "True when the report prints numbers for the end-member")
      .def("__repr__", [](const EndMemberRow& row) {
        return "EndMember(" + row.name +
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
      .def_property_readonly("oxygens",
                             [](const Evaluation& e) { return number_or_none(e.oxygens); })
      .def_property_readonly(
          "oxides", [](const Evaluation& e) { return by_name(e.oxides, oxide_name); },
          "wt% by oxide, after the ferric estimate")
      .def_readonly("total_wt", &Evaluation::total_wt)
      .def_property_readonly("cations",
                             [](const Evaluation& e) {
                               return e.evaluated() ? by_name(e.cations, cation_name) : py::dict();
                             })
      .def_property_readonly("cation_sd",
                             [](const Evaluation& e) {
                               return e.evaluated() ? by_name(e.cation_sd, cation_name)
                                                    : py::dict();
                             })
      .def_property_readonly("cation_total",
                             [](const Evaluation& e) { return number_or_none(e.cation_total); })
      .def_readonly("end_members", &Evaluation::end_members)
      .def_property_readonly(
          "console_lines", [](const Evaluation& e) { return texts(e.console_lines); },
          "lines of the order-equation solver")
      .def("__repr__", [](const Evaluation& e) {
        return "Evaluation(" + e.mineral + ", " + e.status + ", " +
               std::to_string(e.end_members.size()) + " end-members)";
      });

  py::class_<RunWarning>(m, "RunWarning", "A warning of a run, as the command line gives it.")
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
      "to wt% (missing ones 0) or a sequence of 11 values in the order " +
      oxide_names() + ". P in kbar, T in degC.";
  m.def("evaluate", &evaluate, py::arg("mineral"), py::arg("oxides"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62, evaluate_doc.c_str());
  m.def("evaluate_table", &evaluate_table, py::arg("frame"), py::arg("P") = 6.0,
        py::arg("T") = 550.0, py::arg("model_set") = 62,
        "Evaluates every row of a pandas DataFrame (a mineral column, an optional sample "
        "column, oxide columns); returns the formula and activities tables as DataFrames.");
  m.def("run_file", &run_analysis_file, py::arg("path"), py::arg("P") = 6.0, py::arg("T") = 550.0,
        py::arg("model_set") = 62, py::arg("csv") = false,
        "Runs an analysis file as the programs do and writes their outputs beside it.");
  m.def("read_analyses", &read_analyses, py::arg("path"),
        "Reads an analysis file into a DataFrame that evaluate_table takes.");
}

}  // namespace dovrel::python
