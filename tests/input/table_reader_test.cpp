/*
 * Tests the table reader, which turns delimited text into sample records. The tests cover cell
 * parsing, the choice of delimiter and decimal comma from the header, quoting, column mapping,
 * warnings and the errors that stop reading. read_table feeds a string to a TableReader and calls
 * next() until it yields nothing. It keeps every record and every warning the reader reports
 * through its callback, and read_error captures the InputError a text throws. Expected oxide
 * vectors name a few oxides and leave all others at zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "input/input_error.hpp"
#include "input/table_reader.hpp"

namespace dovrel {
namespace {

// One reported warning: the line it refers to, which is 0 for the file-wide summary of empty
// cells, and its text.
struct Warning {
  std::size_t line;
  std::string text;
};

// Records in the order next() returned them, and warnings in the order the callback received them.
struct TableResult {
  std::vector<SampleRecord> samples;
  std::vector<Warning> warnings;
};

TableResult read_table(const std::string& text) {
  std::istringstream in(text);
  TableResult result;
  // The callback captures result by reference, so warnings land beside the records; this holds
  // only while result outlives reader, as both are locals here.
  TableReader reader(in, [&](std::size_t line, const std::string& text) {
    result.warnings.push_back({line, text});
  });
  while (auto sample = reader.next()) result.samples.push_back(*sample);
  return result;
}

// The InputError that reading the text throws.
InputError read_error(const std::string& text) {
  try {
    // The result is discarded: only whether reading throws matters.
    read_table(text);
  } catch (const InputError& e) {
    return e;
  }
  // ADD_FAILURE marks the test failed but lets it continue, so a value must still be returned for
  // the caller's checks.
  ADD_FAILURE() << "no error for:\n" << text;
  return InputError(0, "");
}

OxideVector oxides(std::initializer_list<std::pair<Oxide, double>> values) {
  OxideVector wt{};
  // wt{} starts every oxide at 0; a repeated oxide keeps its last value.
  for (const auto& [oxide, value] : values) wt[oxide] = value;
  return wt;
}

// Only the last extension counts, in any case: "dir.txt/b.Tsv" is a table despite its directory,
// "a.csv.txt" is not, and "csv" without a dot is not.
TEST(IsTableFile, ByExtensionInAnyCase) {
  for (const std::string_view name : {"a.csv", "a.CSV", "dir.txt/b.Tsv", "x.y.tsv"})
    EXPECT_TRUE(is_table_file(name)) << name;
  for (const std::string_view name : {"a.txt", "csv", "a.csv.txt", "a.tsvx", "a"})
    EXPECT_FALSE(is_table_file(name)) << name;
}

TEST(ParseCell, NumbersMarkersAndMalformedCells) {
  using K = ParsedCell::Kind;
  struct Case {
    std::string_view cell;
    bool decimal_comma;
    K kind;
    double value;
  };
  // A comma is a decimal mark only with decimal_comma set, so "0,45" without it is malformed.
  // Markers of no value and a "<" followed by a number read as 0, while a bare "<", trailing text,
  // inf and nan are malformed.
  const Case cases[] = {
      {"40.8", false, K::number, 40.8},     {" 0.05 ", false, K::number, 0.05},
      {"-0.02", false, K::number, -0.02},   {"+5", false, K::number, 5},
      {"1.5E-2", false, K::number, 0.015},  {"12", false, K::number, 12},
      {"0,45", true, K::number, 0.45},      {"0,45", false, K::malformed, 0},
      {"", false, K::empty_or_below_detection, 0},
      {"  ", false, K::empty_or_below_detection, 0},
      {"-", false, K::empty_or_below_detection, 0},
      {"n.d.", false, K::empty_or_below_detection, 0},
      {"N.D.", false, K::empty_or_below_detection, 0},
      {"nd", false, K::empty_or_below_detection, 0},
      {"bdl", false, K::empty_or_below_detection, 0},
      {"b.d.l.", false, K::empty_or_below_detection, 0},
      {"<dl", false, K::empty_or_below_detection, 0},
      {"<0.01", false, K::empty_or_below_detection, 0},
      {"<0,01", true, K::empty_or_below_detection, 0},
      {"< 0.01", false, K::empty_or_below_detection, 0},
      {"<", false, K::malformed, 0},        {"<abc", false, K::malformed, 0},
      {"abc", false, K::malformed, 0},      {"1.2.3", false, K::malformed, 0},
      {"5%", false, K::malformed, 0},       {"inf", false, K::malformed, 0},
      {"nan", false, K::malformed, 0},      {"1 2", false, K::malformed, 0},
      // As the classic format reads it (7 / 10 / 10), so both formats agree.
      {"0.07", false, K::number, 7.0 / 10 / 10},
      {"0,07", true, K::number, 7.0 / 10 / 10},
      // A full binary value written out reads back exactly.
      {"0.07000000000000001", false, K::number, 0.07000000000000001},
      {"0.06999999999999999", false, K::number, 0.06999999999999999},
  };
  for (const Case& c : cases) {
    const ParsedCell parsed = parse_cell(c.cell, c.decimal_comma);
    EXPECT_EQ(parsed.kind, c.kind) << '"' << c.cell << '"';
    // EXPECT_EQ compares doubles exactly, so "0.07" must produce the very value 7.0 / 10 / 10 and
    // not merely a close one.
    EXPECT_EQ(parsed.value, c.value) << '"' << c.cell << '"';
  }
}

TEST(TableReader, ReadsQuotedNamesWithCommasQuotesAndLineBreaks) {
  // Quoted cells may hold the delimiter, doubled quotes for one quote, or a line break, which
  // makes the row span two physical lines.
  const TableResult r = read_table(
      "Sample,Mineral,SiO2,MgO\n"
      "\"Grt 1, core\",g,37.9,5.1\n"
      "\"the \"\"rim\"\"\",Grt,38,5\n"
      "\"two\nlines\",ol,40.8,49.35\n"
      "last,ol,41,50\n");
  ASSERT_EQ(r.samples.size(), 4u);
  EXPECT_EQ(r.samples[0].name, "Grt 1, core");
  EXPECT_EQ(r.samples[0].code, "g");
  EXPECT_EQ(r.samples[0].wt, oxides({{SiO2, 37.9}, {MgO, 5.1}}));
  EXPECT_EQ(r.samples[1].name, "the \"rim\"");
  EXPECT_EQ(r.samples[1].code, "Grt");  // the code as written; the run looks up the alias
  // A line break would split the name line of the report: it becomes a blank.
  EXPECT_EQ(r.samples[2].name, "two lines");
  const std::size_t lines[] = {2, 3, 4, 6};  // where each row starts
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.samples[i].line, lines[i]) << i;
  EXPECT_TRUE(r.warnings.empty());
}

TEST(TableReader, DelimiterFromTheHeaderAndDecimalCommaWhereItIsNoDelimiter) {
  const OxideVector expected = oxides({{SiO2, 40.8}, {MgO, 49.35}});
  const std::string files[] = {
      "mineral,name,SiO2,MgO\nol,S1,40.8,49.35\n",
      "mineral;name;SiO2;MgO\nol;S1;40,8;49,35\n",
      "mineral;name;SiO2;MgO\nol;S1;40.8;49.35\n",
      "mineral\tname\tSiO2\tMgO\nol\tS1\t40,8\t49,35\n",
      // A byte-order mark and CR LF line ends, as spreadsheets on Windows write them.
      "\xEF\xBB\xBFmineral;name;SiO2;MgO\r\nol;S1;40,8;49,35\r\n",
      // Old Mac line ends.
      "mineral,name,SiO2,MgO\rol,S1,40.8,49.35\r",
  };
  for (const std::string& file : files) {
    const TableResult r = read_table(file);
    ASSERT_EQ(r.samples.size(), 1u) << file;
    EXPECT_EQ(r.samples[0].wt, expected) << file;
    EXPECT_EQ(r.samples[0].name, "S1") << file;
    EXPECT_EQ(r.samples[0].line, 2u) << file;
    EXPECT_TRUE(r.warnings.empty()) << file;
  }
}

TEST(TableReader, CommasInQuotedHeaderNamesAreNoDelimiters) {
  // The delimiter is taken from the header outside quotes, so the comma in the quoted name does
  // not make this a comma table and 40,8 still reads as 40.8.
  const TableResult r = read_table(
      "mineral;name;SiO2;MgO;\"Total, calculated\"\nol;S1;40,8;49,35;90,15\n");
  ASSERT_EQ(r.samples.size(), 1u);
  EXPECT_EQ(r.samples[0].wt, oxides({{SiO2, 40.8}, {MgO, 49.35}}));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].text, "columns ignored: \"Total, calculated\"");
}

TEST(TableReader, TotalIronAsFe2O3BecomesFeO) {
  // The unit suffix does not stop "Fe2O3t" from being recognised; its 10 becomes 10 × 0.89981 =
  // 8.9981 FeO. Without a name column, the name is the mineral code followed by "untitled".
  const TableResult r = read_table("Phase,Fe2O3t (wt%),MgO\nchl,10,20\n");
  ASSERT_EQ(r.samples.size(), 1u);
  EXPECT_EQ(r.samples[0].wt, oxides({{FeO, 10 * 0.89981}, {MgO, 20}}));
  EXPECT_EQ(r.samples[0].name, "chl untitled");
}

TEST(TableReader, EmptyAndBelowDetectionCellsAreZeroAndCountedOnce) {
  const TableResult r = read_table(
      "min;label;SiO2;TiO2;Cr2O3;MnO;Total\n"
      "g;A;37,9;;n.d.;<0,02;\n"
      "g;B;38;bdl;-;0,3;100\n");
  ASSERT_EQ(r.samples.size(), 2u);
  EXPECT_EQ(r.samples[0].wt, oxides({{SiO2, 37.9}}));
  EXPECT_EQ(r.samples[1].wt, oxides({{SiO2, 38}, {MnO, 0.3}}));
  // Total is ignored without a word; the empty Total cell is no oxide cell: 5 of them.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 0u);
  EXPECT_EQ(r.warnings[0].text, "5 empty or below-detection oxide cells read as 0");
}

TEST(TableReader, NamesEveryIgnoredColumnOnceAndTakesTheFirstNameColumn) {
  // SIO2 matches in upper case, but "Si02" with a zero is no oxide and is listed. The unnamed
  // seventh column is listed by position, and Comment, the first name column, gives the names.
  const TableResult r = read_table(
      "Point,Comment,Mineral,SIO2,Si02,LOI,,Total\n"
      "1,core,g,37,1,2,3,40\n"
      "2,rim,g,38,1,2,3,41\n");
  ASSERT_EQ(r.samples.size(), 2u);
  EXPECT_EQ(r.samples[1].name, "rim");
  ASSERT_EQ(r.warnings.size(), 1u);
  // Point and Total are in every lab's export: no word of them.
  EXPECT_EQ(r.warnings[0].text, "columns ignored: \"Si02\", \"LOI\", column 7 (no name)");
}

TEST(TableReader, LabColumnsAreSilentAndALongListIsCut) {
  std::string header = "No.,Date,Time,X (um),Distance (µm),Sum,Line,mineral,SiO2";
  // The warning names the first ten unknown columns and counts the other 4,990 with a thousands
  // separator, while No., Date, Time, the coordinates, Sum and Line are not listed.
  for (int i = 0; i < 5000; ++i) header += ",extra" + std::to_string(i);
  const TableResult r = read_table(header + "\n1,2026-12-16,10:00,0,0,99.5,1,g,37\n");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].text,
            "columns ignored: \"extra0\", \"extra1\", \"extra2\", \"extra3\", \"extra4\", "
            "\"extra5\", \"extra6\", \"extra7\", \"extra8\", \"extra9\" and 4,990 more");
}

TEST(TableReader, SkipsEmptyRowsAndWarnsOfRowsLongerThanTheHeader) {
  // A blank line and a row of bare delimiters give no record. The S2 row also has 6 cells, but its
  // extras are empty and draw no warning.
  const TableResult r = read_table(
      "mineral,name,SiO2,MgO\n"
      "\n"
      ",,,\n"
      "ol,S1,40,8,49,35\n"
      "ol,S2,40.8,49.35,,\n");
  ASSERT_EQ(r.samples.size(), 2u);
  EXPECT_EQ(r.samples[0].wt, oxides({{SiO2, 40}, {MgO, 8}}));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 4u);
  EXPECT_EQ(r.warnings[0].text, "6 values for 4 columns: decimal commas?");
}

TEST(TableReader, NegativeValuesAreZero) {
  const TableResult r = read_table("mineral,SiO2,TiO2,MgO\nol,40.8,-0.02,-0\n");
  ASSERT_EQ(r.samples.size(), 1u);
  EXPECT_EQ(r.samples[0].wt, oxides({{SiO2, 40.8}}));
  // -0.02 and -0 both read as 0; signbit checks that MgO holds +0 rather than -0, which EXPECT_EQ
  // alone could not tell apart.
  EXPECT_FALSE(std::signbit(r.samples[0].wt[MgO]));
}

TEST(TableReader, AnEmptyFileOrAHeaderAloneHoldsNoSample) {
  // Nothing, blank lines, a lone byte-order mark or a header with no data row gives no record, no
  // warning and no error.
  for (const std::string file : {"", "\n\n", "\xEF\xBB\xBF", "mineral,SiO2\n"}) {
    const TableResult r = read_table(file);
    EXPECT_TRUE(r.samples.empty()) << file;
    EXPECT_TRUE(r.warnings.empty()) << file;
  }
}

TEST(TableReader, RefusesInputItCannotReadSafely) {
  struct Case {
    std::string file;
    std::size_t line;
    std::string message;
  };
  const Case cases[] = {
      {"mineral,name,SiO2,Al2O3\nol,A,40,1\nol,B,40,abc\n", 3,
       "column \"Al2O3\": \"abc\" is not a number"},
      {"mineral,name,SiO2,Al2O3\nol,A,40,\"0,45\"\n", 2,
       "column \"Al2O3\": \"0,45\" is not a number"},
      {"\nmineral,name,FeO,FeOt\n", 2,
       "the columns \"FeO\" and \"FeOt\" both give FeO (a total-iron column holds all the iron);"
       " keep one of them"},
      {"name,SiO2,MgO\nS1,40,50\n", 1,
       "no mineral column (\"mineral\", \"code\", \"phase\" or \"min\") in the header"},
      {"mineral,name,SiO2\nol,\"A,40\n", 2,
       "a quoted cell that starts on this line is never closed"},
      {"mineral,name,SiO2\nol,A\"b,40\n", 2,
       "broken quoting in the table: error parsing data while strict checking enabled"},
  };
  for (const Case& c : cases) {
    const InputError e = read_error(c.file);
    EXPECT_EQ(e.line(), c.line) << c.file;
    EXPECT_EQ(std::string(e.what()), c.message) << c.file;
  }
}

TEST(TableReader, AHeaderWithoutOxidesIsNoAnalysisTable) {
  // A file without its header: the first analysis is no header.
  EXPECT_THROW(read_table("ol,S1,40.8,49.35\nol,S2,41,50\n"), NoOxideColumn);
  // Total is not an oxide column, so a header with only it also throws.
  EXPECT_THROW(read_table("mineral,name,Total\n"), NoOxideColumn);
}

}  // namespace
}  // namespace dovrel
