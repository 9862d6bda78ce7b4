#include "output/csv_tables.hpp"

#include <cmath>
#include <fmt/format.h>
#include <fmt/ostream.h>

#include "output/end_members.hpp"

namespace dovrel {

namespace {

constexpr std::string_view kRunColumns[] = {"sample", "mineral", "program",
                                            "model_set", "P_kbar", "T_C"};
constexpr std::string_view kActivityColumns[] = {"endmember",      "activity", "sd",
                                                 "rel_sd_pct",     "ideal_activity",
                                                 "gamma",          "reported"};

void write_row(std::ostream& out, const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += cells[i];
  }
  line += '\n';
  out << line;
}

std::vector<std::string> run_cells(const CsvRun& run, const CsvSample& sample) {
  return {csv_field(sample.name),     csv_field(sample.mineral),
          csv_field(run.program),     csv_field(run.model_set),
          csv_number(run.pressure_kbar), csv_number(run.temperature_c)};
}

std::string optional_number(const std::optional<double>& value) {
  return value ? csv_number(*value) : std::string();
}

}  // namespace

std::vector<std::string> formula_columns() {
  std::vector<std::string> columns(std::begin(kRunColumns), std::end(kRunColumns));
  columns.insert(columns.end(), {"status", "oxygens"});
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
  columns.insert(columns.end(), std::begin(kActivityColumns), std::end(kActivityColumns));
  return columns;
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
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
  std::vector<std::string> cells = run_cells(run, sample);
  cells.push_back(csv_field(sample.status));
  cells.push_back(r ? csv_number(r->oxygens) : "");
  double total = 0;
  for (const double w : sample.wt) {
    cells.push_back(csv_number(w));
    total += w;
  }
  cells.push_back(csv_number(total));
  for (std::size_t i = 0; i < kOxideCount; ++i)
    cells.push_back(r ? csv_number(r->cats[i]) : "");
  for (std::size_t i = 0; i < kOxideCount; ++i)
    cells.push_back(sample.uncertainty ? csv_number(std::sqrt(sample.uncertainty->cation_var[i]))
                                       : "");
  cells.push_back(r ? csv_number(r->cation_total) : "");
  cells.push_back(r ? csv_field(r->warning) : "");
  write_row(out, cells);
}

void write_activities_header(std::ostream& out) { write_row(out, activity_columns()); }

void write_activity_rows(std::ostream& out, const CsvRun& run, const CsvSample& sample) {
  if (!sample.result || !sample.uncertainty) return;
  const std::vector<std::string> run_part = run_cells(run, sample);
  for (const EndMemberRow& e : end_member_rows(*sample.result, *sample.uncertainty)) {
    std::vector<std::string> cells = run_part;
    cells.insert(cells.end(),
                 {csv_field(e.name), optional_number(e.activity), optional_number(e.sd),
                  optional_number(e.rel_sd_pct), csv_number(e.ideal_activity),
                  csv_number(e.gamma), e.reported ? "true" : "false"});
    write_row(out, cells);
  }
}

}  // namespace dovrel
