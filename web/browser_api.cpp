// The page's module: the run of one file and the average P–T of the window's tabs, for
// JavaScript through embind. Files cross in emscripten's file system; every failure comes back
// as a status and a message, never as an exception. See web/README.md for the objects.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/cli.hpp"
#include "app/front_end.hpp"
#include "run/pt_form.hpp"
#include "input/minerals.hpp"
#include "input/text_input.hpp"
#include "output/pt_outputs.hpp"
#include "pt/diagram.hpp"
#include "run/plot_data.hpp"
#include "run/pt_run.hpp"
#include "run/run.hpp"
#include "thermo/dataset.hpp"

namespace dovrel {
namespace {

using emscripten::val;

// The page refuses larger files (some 150,000 analyses): the outputs, some ten times the
// input, stay in the browser's memory beside it.
constexpr double kMaxInputBytes = 16.0 * 1024 * 1024;

// What the P–T part needs of the last run.
struct LastRun {
  // Null until a run succeeds; average_pt refuses to work while it is null.
  const ModelSet* set = nullptr;
  std::filesystem::path input;
  std::string start_p, start_t;   // the run's P and T as typed: the fit starts there
  std::vector<RunSample> samples;  // evaluated, the first kKeptSamples
};
// Shared by run, pt_choices and average_pt. run empties it first and fills it only after run_file
// returns, so a failed run leaves nothing for the P–T calls.
LastRun last_run;

// NaN becomes null, so the page sees a missing value rather than a number.
val number_or_null(double value) { return std::isnan(value) ? val::null() : val(value); }

// Both an empty optional and a NaN inside one give null.
val optional_number(const std::optional<double>& value) {
  return value ? number_or_null(*value) : val::null();
}

// Builds a JavaScript array by pushing the converted form of each item, in the range's order.
template <class Items, class Convert>
val array_of(const Items& items, Convert convert) {
  val array = val::array();
  for (const auto& item : items) array.call<void>("push", convert(item));
  return array;
}

// Text for JavaScript: names and messages carry the bytes of the file they come from; those
// that are not UTF-8 are read as Windows-1252, as the CSV tables read them.
val text(std::string_view bytes) { return val(as_utf8(bytes)); }

val strings(const std::vector<std::string>& items) {
  return array_of(items, [](const std::string& s) { return text(s); });
}

// A missing or non-string option gives an empty string, which callers treat as not given (the
// sheet, the assemblage).
std::string text_of(const val& options, const char* name) {
  const val value = options[name];
  return value.isString() ? value.as<std::string>() : std::string();
}

// Undefined and null count as false; any other value goes through as<bool>.
bool flag_of(const val& options, const char* name) {
  const val value = options[name];
  return !value.isUndefined() && !value.isNull() && value.as<bool>();
}

// 2 selects set 2; any other number, 62 included, selects set 62.
const ModelSet& model_set(int name) { return name == 2 ? set2_models() : set62_models(); }

// "FILE:LINE: warning: text", as the command line writes a warning after its program's name.
std::string warning_text(const RunWarning& warning) {
  return warning.file.string() + (warning.line == 0 ? "" : ":" + std::to_string(warning.line)) +
         ": warning: " + warning.text;
}

// The plot numbers of the evaluated samples; a mineral's samples all list the cations that
// are not zero in some sample of it, as the Plot tab offers them.
val plot_of(const std::vector<PlotSample>& samples, const std::vector<std::size_t>& lines) {
  // Gathered once per mineral over all samples, so every sample of a mineral lists the same cation
  // names in the same order.
  std::vector<std::pair<Mineral, std::vector<std::string>>> cations;
  for (const Mineral mineral : minerals_in(samples))
    cations.emplace_back(mineral, choices(samples, mineral, Quantity::cations));
  val plot = val::array();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PlotSample& sample = samples[i];
    val point = val::object();
    point.set("mineral", std::string(kMineralCodes[sample.mineral]));
    point.set("sample", text(sample.name));
    // `lines` runs parallel to `samples`: run pushes both in the same hook, so index i matches.
    point.set("line", lines[i]);
    point.set("endMembers", array_of(sample.end_members, [](const EndMemberValue& e) {
      val item = val::object();
      item.set("name", std::string(e.name));
      item.set("activity", number_or_null(e.activity));
      item.set("sd", number_or_null(e.sd));
      return item;
    }));
    const auto& names =
        std::find_if(cations.begin(), cations.end(), [&](const auto& c) {
          return c.first == sample.mineral;
        })->second;
    // A series over this one sample holds one value per name, hence front().
    const std::vector<Series> values = series({sample}, sample.mineral, Quantity::cations, names);
    point.set("cations", array_of(values, [](const Series& s) {
      val item = val::object();
      item.set("name", s.name);
      item.set("value", number_or_null(s.value.front()));
      item.set("sd", number_or_null(s.sd.front()));
      return item;
    }));
    plot.call<void>("push", point);
  }
  return plot;
}

val run(val options) {
  // Every field is set before any work, so a failure returns the same shape with empty values.
  val answer = val::object();
  val warnings = val::array();
  answer.set("samples", 0);
  answer.set("skipped", val::array());
  // `warnings` is a handle to the array stored here, so pushes made later, by the hooks too, show
  // in the answer.
  answer.set("warnings", warnings);
  answer.set("outputs", val::array());
  answer.set("report", val::null());
  answer.set("plot", val::array());
  // Sets status and message on the prepared answer and returns it; used as `return fail(...)`.
  const auto fail = [&](int status, const std::string& message) {
    answer.set("status", status);
    answer.set("message", text(message));
    return answer;
  };
  // Cleared before anything can fail, so pt_choices and average_pt never see a previous run after
  // a failed one.
  last_run = {};

  const ModelSet& set = model_set(options["modelSet"].as<int>());
  const std::filesystem::path input = text_of(options, "input");
  RunSettings settings;
  settings.csv_tables = flag_of(options, "csvTables");
  settings.workbook = flag_of(options, "workbook");
  if (const std::string sheet = text_of(options, "sheet"); !sheet.empty()) settings.sheet = sheet;
  const std::string p = text_of(options, "P"), t = text_of(options, "T");
  // The text as typed is kept as well: the P–T fit later starts from it.
  const std::optional<double> pressure = parse_number(p), temperature = parse_number(t);
  if (!pressure) return fail(kExitUsage, "the pressure (-P, kbar) must be a number, got \"" + p + "\"");
  if (!temperature)
    return fail(kExitUsage, "the temperature (-T, degC) must be a number, got \"" + t + "\"");
  settings.pressure_kbar = *pressure;
  settings.temperature_c = *temperature;
  // An error stops the run with a usage status; a warning is only recorded and the run goes on.
  if (const auto error = conditions_error(settings)) return fail(kExitUsage, *error);
  if (const auto asked = conditions_warning(settings))
    warnings.call<void>("push", "warning: " + *asked);

  const val on_progress = options["onProgress"];
  std::vector<PlotSample> plot;
  std::vector<std::size_t> plot_lines;
  // Filled by the sample hook and moved into last_run only at the end, so a thrown run keeps
  // last_run empty.
  LastRun kept{&set, input, p, t, {}};
  RunHooks hooks;
  // Progress is reported only when the page passes a function; the counts go as doubles to become
  // JavaScript numbers.
  if (on_progress.typeOf().as<std::string>() == "function")
    hooks.progress = [&](const RunProgress& progress) {
      on_progress(static_cast<double>(progress.bytes_read),
                  static_cast<double>(progress.bytes_total),
                  static_cast<double>(progress.samples_done));
    };
  hooks.warning = [&](const RunWarning& warning) {
    warnings.call<void>("push", text(warning_text(warning)));
  };
  // A sample without plot data is left out of both the plot and the kept samples; the plot takes
  // all others, kept.samples only the first kKeptSamples.
  hooks.sample = [&](const SampleOutcome& sample) {
    auto point = plot_sample(sample);
    if (!point) return;
    plot.push_back(std::move(*point));
    plot_lines.push_back(sample.record.line);
    if (kept.samples.size() < kKeptSamples) {
      const ModelResult& result = sample.evaluation->result;
      kept.samples.push_back({sample.record, std::string(kMineralCodes[*sample.mineral]),
                             result.needs_h2o, result.needs_co2});
    }
  };
  QuietConsole console;
  RunSummary summary;
  // Any exception of the run becomes the failed status with its message; warnings already pushed
  // stay in the answer.
  try {
    summary = run_file(set, settings, input, console, hooks);
  } catch (const std::exception& error) {
    return fail(kExitFailed, error.what());
  }
  // The summary's console lines come after the warnings the hooks pushed during the run.
  for (const std::string& line : summary.console_lines) warnings.call<void>("push", text(line));
  answer.set("status", kExitOk);
  answer.set("message", summary_line(summary));
  answer.set("samples", summary.evaluated);
  answer.set("skipped", array_of(summary.skipped_samples, [](const SkippedSample& skipped) {
    val item = val::object();
    item.set("line", skipped.line);
    item.set("sample", text(skipped.name));
    item.set("reason", text(skipped.reason));
    return item;
  }));
  answer.set("outputs", array_of(summary.written, [](const std::filesystem::path& path) {
    return val(path.string());
  }));
  // The report is the first written file; it stays null when nothing was written.
  if (!summary.written.empty()) answer.set("report", summary.written.front().string());
  answer.set("plot", plot_of(plot, plot_lines));
  last_run = std::move(kept);
  return answer;
}

// Lists the kept samples of the last run; an id is a position in last_run.samples, the number
// average_pt accepts. Before any successful run every list is empty.
val pt_choices() {
  val answer = val::object();
  const std::vector<std::string> assemblages = assemblage_names(last_run.samples);
  answer.set("hasAssemblages", !assemblages.empty());
  answer.set("assemblages", strings(assemblages));
  val samples = val::array();
  // Pointers into last_run.samples, which nothing changes during this call.
  std::vector<const RunSample*> all;
  for (std::size_t id = 0; id < last_run.samples.size(); ++id) {
    const RunSample& sample = last_run.samples[id];
    all.push_back(&sample);
    val item = val::object();
    item.set("id", id);
    item.set("mineral", sample.mineral);
    item.set("sample", text(sample.record.name));
    item.set("line", sample.record.line);
    item.set("assemblage",
             sample.record.assemblage ? text(*sample.record.assemblage) : val::null());
    samples.call<void>("push", item);
  }
  answer.set("samples", samples);
  answer.set("purePhases", array_of(kPurePhaseBoxes, [](std::string_view name) {
    return val(std::string(name));
  }));
  answer.set("defaultPurePhases", strings(default_pure_phases(all)));
  return answer;
}

// A pair ordered [T in °C, P in kbar].
val point(const DiagramPoint& p) {
  val pair = val::array();
  pair.call<void>("push", p.t_c);
  pair.call<void>("push", p.p_kbar);
  return pair;
}

val points(const std::vector<DiagramPoint>& line) { return array_of(line, point); }

// trace.reaction indexes result.reactions, giving each trace its reaction text.
val diagram_of(const PtDiagram& diagram, const pt::PtResult& result) {
  val axes = val::object();
  axes.set("tMin", diagram.axes.t_c.low);
  axes.set("tMax", diagram.axes.t_c.high);
  axes.set("pMin", diagram.axes.p_kbar.low);
  axes.set("pMax", diagram.axes.p_kbar.high);
  val answer = val::object();
  answer.set("axes", axes);
  answer.set("result", point(diagram.result));
  answer.set("reactions", array_of(diagram.reactions, [&](const ReactionTrace& trace) {
    val item = val::object();
    item.set("reaction", trace.reaction);
    item.set("text", result.reactions[trace.reaction].text);
    item.set("pieces", array_of(trace.pieces, points));
    item.set("label", trace.label ? point(*trace.label) : val::null());
    return item;
  }));
  answer.set("ellipse1sd", points(diagram.ellipse_1sd));
  answer.set("ellipse95", points(diagram.ellipse_95));
  return answer;
}

// Closing before the check lets a failure of the last flush show in the stream state too.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw RunError("cannot write " + path.string());
}

