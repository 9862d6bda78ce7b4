/*
 * Computes the average P–T of each assemblage of a file and writes its outputs. read_pt_input
 * groups a file's rows, analyses or a table of activities, into assemblages in order of first
 * appearance. compute_assemblage re-evaluates an assemblage's samples with the models at each P–T
 * asked for and adds the given activities and pure phases. run_pt_file hands the assemblages to
 * run_ordered, one per batch, and writes the report and two tables in input order. It then puts
 * all outputs in place together.
 */
#include "run/pt_run.hpp"

#include <algorithm>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "input/input_error.hpp"
#include "input/sample_reader.hpp"
#include "input/table_reader.hpp"
#include "input/table_rows.hpp"
#include "input/workbook.hpp"
#include "output/workbook_writer.hpp"
#include "pt/standard_states.hpp"
#include "run/ordered_run.hpp"
#include "run/recorded_console.hpp"
#include "thermo/dataset.hpp"
#include "thermo/properties.hpp"

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// Assemblages are few and each is long: one at a time to a thread.
constexpr std::size_t kAssemblagesPerBatch = 1;

std::vector<pt::GivenActivity> pure_phases(const std::vector<std::string>& names,
                                           const PtRunSettings& settings) {
  std::vector<pt::GivenActivity> pure;
  for (const std::string& name : names) {
    pt::GivenActivity given;
    given.name = name;
    // No break, so of duplicate names in the settings the last one wins; a name with none keeps
    // the GivenActivity default.
    for (const auto& [activity_name, activity] : settings.activities)
      if (activity_name == name) given.activity = activity;
    pure.push_back(std::move(given));
  }
  return pure;
}

std::vector<std::string> pure_phase_labels(const std::vector<pt::GivenActivity>& pure) {
  std::vector<std::string> labels;
  for (const pt::GivenActivity& given : pure)
    labels.push_back(given.activity == 1 ? given.name
                                         : fmt::format("{} (a = {})", given.name, given.activity));
  return labels;
}

pt::PhaseEvaluation phase_at(const ModelSet& set, const SampleRecord& record,
                             const Conditions& conditions, Console& console) {
  pt::PhaseEvaluation phase;
  ModelDerivatives derivatives;
  // The derivatives are filled only where the model evaluates the analysis.
  EvaluatedSample sample = evaluate_record(set, conditions, record, console, &derivatives);
  phase.sample = record.name;
  phase.model = sample.mineral;
  // The classic code where the code names a mineral, else the code as written.
  phase.mineral = sample.mineral ? std::string(kMineralCodes[*sample.mineral]) : record.code;
  // A skipped sample carries only its name, mineral and skip reason; result and uncertainty stay
  // default.
  if (!sample.evaluation) {
    phase.skip_reason = sample.skip_reason;
    return phase;
  }
  phase.wt = sample.wt;
  phase.result = std::move(sample.evaluation->result);
  phase.uncertainty = sample.evaluation->uncertainty;
  phase.derivatives = derivatives;
  return phase;
}

void add_warning(PtRunSummary& summary, const RunHooks& hooks, RunWarning warning) {
  // The warning is stored first, and the hook is given the stored copy.
  summary.warnings.push_back(std::move(warning));
  if (hooks.warning) hooks.warning(summary.warnings.back());
}

// The index of the assemblage named so, added in order of first appearance.
PtAssemblageInput& assemblage_named(PtInput& input, std::map<std::string, std::size_t>& index,
                                    const std::optional<std::string>& name, std::size_t line) {
  // A row without the column (no name) joins the one unnamed assemblage with key ""; a row with
  // the column but an empty cell throws.
  if (name && name->empty())
    throw InputError(line, "no assemblage named in this row (the assemblage column is empty)");
  const std::string key = name.value_or("");
  // emplace fails for a name already seen, so its existing position is reused; a new name gets the
  // next position.
  const auto [it, added] = index.emplace(key, input.assemblages.size());
  if (added) input.assemblages.push_back({key, {}, {}});
  return input.assemblages[it->second];
}

}  // namespace

std::optional<std::string> pure_phase_error(std::string_view name) {
  const thermo::EndMemberData* end_member = thermo::dataset62().find(name);
  if (end_member == nullptr) return fmt::format("\"{}\" is no end-member of the dataset", name);
  if (!thermo::has_properties(*end_member))
    return fmt::format("\"{}\" is a melt or aqueous species, whose G is not given here", name);
  return std::nullopt;
}

