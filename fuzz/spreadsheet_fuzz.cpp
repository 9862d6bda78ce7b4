// Arbitrary bytes as a spreadsheet file, its name ending in .csv where the first byte is odd
// and in .tsv where it is even ("c..." and "t..." in the corpus), the rest its content:
// through a whole run of each model set at 6 kbar and 550 °C with the CSV tables, on one
// thread and on two.
#include <csv.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks.hpp"
#include "input/input_error.hpp"
#include "input/reader.hpp"
#include "input/text_input.hpp"
#include "output/csv_tables.hpp"
#include "run/run.hpp"

namespace {

using dovrel::fuzzing::check;

class QuietConsole : public dovrel::Console {
 public:
  void line(std::string_view) override {}
  void pause() override {}
};

struct Outputs {
  std::string report, table, equilith, formula, activities;
  dovrel::RunSummary summary;
  bool operator==(const Outputs& other) const {
    return report == other.report && table == other.table && equilith == other.equilith &&
           formula == other.formula && activities == other.activities;
  }
};

// Nothing where the input stops the run (a malformed number, a header without oxides...).
std::optional<Outputs> run(const dovrel::ModelSet& set, std::string_view name,
                           std::string_view content, unsigned jobs) {
  std::istringstream analysis{std::string(content)};
  std::ostringstream report, table, equilith, formula, activities;
  QuietConsole console;
  dovrel::RunSettings settings;
  settings.csv_tables = true;
  settings.jobs = jobs;
  Outputs outputs;
  try {
    outputs.summary =
        dovrel::run_analysis(set, settings, {analysis, std::string(name), content.size()},
                             {report, table, equilith, &formula, &activities}, console);
  } catch (const dovrel::MalformedNumber&) {
    return std::nullopt;
  } catch (const dovrel::InputError&) {
    return std::nullopt;
  }
  outputs.report = report.str();
  outputs.table = table.str();
  outputs.equilith = equilith.str();
  outputs.formula = formula.str();
  outputs.activities = activities.str();
  return outputs;
}

// A CSV table as RFC 4180 reads it: its records, each a list of fields.
std::vector<std::vector<std::string>> parse_table(const std::string& text) {
  struct Records {
    std::vector<std::vector<std::string>> rows{{}};
  } records;
  csv_parser parser{};
  check(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) == 0, "csv_init");
  // Every line break ends a record: an empty line would be a record without fields.
  const auto on_field = [](void* field, std::size_t size, void* data) {
    static_cast<Records*>(data)->rows.back().emplace_back(static_cast<const char*>(field),
                                                          field != nullptr ? size : 0);
  };
  const auto on_record = [](int, void* data) { static_cast<Records*>(data)->rows.emplace_back(); };
  const bool parsed =
      csv_parse(&parser, text.data(), text.size(), on_field, on_record, &records) ==
          text.size() &&
      csv_fini(&parser, on_field, on_record, &records) == 0;
  csv_free(&parser);
  check(parsed, "a CSV table that RFC 4180 cannot read", text);
  check(records.rows.back().empty(), "a CSV table whose last line has no line break", text);
  records.rows.pop_back();
  return records.rows;
}

// Both tables: RFC 4180 with the header their columns name and as many fields in every row,
// UTF-8, and in every column but those of text, a finite number (or true or false), or
// nothing.
void check_tables(const Outputs& outputs) {
  static const std::set<std::string, std::less<>> text_columns{
      "sample", "mineral", "program", "status", "ferric", "warning", "endmember"};
  const auto check_table = [&](const std::string& text,
                               const std::vector<std::string>& columns) -> std::size_t {
    check(dovrel::is_valid_utf8(text), "a CSV table that is not UTF-8", text);
    const auto rows = parse_table(text);
    check(!rows.empty() && rows.front() == columns, "a CSV table's header", text);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      check(rows[r].size() == columns.size(), "one field count per CSV table", text);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string_view cell = rows[r][c];
        if (text_columns.contains(columns[c]) || cell.empty()) continue;
        if (columns[c] == "reported") {
          check(cell == "true" || cell == "false", "a truth value", text);
          continue;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        check(error == std::errc() && end == cell.data() + cell.size() && std::isfinite(value),
              "every number in a CSV table is finite", text);
      }
    }
    return rows.size() - 1;
  };
  check(check_table(outputs.formula, dovrel::formula_columns()) == outputs.summary.samples,
        "a formula row per sample", outputs.formula);
  const std::size_t activity_rows = check_table(outputs.activities, dovrel::activity_columns());
  check(outputs.summary.evaluated > 0 || activity_rows == 0,
        "activities rows of evaluated samples only", outputs.activities);
}

void run_set(const dovrel::ModelSet& set, std::string_view name, std::string_view content) {
  const std::optional<Outputs> one = run(set, name, content, 1);
  const std::optional<Outputs> two = run(set, name, content, 2);
  check(one.has_value() == two.has_value(), "the same input refused on one and two threads",
        content);
  if (!one) return;
  check(*one == *two, "the same outputs on one and two threads", content);
  dovrel::fuzzing::check_finite_numbers(content, one->report + one->table + one->equilith);
  dovrel::fuzzing::check_outputs_in_step(one->summary, one->report, one->table, one->equilith);
  check_tables(*one);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view name = data[0] % 2 == 1 ? "fuzz.csv" : "fuzz.tsv";
  const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
  run_set(dovrel::set62_models(), name, content);
  run_set(dovrel::set2_models(), name, content);
  return 0;
}
