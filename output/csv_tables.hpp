// The tidy tables that --csv writes beside the classic outputs: BASE_formula.csv (one row per
// sample, skipped ones included) and BASE_activities.csv (one row per evaluated sample and
// end-member). Numbers in the shortest form that reads back to the same double, with a point;
// a number that is not finite is an empty cell, and the sample's warning says which; text in
// UTF-8 (a name that is not is taken as Windows-1252); RFC 4180 quoting; a header row; lines
// ended by LF.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "models/model.hpp"
#include "uncertainty/propagation.hpp"

namespace dovrel {

struct CsvRun {
  std::string_view program;    // "dovrel62"
  std::string_view model_set;  // "62"
  double pressure_kbar = 6;
  double temperature_c = 550;
};

struct CsvSample {
  std::string_view name;
  std::string_view mineral;  // the classic code, or the code as written where it names none
  const OxideVector& wt;     // as the model left it (after the ferric estimate)
  const ModelResult* result = nullptr;         // nullptr when the sample was skipped
  const Uncertainty* uncertainty = nullptr;    // nullptr when the sample was skipped
  std::string_view status = "ok";              // "ok", or why the sample was skipped
  bool ferric_measured = false;                // Fe2O3 given, not estimated by the model
};

// The column names of each table, in order.
std::vector<std::string> formula_columns();
std::vector<std::string> activity_columns();

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break; in
// UTF-8.
std::string csv_field(std::string_view text);

// The shortest decimal form that reads back to the same double ("0.1", "1e-05").
std::string csv_number(double value);

void write_formula_header(std::ostream& out);
void write_formula_row(std::ostream& out, const CsvRun& run, const CsvSample& sample);

void write_activities_header(std::ostream& out);
// Nothing for a skipped sample.
void write_activity_rows(std::ostream& out, const CsvRun& run, const CsvSample& sample);

}  // namespace dovrel