PtInput read_pt_input(std::istream& in, const fs::path& path, const SampleReader::Warn& warn,
                      const std::optional<std::string>& sheet) {
  PtInput input;
  std::map<std::string, std::size_t> index;
  const std::string name = path.filename().string();
  std::unique_ptr<SampleReader> reader;
  std::istringstream analyses;
  if (is_table_file(name) || is_workbook_file(name)) {
    // The file's text is read once; the first row is probed from one stream, and the chosen reader
    // then starts again from the top with a fresh stream.
    const std::string text = table_text(in, path, sheet);
    std::istringstream probe(text);
    TableRows rows(probe);
    const auto header = rows.next();
    // A table of activities returns here with all its rows grouped, and no analyses are read.
    if (header && is_activity_table_header(header->cells)) {
      input.given_activities = true;
      std::istringstream table(text);
      for (ActivityRecord& record : read_activity_table(table))
        assemblage_named(input, index, record.assemblage, record.line)
            .activities.push_back(std::move(record));
      return input;
    }
    // analyses is declared at function scope so that it lives as long as reader, which is made on
    // it and read in the loop below.
    analyses.str(text);
    reader = std::make_unique<TableReader>(analyses, warn);
  } else {
    reader = make_sample_reader(in, path, warn);
  }
  while (auto record = reader->next())
    assemblage_named(input, index, record->assemblage, record->line)
        .samples.push_back(std::move(*record));
  return input;
}

PtAssemblageOutcome compute_assemblage(const ModelSet& set, const PtRunSettings& settings,
                                       const PtAssemblageInput& input, bool given_activities,
                                       Console& console) {
  const thermo::Dataset& dataset = thermo::dataset62();
  const pt::StandardStates& states = pt::standard_states62();
  const pt::AssemblyOptions options{settings.omit, settings.independent};
  PtAssemblageOutcome outcome;
  outcome.name = input.name;

  std::vector<pt::GivenActivity> table;
  for (const ActivityRecord& record : input.activities)
    table.push_back({record.phase.empty() ? "table" : record.phase, record.end_member,
                     record.activity, record.sd});
  std::optional<std::vector<pt::GivenActivity>> pure;
  // Pure phases set in the settings are used as given. A table of activities without them has
  // none. Otherwise pure stays empty until the first call of assemblage_at decides it.
  if (settings.with) pure = pure_phases(*settings.with, settings);
  else if (given_activities) pure.emplace();

  // Every sample is evaluated again at each P–T asked for, so the activities follow P and T.
  const pt::AssemblageAt assemblage_at = [&](double p_kbar, double t_c) {
    std::vector<pt::PhaseEvaluation> phases;
    const Conditions conditions = run_conditions({p_kbar, t_c});
    bool needs_h2o = false;
    bool needs_co2 = false;
    for (const SampleRecord& record : input.samples) {
      phases.push_back(phase_at(set, record, conditions, console));
      // Only evaluated samples count toward needing H2O or CO2; a skipped one's default result is
      // not looked at.
      needs_h2o = needs_h2o || (phases.back().skip_reason.empty() && phases.back().result.needs_h2o);
      needs_co2 = needs_co2 || (phases.back().skip_reason.empty() && phases.back().result.needs_co2);
    }
    // The equilith file's components line: decided once, at the start.
    if (!pure) {
      std::vector<std::string> names{"q"};
      if (needs_h2o) names.emplace_back("H2O");
      if (needs_co2) names.emplace_back("CO2");
      pure = pure_phases(names, settings);
    }
    // The table rows come first, then the pure phases; table is copied, so each call starts from
    // the same rows.
    std::vector<pt::GivenActivity> given = table;
    given.insert(given.end(), pure->begin(), pure->end());
    return pt::assemble(phases, given, options, states, dataset);
  };
  outcome.result = pt::average_pt(assemblage_at, !given_activities,
                                  {settings.mode, settings.p_kbar, settings.t_c}, dataset);
  outcome.pure_phases = pure_phase_labels(*pure);
  // Each activity in the settings whose phase is not among the pure phases is noted. CO2 = 0.5
  // with the pure phases q and H2O gives "the activity CO2 = 0.5 is not used".
  for (const auto& given : settings.activities)
    if (std::none_of(pure->begin(), pure->end(),
                     [&](const pt::GivenActivity& g) { return g.name == given.first; }))
      outcome.result.notes.push_back(
          fmt::format("the activity {} = {} is not used: {} is no pure phase here", given.first,
                      given.second, given.first));
  return outcome;
}

PtOutputPaths pt_output_paths(const fs::path& input) {
  const OutputPaths classic = output_paths(input);
  const std::string report = classic.report.string();
  // The classic report path is base + "_o.txt", so cutting that suffix gives the base: input
  // "run/a.csv" gives report "run/a_o.txt", base "run/a" and outputs "run/a_pt.txt" and so on.
  const std::string base = report.substr(0, report.size() - std::string_view("_o.txt").size());
  return {base + "_pt.txt", base + "_pt.csv", base + "_pt_endmembers.csv", base + "_pt.xlsx"};
}