// Refuses with an error message rather than throwing; `ok` turns true only after the fit, the
// files and the diagram are all done.
val average_pt(val request) {
  val answer = val::object();
  answer.set("ok", false);
  answer.set("result", val::null());
  answer.set("reportText", "");
  answer.set("diagram", val::null());
  answer.set("outputs", val::array());
  const auto fail = [&](const std::string& error) {
    answer.set("error", text(error));
    return answer;
  };
  // Needs a successful run made with set 62.
  if (last_run.set == nullptr || last_run.set->name != "62")
    return fail("average P-T needs model set 62");

  // The phases of the request: its samples, or those of its assemblage.
  std::vector<std::size_t> chosen;
  const std::string assemblage = text_of(request, "assemblage");
  const val ids = request["ids"];
  // A non-array `ids` counts as none, and the assemblage chooses instead.
  const std::size_t id_count = ids.isArray() ? ids["length"].as<std::size_t>() : 0;
  for (std::size_t i = 0; i < id_count; ++i) {
    const double id = ids[i].as<double>();
    // The negated test also refuses NaN; a fraction such as 2.5 passes and truncates to 2. With
    // three kept samples, id 3 fails.
    if (!(id >= 0 && id < static_cast<double>(last_run.samples.size())))
      return fail("no sample " + ids[i].call<std::string>("toString") + " in the last run");
    chosen.push_back(static_cast<std::size_t>(id));
  }
  // The assemblage is used only without ids; an empty one chooses nothing and fails below.
  if (id_count == 0)
    for (std::size_t i = 0; i < last_run.samples.size(); ++i)
      if (!assemblage.empty() && last_run.samples[i].record.assemblage == assemblage)
        chosen.push_back(i);
  // Example: ids [2, 0, 2] become [0, 2].
  std::sort(chosen.begin(), chosen.end());  // input order, as the command line takes them
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  if (chosen.empty()) return fail("no sample chosen: choose the samples of one assemblage");

  PtForm form;
  form.start_p = last_run.start_p;
  form.start_t = last_run.start_t;
  const val phases = request["purePhases"];
  const std::size_t phase_count = phases.isArray() ? phases["length"].as<std::size_t>() : 0;
  // Names among the boxes go to pure_phases, others are joined with commas into other_phases:
  // "foo", "bar" give "foo,bar".
  for (std::size_t i = 0; i < phase_count; ++i) {
    const std::string name = phases[i].as<std::string>();
    if (std::find(std::begin(kPurePhaseBoxes), std::end(kPurePhaseBoxes), name) !=
        std::end(kPurePhaseBoxes))
      form.pure_phases.push_back(name);
    else
      form.other_phases += (form.other_phases.empty() ? "" : ",") + name;
  }
  const val a_h2o = request["aH2O"];
  // Taken only when a number, then written as text because the form holds what a user would type.
  if (a_h2o.isNumber()) form.a_h2o = fmt::format("{}", a_h2o.as<double>());
  const std::string mode = text_of(request, "mode");
  // "P" gives p_at_t, "T" gives t_at_p, any other value the full P–T fit.
  form.mode = mode == "P" ? pt::Mode::p_at_t : mode == "T" ? pt::Mode::t_at_p : pt::Mode::pt;
  form.given = text_of(request, "at");
  form.independent = flag_of(request, "independent");
  auto settings = pt_settings(form);
  // pt_settings returns either a message, passed back as the error, or the settings.
  if (const auto* problem = std::get_if<std::string>(&settings)) return fail(*problem);
  const PtRunSettings& chosen_settings = std::get<PtRunSettings>(settings);

  // Named after the assemblage whose samples these are exactly, as the window names it.
  PtAssemblageInput input;
  // The name is given only when the chosen samples are exactly one assemblage's members: members
  // are gathered in increasing order, as chosen is sorted, so [0, 2] against [0, 1, 2] leaves no
  // name.
  for (const std::string& name : assemblage_names(last_run.samples)) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < last_run.samples.size(); ++i)
      if (last_run.samples[i].record.assemblage == name) members.push_back(i);
    if (members == chosen) input.name = name;
  }
  for (const std::size_t i : chosen) input.samples.push_back(last_run.samples[i].record);

  try {
    QuietConsole console;
    const PtAssemblageOutcome outcome =
        compute_assemblage(*last_run.set, chosen_settings, input, false, console);
    const pt::PtResult& r = outcome.result;
    const pt::FitResult& f = r.fit;
    const bool has_result = r.has_result();
    // Without a result every number is null, so the page shows nothing rather than an unfitted
    // value.
    const auto number = [&](double v) { return has_result ? val(v) : val::null(); };
    const auto optional = [&](const std::optional<double>& v) {
      return has_result ? optional_number(v) : val::null();
    };
    val result = val::object();
    result.set("P_kbar", number(f.p_kbar));
    result.set("sd_P_kbar", optional(f.sd_p));
    result.set("T_C", number(r.t_c));
    result.set("sd_T_C", optional(f.sd_t));
    result.set("cor", optional(f.cor));
    result.set("sigfit", optional(f.sigfit));
    result.set("sigfit_limit", optional(f.sigfit_95));
    // Notes are joined with "; ", or null when there are none.
    result.set("notes", r.notes.empty() ? val::null() : val(fmt::format("{}", fmt::join(r.notes, "; "))));

    // Named as the command line names a file given in its folder.
    const PtRunDescription description{last_run.set->program, last_run.input.filename().string(),
                                       chosen_settings.mode,  chosen_settings.p_kbar,
                                       chosen_settings.t_c,   chosen_settings.independent,
                                       false};
    std::ostringstream report, table, end_members;
    write_pt_report_heading(report, description);
    write_pt_report_assemblage(report, description, outcome);
    write_pt_header(table);
    write_pt_row(table, outcome);
    write_pt_end_members_header(end_members);
    write_pt_end_member_rows(end_members, outcome);
    // The files go into emscripten's file system beside the input, before the reply, so the page
    // can read them at once.
    const PtOutputPaths paths = pt_output_paths(last_run.input);
    write_file(paths.report, report.str());
    write_file(paths.table, table.str());
    write_file(paths.end_members, end_members.str());

    // There may be no diagram; it then becomes null.
    const std::optional<PtDiagram> diagram = pt_diagram(r, thermo::dataset62());
    answer.set("ok", true);
    answer.set("error", "");
    answer.set("result", result);
    answer.set("reportText", text(report.str()));
    answer.set("diagram", diagram ? diagram_of(*diagram, r) : val::null());
    answer.set("outputs", strings({paths.report.string(), paths.table.string(),
                                   paths.end_members.string()}));
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  return answer;
}

// The version string compiled into the module.
std::string version() { return DOVREL_VERSION; }
// 16 MiB, 16,777,216 bytes, as a double for JavaScript.
double max_input_bytes() { return kMaxInputBytes; }

}  // namespace
}  // namespace dovrel

// The JavaScript names of the module's five functions, in camelCase.
EMSCRIPTEN_BINDINGS(dovrel) {
  emscripten::function("run", &dovrel::run);
  emscripten::function("ptChoices", &dovrel::pt_choices);
  emscripten::function("averagePt", &dovrel::average_pt);
  emscripten::function("version", &dovrel::version);
  emscripten::function("maxInputBytes", &dovrel::max_input_bytes);
}
