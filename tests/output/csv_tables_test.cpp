/*
 * Tests the CSV tables: how `csv_field` quotes text, how `csv_number` writes doubles, the column
 * names of the formula and activity tables, and the rows that `write_formula_row` and
 * `write_activity_rows` emit. Every row is read back through libcsv in strict mode by `parse_csv`.
 * Cells are then found by header name with `column`, so these checks do not depend on column
 * positions; only the header test pins positions. The `CsvRows` fixture holds one evaluated sample
 * whose name needs every kind of quoting. A second sample with null result and uncertainty
 * pointers stands for a skipped one.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <csv.h>
#include <limits>
#include <sstream>

#include "formula/sites.hpp"
#include "output/csv_tables.hpp"

namespace dovrel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads CSV text back with libcsv in strict mode, as another program would.
Rows parse_csv(const std::string& text) {
  // Collects the cells of the row being read and the finished rows; both callbacks reach it
  // through libcsv's void* data argument.
  struct Parsed {
    Rows rows;
    std::vector<std::string> row;
  } parsed;
  csv_parser parser;
  // `CSV_STRICT` rejects stray quotes, and `CSV_STRICT_FINI` makes `csv_fini` fail on a quoted
  // field left open at the end, so badly quoted output fails the test instead of being read
  // loosely.
  EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
  // A null cell pointer is taken as an empty cell; the length n bounds the copy, so cells need no
  // terminator.
  const auto on_cell = [](void* s, std::size_t n, void* data) {
    static_cast<Parsed*>(data)->row.emplace_back(s ? static_cast<const char*>(s) : "", n);
  };
  const auto on_row = [](int, void* data) {
    auto& p = *static_cast<Parsed*>(data);
    // The row is moved into rows and then cleared, which leaves the moved-from vector empty for
    // the next row's cells.
    p.rows.push_back(std::move(p.row));
    p.row.clear();
  };
  // `csv_parse` returns how many bytes it consumed, so any count below `text.size()` means it
  // stopped on an error.
  EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), on_cell, on_row, &parsed), text.size());
  // `csv_fini` delivers a last row that has no line break after it, through the same callbacks.
  EXPECT_EQ(csv_fini(&parser, on_cell, on_row, &parsed), 0);
  csv_free(&parser);
  return parsed.rows;
}

// Starts at NaN so a failed parse never looks like a number, and requires the whole cell to be
// consumed, so text such as "1.5x" fails. `from_chars` ignores the locale.
double read_double(const std::string& text) {
  double value = std::numeric_limits<double>::quiet_NaN();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// Gives the index of the named column, and a test failure when the header lacks it.
std::size_t column(const std::vector<std::string>& header, std::string_view name) {
  const auto found = std::find(header.begin(), header.end(), name);
  EXPECT_NE(found, header.end()) << name;
  return static_cast<std::size_t>(found - header.begin());
}

// Only a comma, double quote, CR or LF forces quotes; an inner quote is doubled, so `the "rim"`
// becomes `"the ""rim"""`. Spaces and the empty string stay bare.
TEST(CsvField, QuotesOnlyWhatRfc4180Requires) {
  struct Case {
    std::string_view text, written;
  };
  const Case cases[] = {
      {"Grt1", "Grt1"},
      {"Grt 1 core", "Grt 1 core"},
      {"Grt 1, core", "\"Grt 1, core\""},
      {"the \"rim\"", "\"the \"\"rim\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.text), c.written) << c.text;
}

// The first loop pins exact texts, for example 16 digits for 1/3 and "1e-05" for 1e-5. The second
// checks the round trip on hard values, including the smallest subnormal and the largest double.
TEST(CsvNumber, ShortestFormThatReadsBackToTheSameDouble) {
  struct Case {
    double value;
    std::string_view written;
  };
  const Case cases[] = {{0.1, "0.1"},   {6, "6"},         {550, "550"},   {12.5, "12.5"},
                        {1e-05, "1e-05"}, {-0.25, "-0.25"}, {0, "0"}, {1.0 / 3, "0.3333333333333333"}};
  for (const Case& c : cases) EXPECT_EQ(csv_number(c.value), c.written) << c.value;
  for (const double v : {1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1e-300, 123456.789, 5e-324, 1.7976931348623157e308})
    EXPECT_EQ(read_double(csv_number(v)), v) << v;
}

TEST(CsvTables, HeaderRowsNameTheColumns) {
  const std::vector<std::string> formula = formula_columns();
  // 9 leading columns, 11 oxides, `total_wt`, 11 cations, 11 cation sds, `cation_total` and
  // `warning`: 45 in all. So K2O is at 19, Fe2 at 21 + 5 = 26 and `K_sd` at 42.
  ASSERT_EQ(formula.size(), 9u + 11 + 1 + 11 + 11 + 2);
  EXPECT_EQ(std::vector<std::string>(formula.begin(), formula.begin() + 11),
            (std::vector<std::string>{"sample", "mineral", "program", "model_set", "P_kbar", "T_C",
                                      "status", "ferric", "oxygens", "SiO2", "TiO2"}));
  EXPECT_EQ(formula[19], "K2O");
  EXPECT_EQ(formula[20], "total_wt");
  EXPECT_EQ(formula[21], "Si");
  EXPECT_EQ(formula[26], "Fe2");
  EXPECT_EQ(formula[32], "Si_sd");
  EXPECT_EQ(formula[42], "K_sd");
  EXPECT_EQ(formula[43], "cation_total");
  EXPECT_EQ(formula[44], "warning");
  // The activity table has no status column; skipped samples write no activity rows at all.
  EXPECT_EQ(activity_columns(),
            (std::vector<std::string>{"sample", "mineral", "program", "model_set", "P_kbar", "T_C",
                                      "ferric", "endmember", "activity", "sd", "rel_sd_pct",
                                      "ideal_activity", "gamma", "reported"}));
}

class CsvRows : public ::testing::Test {
 protected:
  // Si and FeO of 1/3 need all 16 digits to read back equal. The warning holds quotes and a comma,
  // and the name holds a comma, quotes and a newline.
  CsvRows() {
    wt[SiO2] = 40.8;
    wt[MgO] = 49.35;
    wt[FeO] = 1.0 / 3;
    result.oxygens = 4;
    result.nsites = 1;
    result.cats[Si] = 1.0 / 3;
    result.cats[Mg] = 2;
    result.cation_total = 7.0 / 3;
    result.warning = "Fe3 \"estimated\", check it";
    result.nend = 2;
    result.end_names = {"fo", "fa"};
    result.gamma = {1.25, 3};
    u.activity = {0.8, 0};
    // A variance of 0.0004 is a propagated sd of 0.02 for fo.
    u.activity_var = {0.0004, 0};
    // A variance of 1e-6 gives `Si_sd` 0.001; the other cation variances stay 0.
    u.cation_var[Si] = 1e-6;
  }

  const CsvRun run{"dovrel62", "62", 12.5, 750};
  OxideVector wt{};
  ModelResult result;
  Uncertainty u;
  const std::string name = "Ol 1, \"core\"\nsecond line";
};

TEST_F(CsvRows, FormulaRowsReadBackToTheSameTextAndNumbers) {
  std::ostringstream out;
  write_formula_header(out);
  // Fields are sample name, mineral code, oxides, result, uncertainty and status. The second row,
  // with null result and uncertainty, is written as a skipped sample.
  write_formula_row(out, run, {name, "ol", wt, &result, &u, "ok"});
  write_formula_row(out, run, {"S 2", "xx", wt, nullptr, nullptr, "unknown mineral code"});
  const Rows rows = parse_csv(out.str());
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string>& header = rows[0];
  EXPECT_EQ(header, formula_columns());
  // Skipped rows must still have one cell per header column.
  for (const auto& row : rows) ASSERT_EQ(row.size(), header.size());

  const std::vector<std::string>& ok = rows[1];
  EXPECT_EQ(ok[column(header, "sample")], name);
  EXPECT_EQ(ok[column(header, "mineral")], "ol");
  EXPECT_EQ(ok[column(header, "program")], "dovrel62");
  EXPECT_EQ(ok[column(header, "model_set")], "62");
  EXPECT_EQ(read_double(ok[column(header, "P_kbar")]), 12.5);
  EXPECT_EQ(read_double(ok[column(header, "T_C")]), 750);
  EXPECT_EQ(ok[column(header, "status")], "ok");
  // Without the trailing flag the ferric column reads "estimated"; the test below passes true and
  // gets "measured".
  EXPECT_EQ(ok[column(header, "ferric")], "estimated");
  EXPECT_EQ(read_double(ok[column(header, "oxygens")]), 4);
  EXPECT_EQ(read_double(ok[column(header, "FeO")]), 1.0 / 3);
  // Compared exactly, so `total_wt` must be summed in oxide order: SiO2, FeO, then MgO.
  EXPECT_EQ(read_double(ok[column(header, "total_wt")]), 40.8 + 1.0 / 3 + 49.35);
  EXPECT_EQ(read_double(ok[column(header, "Si")]), 1.0 / 3);
  EXPECT_EQ(read_double(ok[column(header, "Si_sd")]), 0.001);
  // A zero variance is written as 0, not left empty.
  EXPECT_EQ(read_double(ok[column(header, "Mg_sd")]), 0);
  EXPECT_EQ(read_double(ok[column(header, "cation_total")]), 7.0 / 3);
  EXPECT_EQ(ok[column(header, "warning")], "Fe3 \"estimated\", check it");

  const std::vector<std::string>& skipped = rows[2];
  EXPECT_EQ(skipped[column(header, "sample")], "S 2");
  EXPECT_EQ(skipped[column(header, "status")], "unknown mineral code");
  // A skipped sample keeps its oxides but leaves every formula column empty.
  EXPECT_EQ(read_double(skipped[column(header, "SiO2")]), 40.8);
  for (const std::string_view empty :
       {"ferric", "oxygens", "Si", "K", "Si_sd", "cation_total", "warning"})
    EXPECT_EQ(skipped[column(header, empty)], "") << empty;
}

TEST_F(CsvRows, ActivityRowsOnePerEndMemberOfEvaluatedSamples) {
  std::ostringstream out;
  write_activities_header(out);
  write_activity_rows(out, run, {name, "ol", wt, &result, &u, "ok"});
  write_activity_rows(out, run, {"S 2", "xx", wt, nullptr, nullptr, "unknown mineral code"});
  const Rows rows = parse_csv(out.str());
  // Header, fo and fa only: the skipped sample adds no rows.
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string>& header = rows[0];
  EXPECT_EQ(header, activity_columns());

  const std::vector<std::string>& fo = rows[1];
  ASSERT_EQ(fo.size(), header.size());
  EXPECT_EQ(fo[column(header, "sample")], name);
  EXPECT_EQ(fo[column(header, "endmember")], "fo");
  // a·γ = 0.8 · 1.25 = 1; its floor actsd(1, 1) = 0.025 is above s = 0.02.
  EXPECT_EQ(read_double(fo[column(header, "activity")]), 0.8 * 1.25);
  EXPECT_EQ(read_double(fo[column(header, "sd")]), actsd(1.0, 1));
  // With activity 1 and sd 0.025 the percent is 2.5.
  EXPECT_EQ(read_double(fo[column(header, "rel_sd_pct")]), 100 * actsd(1.0, 1) / 1.0);
  EXPECT_EQ(read_double(fo[column(header, "ideal_activity")]), 0.8);
  EXPECT_EQ(read_double(fo[column(header, "gamma")]), 1.25);
  EXPECT_EQ(fo[column(header, "reported")], "true");

  // No activity: empty activity and sd, the ideal activity 0.
  const std::vector<std::string>& fa = rows[2];
  EXPECT_EQ(fa[column(header, "endmember")], "fa");
  EXPECT_EQ(fa[column(header, "activity")], "");
  EXPECT_EQ(fa[column(header, "sd")], "");
  EXPECT_EQ(fa[column(header, "rel_sd_pct")], "");
  // The ideal activity and γ are written even when the activity column is empty.
  EXPECT_EQ(read_double(fa[column(header, "ideal_activity")]), 0);
  EXPECT_EQ(read_double(fa[column(header, "gamma")]), 3);
  EXPECT_EQ(fa[column(header, "reported")], "false");
}

TEST_F(CsvRows, NumbersThatAreNotFiniteAreEmptyAndNamedInTheWarning) {
  // An empty analysis taken as cations: 0/0 everywhere; an overflowing coefficient.
  wt[SiO2] = std::nan("");
  result.cats[Mg] = HUGE_VAL;
  u.activity_var[0] = HUGE_VAL;
  std::ostringstream formula;
  write_formula_header(formula);
  write_formula_row(formula, run, {"a", "ol", wt, &result, &u, "ok", true});
  std::ostringstream activities;
  write_activities_header(activities);
  write_activity_rows(activities, run, {"a", "ol", wt, &result, &u, "ok", true});
  const Rows f = parse_csv(formula.str());
  const std::vector<std::string>& header = f[0];
  EXPECT_EQ(f[1][column(header, "SiO2")], "");
  EXPECT_EQ(f[1][column(header, "total_wt")], "");
  EXPECT_EQ(f[1][column(header, "Mg")], "");
  EXPECT_EQ(f[1][column(header, "ferric")], "measured");
  // The names of the empty cells are appended to the existing warning after "; ", in column order,
  // with the sd named by its end-member.
  EXPECT_EQ(f[1][column(header, "warning")],
            "Fe3 \"estimated\", check it; no finite value, left empty: SiO2, total_wt, Mg, "
            "fo sd");
  const Rows a = parse_csv(activities.str());
  EXPECT_EQ(a[1][column(a[0], "sd")], "");
  EXPECT_EQ(a[1][column(a[0], "ferric")], "measured");
  // Neither table may carry the spellings `nan` or `inf`.
  for (const std::string& text : {formula.str(), activities.str()}) {
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
  }
}

TEST(CsvField, TextIsUtf8) {
  EXPECT_EQ(csv_field("M\xFCller, 1"), "\"M\xC3\xBCller, 1\"");  // Windows-1252 in, UTF-8 out
  // Text that is already valid UTF-8 passes unchanged, and with no comma it stays unquoted.
  EXPECT_EQ(csv_field("M\xC3\xBCller"), "M\xC3\xBCller");
}

}  // namespace
}  // namespace dovrel