PtRunSummary run_pt_file(const ModelSet& set, const PtRunSettings& settings,
                         const fs::path& input, Console& console, const RunHooks& hooks,
                         FileOperations& files) {
  // P and T are checked before the input file is opened.
  if (auto error = conditions_error({settings.p_kbar, settings.t_c})) throw RunError(*error);
  InputFile analysis(input);
  PtRunSummary summary;
  PtInput pt_input;
  try {
    pt_input = read_pt_input(
        analysis.stream(), input,
        [&](std::size_t line, const std::string& text) {
          add_warning(summary, hooks, {input, line, text});
        },
        settings.sheet);
  } catch (const MalformedNumber& malformed) {
    throw malformed_in(input, malformed);
  } catch (const InputError& error) {
    throw input_error_in(input, error);
  }
  analysis.check();

  const PtOutputPaths paths = pt_output_paths(input);
  // Temporaries left for all four outputs are removed, the workbook's too even when it is not
  // asked for.
  const fs::path finals[] = {paths.report, paths.table, paths.end_members, paths.workbook};
  for (RunWarning& note : remove_stale_outputs(input, finals))
    add_warning(summary, hooks, std::move(note));
  PendingOutput report(paths.report);
  PendingOutput table(paths.table);
  PendingOutput end_members(paths.end_members);
  const PtRunDescription description{set.program,          input.string(),
                                     settings.mode,        settings.p_kbar,
                                     settings.t_c,         settings.independent,
                                     pt_input.given_activities};
  write_pt_report_heading(report.stream(), description);
  // The two tables are built as text because the workbook, if asked for, is made from the same
  // text.
  std::ostringstream table_text;
  std::ostringstream end_members_text;
  write_pt_header(table_text);
  write_pt_end_members_header(end_members_text);
  // An empty file still gets its headings and headers written and placed.
  if (pt_input.assemblages.empty())
    add_warning(summary, hooks, {input, 0, "no sample in this file"});

  struct Work {
    PtAssemblageOutcome outcome;
    RecordedConsole console;
  };
  std::size_t next = 0;
  // Hands out the assemblage positions in order and checks for a cancel before each one.
  const auto read = [&]() -> std::optional<std::size_t> {
    throw_if_cancelled(hooks);
    if (next == pt_input.assemblages.size()) return std::nullopt;
    return next++;
  };
  // Each assemblage's solver lines go to its own RecordedConsole, to be replayed when it is
  // written.
  const auto work = [&](std::size_t& i) {
    Work done;
    done.outcome = compute_assemblage(set, settings, pt_input.assemblages[i],
                                      pt_input.given_activities, done.console);
    return done;
  };
  // In input order: the console lines are replayed, the report block and table rows appended, and
  // each note becomes a warning, prefixed "assemblage A: " where the assemblage has a name.
  const auto write = [&](std::size_t, const Work& done) {
    done.console.replay(console);
    const PtAssemblageOutcome& outcome = done.outcome;
    write_pt_report_assemblage(report.stream(), description, outcome);
    write_pt_row(table_text, outcome);
    write_pt_end_member_rows(end_members_text, outcome);
    const std::string which =
        outcome.name.empty() ? std::string() : fmt::format("assemblage {}: ", outcome.name);
    for (const std::string& note : outcome.result.notes)
      add_warning(summary, hooks, {input, 0, which + note});
    summary.outcomes.push_back(outcome);
  };
  run_ordered<std::size_t>(thread_count(settings.jobs), read, work, write, kAssemblagesPerBatch);
  // A cancel after the last assemblage was handed out still stops the run before any output is
  // placed.
  throw_if_cancelled(hooks);

  table.stream() << table_text.str();
  end_members.stream() << end_members_text.str();
  std::vector<PendingOutput*> outputs{&report, &table, &end_members};
  std::optional<PendingOutput> workbook;
  if (settings.workbook) {
    workbook.emplace(paths.workbook);
    // The workbook's pending output is closed before write_workbook writes its temporary path.
    workbook->close();
    write_workbook(workbook->temporary(),
                   {{"P-T", table_text.str()}, {"end-members", end_members_text.str()}});
  }
  if (workbook) outputs.push_back(&*workbook);
  // The outputs are put in place together only after every assemblage is written, so a run that
  // throws before here places none.
  PlacedOutputs placed = place_outputs(input, outputs, files);
  for (RunWarning& warning : placed.warnings) add_warning(summary, hooks, std::move(warning));
  summary.written = std::move(placed.written);
  return summary;
}

}  // namespace dovrel
