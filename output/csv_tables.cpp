/*
 * Writes the two CSV tables. formula_columns and activity_columns give the header names.
 * write_formula_row and write_activity_rows build each row from the same run prefix, with
 * run_cells, then a ferric cell and the sample's numbers. Every text goes through csv_field and
 * every number through csv_number before write_row joins the cells with commas. A number that is
 * not finite becomes an empty cell. In the formula table, its column or end-member value is also
 * added to the row's warning.
 */
#include "output/csv_tables.hpp"

#include <cmath>
#include <fmt/format.h>
#include <fmt/ostream.h>

#include "input/text_input.hpp"
#include "output/end_members.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kRunColumns[] = {"sample", "mineral", "program",
                                            "model_set", "P_kbar", "T_C"};
constexpr std::string_view kActivityColumns[] = {"endmember",      "activity", "sd",
                                                 "rel_sd_pct",     "ideal_activity",
                                                 "gamma",          "reported"};

// Cells are joined as given and never quoted here, so callers must pass them through csv_field or
// csv_number first.
void write_row(std::ostream& out, const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += cells[i];
  }
  line += '\n';
  out << line;
}

// These six cells match kRunColumns in order and start every row of both tables.
std::vector<std::string> run_cells(const CsvRun& run, const CsvSample& sample) {
  return {csv_field(sample.name),     csv_field(sample.mineral),
          csv_field(run.program),     csv_field(run.model_set),
          csv_number(run.pressure_kbar), csv_number(run.temperature_c)};
}

// A skipped sample has no result, so its ferric cell is empty rather than "estimated".
std::string ferric_cell(const CsvSample& sample) {
  if (sample.result == nullptr) return {};
  return sample.ferric_measured ? "measured" : "estimated";
}

// A number, or an empty cell where it is not finite (0/0 of an empty analysis, an overflow);
// the column is then named in `missing`.
std::string finite_cell(double value, std::string_view column, std::vector<std::string>& missing) {
  if (std::isfinite(value)) return csv_number(value);
  missing.emplace_back(column);
  return {};
}

// Unlike finite_cell this records nothing. The formula row names the end-member values that are
// not finite, through missing_end_member_values.
std::string optional_number(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? csv_number(*value) : std::string();
}

// The end-member numbers that are not finite, named for the sample's warning.
void missing_end_member_values(const CsvSample& sample, std::vector<std::string>& missing) {
  if (!sample.result || !sample.uncertainty) return;
  for (const EndMemberRow& e : end_member_rows(*sample.result, *sample.uncertainty)) {
    const std::pair<std::string_view, std::optional<double>> values[] = {
        {"activity", e.activity},  {"sd", e.sd},
        {"ideal_activity", e.ideal_activity}, {"gamma", e.gamma}};
    for (const auto& [what, value] : values)
      if (value && !std::isfinite(*value)) missing.push_back(fmt::format("{} {}", e.name, what));
  }
}

}  // namespace

// The order here must match the order in which write_formula_row pushes its cells: oxides, total,
// cations and cation sds each follow kOxides.
std::vector<std::string> formula_columns() {
  std::vector<std::string> columns(std::begin(kRunColumns), std::end(kRunColumns));
  columns.insert(columns.end(), {"status", "ferric", "oxygens"});
  for (const OxideInfo& oxide : kOxides) columns.emplace_back(bare_name(oxide.oxide_text));
  columns.emplace_back("total_wt");
  for (const OxideInfo& oxide : kOxides) columns.emplace_back(bare_name(oxide.cation_text));
  for (const OxideInfo& oxide : kOxides)
    columns.push_back(std::string(bare_name(oxide.cation_text)) + "_sd");
  columns.insert(columns.end(), {"cation_total", "warning"});
  return columns;
}

std::vector<std::string> activity_columns() {
  std::vector<std::string> columns(std::begin(kRunColumns), std::end(kRunColumns));
  columns.emplace_back("ferric");
  columns.insert(columns.end(), std::begin(kActivityColumns), std::end(kActivityColumns));
  return columns;
}

std::string csv_field(std::string_view raw) {
  const std::string utf8 = as_utf8(raw);
  const std::string_view text = utf8;
  // Text with no comma, quote or line break is written bare.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // An inner quote is doubled: a"b is written as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string csv_number(double value) { return fmt::format("{}", value); }

void write_formula_header(std::ostream& out) { write_row(out, formula_columns()); }

void write_formula_row(std::ostream& out, const CsvRun& run, const CsvSample& sample) {
  const ModelResult* r = sample.result;
  std::vector<std::string> missing;  // columns without a finite number
  std::vector<std::string> cells = run_cells(run, sample);
  cells.push_back(csv_field(sample.status));
  cells.push_back(ferric_cell(sample));
  // Skipped samples have no result, so their oxygens, cation and cation_total cells stay empty
  // without being named as missing.
  cells.push_back(r ? finite_cell(r->oxygens, "oxygens", missing) : "");
  double total = 0;
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    cells.push_back(finite_cell(sample.wt[i], bare_name(kOxides[i].oxide_text), missing));
    // Every value is summed, including non-finite ones, so a single NaN oxide also leaves total_wt
    // empty and names it.
    total += sample.wt[i];
  }
  cells.push_back(finite_cell(total, "total_wt", missing));
  for (std::size_t i = 0; i < kOxideCount; ++i)
    cells.push_back(r ? finite_cell(r->cats[i], bare_name(kOxides[i].cation_text), missing) : "");
  for (std::size_t i = 0; i < kOxideCount; ++i)
    cells.push_back(sample.uncertainty
                        ? finite_cell(std::sqrt(sample.uncertainty->cation_var[i]),
                                      std::string(bare_name(kOxides[i].cation_text)) + "_sd",
                                      missing)
                        : "");
  cells.push_back(r ? finite_cell(r->cation_total, "cation_total", missing) : "");
  missing_end_member_values(sample, missing);
  std::string warning = r ? r->warning : std::string();
  // The model's own warning comes first, and the list of empty columns is joined to it with "; ".
  if (!missing.empty())
    warning += fmt::format("{}no finite value, left empty: {}", warning.empty() ? "" : "; ",
                           fmt::join(missing, ", "));
  cells.push_back(csv_field(warning));
  write_row(out, cells);
}

void write_activities_header(std::ostream& out) { write_row(out, activity_columns()); }

void write_activity_rows(std::ostream& out, const CsvRun& run, const CsvSample& sample) {
  // Skipped samples write no activity rows, while the formula table still gives them one.
  if (!sample.result || !sample.uncertainty) return;
  const std::vector<std::string> run_part = run_cells(run, sample);
  for (const EndMemberRow& e : end_member_rows(*sample.result, *sample.uncertainty)) {
    std::vector<std::string> cells = run_part;
    // The cell order follows activity_columns: ferric, then kActivityColumns. An absent activity
    // or sd, as for an ideal activity of 0, leaves its cells empty.
    cells.insert(cells.end(),
                 {ferric_cell(sample), csv_field(e.name), optional_number(e.activity),
                  optional_number(e.sd), optional_number(e.rel_sd_pct),
                  optional_number(e.ideal_activity), optional_number(e.gamma),
                  e.reported ? "true" : "false"});
    write_row(out, cells);
  }
}

}  // namespace dovrel
