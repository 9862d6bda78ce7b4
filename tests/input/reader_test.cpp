/*
 * Tests the text input layer. split_fields cuts a line into at most 25 fields, parse_oxide_number
 * reads one value by a narrow grammar, and LineReader yields lines with any of three endings.
 * AnalysisReader combines them into SampleRecords: a header of column names, then pairs of a
 * code-and-name line and an oxide-value line, until "*" or end of input. Warnings reach a callback
 * with their line number, and bad input throws InputError subclasses that carry the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "input/input_error.hpp"
#include "input/reader.hpp"

namespace dovrel {
namespace {

using Fields = std::vector<std::string_view>;

TEST(SplitFields, SeparatorsAreTabsBlanksAndCommas) {
  // Blanks, tabs and commas mix freely; a run of them is one separator, and leading or trailing
  // ones give no empty field.
  EXPECT_EQ(split_fields("SiO2, TiO2,Al2O3\tCr2O3"), (Fields{"SiO2", "TiO2", "Al2O3", "Cr2O3"}));
  EXPECT_EQ(split_fields(",,  g ,sample1,,"), (Fields{"g", "sample1"}));
  EXPECT_EQ(split_fields("   \t  "), Fields{});
  EXPECT_EQ(split_fields("single"), Fields{"single"});
}

TEST(SplitFields, KeepsAtMost25Fields) {
  std::string line;
  // Thirty fields; only the first 25 are kept, so the last one returned is "25".
  for (int i = 1; i <= 30; ++i) line += std::to_string(i) + " ";
  const Fields fields = split_fields(line);
  ASSERT_EQ(fields.size(), 25u);
  EXPECT_EQ(fields.back(), "25");
}

TEST(ParseOxideNumber, ReadsTheNumberGrammar) {
  struct Case {
    std::string_view field;
    double value;
    bool malformed;
  };
  // An optional leading '-', digits and at most one point are accepted. A lone "-", "." or "-."
  // means not determined and reads as 0 without error, while exponents, '+', '%' and a '-' after
  // the start are malformed.
  const Case cases[] = {
      {"0.05", 5.0 / 10 / 10, false},
      {"-0.25", -25.0 / 10 / 10, false},
      {"-0.2", -0.2, false},
      {"12.", 12, false},
      {"5.", 5, false},
      {".75", 75.0 / 10 / 10, false},
      {".5", 0.5, false},
      {"40", 40, false},
      {"-", 0, false},  // not determined
      {".", 0, false},
      {"-.", 0, false},
      {"1.2.3", 0, true},  // more than one point
      {"1..", 0, true},
      {"1-2", 0, true},  // a '-' after the start
      {"--1", 0, true},
      {"5-", 0, true},
      {"1e-3", 0, true},
      {"+5", 0, true},
      {"5%", 0, true},
      {"n.d.", 0, true},
  };
  for (const Case& c : cases) {
    const ParsedNumber r = parse_oxide_number(c.field);
    EXPECT_EQ(r.value, c.value) << c.field;
    EXPECT_EQ(r.malformed, c.malformed) << c.field;
  }
}

TEST(LineReader, EndsLinesAtLfCrAndCrLf) {
  std::istringstream in("a\nb\r\nc\rd");
  LineReader lines(in);
  std::vector<std::string> got;
  while (auto line = lines.next()) got.emplace_back(*line);
  // The lone CR ends "c", and the final "d" without an ending is still returned; line_number
  // counts the lines read, 4.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(lines.line_number(), 4u);
}

struct ReadResult {
  std::vector<SampleRecord> samples;
  std::vector<std::pair<std::size_t, std::string>> warnings;  // line, text
};

// Drains the reader until next returns nothing; any exception goes on to the calling test.
ReadResult read_all(const std::string& text) {
  std::istringstream in(text);
  ReadResult result;
  AnalysisReader reader(in, [&](std::size_t line, const std::string& text) {
    result.warnings.emplace_back(line, text);
  });
  while (auto sample = reader.next()) result.samples.push_back(*sample);
  return result;
}

// LOI and Total name no oxide and are skipped; header order does not matter, and s.line is the
// code-and-name line, 2.
TEST(AnalysisReader, MapsHeaderColumnsToOxides) {
  const ReadResult r = read_all(
      "MgO FeO LOI SiO2 Total\n"
      "ol S1\n"
      "49.3 9.5 1.0 40.8 100.6\n"
      "*\n");
  ASSERT_EQ(r.samples.size(), 1u);
  const SampleRecord& s = r.samples[0];
  EXPECT_EQ(s.code, "ol");
  EXPECT_EQ(s.name, "S1");
  EXPECT_EQ(s.line, 2u);
  OxideVector expected{};
  expected[MgO] = 49.3;
  expected[FeO] = 9.5;
  expected[SiO2] = 40.8;
  EXPECT_EQ(s.wt, expected);
}

TEST(AnalysisReader, HeaderNamesInAnyCaseAndTotalIron) {
  struct Case {
    std::string header;
    OxideVector wt;
  };
  auto wt = [](double feo) {
    OxideVector v{};
    v[SiO2] = 40;
    v[FeO] = feo;
    v[MgO] = 50;
    return v;
  };
  const Case cases[] = {
      {"sio2 FeO MGO", wt(10)},  {"SiO2 FeOt MgO", wt(10)}, {"SiO2 FeO* MgO", wt(10)},
      {"SiO2 feotot MgO", wt(10)},
      // Total iron as Fe2O3: FeO = 0.89981 × Fe2O3.
      {"SiO2 Fe2O3t MgO", wt(10 * 0.89981)},
  };
  for (const Case& c : cases) {
    // Each header spelling must give FeO 10, and the Fe2O3t one its converted value.
    const ReadResult r = read_all(c.header + "\nol S1\n40 10 50\n");
    ASSERT_EQ(r.samples.size(), 1u) << c.header;
    EXPECT_EQ(r.samples[0].wt, c.wt) << c.header;
  }
}

TEST(AnalysisReader, RefusesAHeaderWithoutOxidesOrWithTwoColumnsOfOne) {
  // A file without its header: the first sample line is no header.
  try {
    read_all("ol S1\n40 10 50\n");
    FAIL() << "no error for a header without oxides";
  } catch (const NoOxideColumn& e) {
    EXPECT_EQ(e.line(), 1u);
  }
  try {
    read_all("\nSiO2 FeO MgO FeOt\nol S1\n40 10 50 10\n");
    FAIL() << "no error for FeO beside FeOt";
  } catch (const InputError& e) {
    EXPECT_EQ(e.line(), 2u);
    EXPECT_NE(std::string(e.what()).find("\"FeO\" and \"FeOt\""), std::string::npos) << e.what();
  }
  // An empty file is no error: it has no samples.
  EXPECT_TRUE(read_all("").samples.empty());
  EXPECT_TRUE(read_all("\n \n").samples.empty());
}

TEST(AnalysisReader, WarnsOfMoreValuesThanHeaderColumns) {
  // Decimal commas split each number in two.
  const ReadResult r = read_all(
      "SiO2 FeO MgO Total\n"
      "ol S1\n"
      "40.8 9.45 49.35 99.6\n"
      "ol S2\n"
      "40,8 9,45 49,35\n");
  ASSERT_EQ(r.samples.size(), 2u);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], std::make_pair(std::size_t{5}, std::string("6 values for 4 columns: decimal commas?")));
}

TEST(AnalysisReader, CountsEveryValueBeyondTheTwentyFifth) {
  // Eleven numbers with decimal commas and a few more: 30 fields.
  std::string line;
  for (int i = 0; i < 15; ++i) line += "1,5 ";
  // Fifteen "1,5" make 30 fields; the warning counts all 30 even though split_fields keeps only
  // 25.
  const ReadResult r = read_all("SiO2 FeO MgO\nol S1\n" + line + "\n");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].second, "30 values for 3 columns: decimal commas?");
}

TEST(AnalysisReader, OnlyTheFirstElevenHeaderFieldsCount) {
  // SiO2 is the twelfth header field and is ignored, leaving no oxide column.
  EXPECT_THROW(read_all("a b c d e f g h i j k SiO2\n"
                        "ol S1\n"
                        "1 2 3 4 5 6 7 8 9 10 11 12\n"),
               NoOxideColumn);
  // Here MgO is the eleventh field and receives the eleventh value, 11; everything else is zero.
  const ReadResult r = read_all(
      "a b c d e f g h i j MgO SiO2\n"
      "ol S1\n"
      "1 2 3 4 5 6 7 8 9 10 11 12\n");
  ASSERT_EQ(r.samples.size(), 1u);
  OxideVector expected{};
  expected[MgO] = 11;
  EXPECT_EQ(r.samples[0].wt, expected);
}

TEST(AnalysisReader, NegativesAndMissingValuesAreZero) {
  // A code with no name becomes "<code> untitled"; values missing at the end of the line and
  // negative values become 0, and "-0" becomes +0.
  const ReadResult r = read_all(
      "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
      "g\n"
      "37.8 -0.02 21.3 -0\n"
      "*\n");
  ASSERT_EQ(r.samples.size(), 1u);
  const SampleRecord& s = r.samples[0];
  EXPECT_EQ(s.name, "g untitled");
  EXPECT_EQ(s.wt[TiO2], 0);
  EXPECT_FALSE(std::signbit(s.wt[Cr2O3]));  // "-0" must not print as -0.00
  EXPECT_EQ(s.wt[Al2O3], 21.3);
  EXPECT_EQ(s.wt[K2O], 0);
}

TEST(AnalysisReader, SkipsBlankLinesAndStopsAtTheEndMark) {
  // CRLF endings and blank lines anywhere are skipped; after "*" the rest, including the
  // non-numeric "x y", is never read.
  const ReadResult r = read_all(
      "\r\nSiO2 MgO\r\n\r\nol A\r\n\r\n40 50\r\nol B\r\n41 51\r\n*\r\nol C\r\nx y\r\n");
  ASSERT_EQ(r.samples.size(), 2u);
  EXPECT_EQ(r.samples[1].name, "B");
  EXPECT_EQ(r.samples[1].wt[MgO], 51);
  EXPECT_TRUE(r.warnings.empty());
}

TEST(AnalysisReader, EndOfFileEndsTheRunAndDropsAnIncompleteSample) {
  const ReadResult complete = read_all("SiO2 MgO\nol A\n40 50\n");
  EXPECT_EQ(complete.samples.size(), 1u);
  EXPECT_TRUE(complete.warnings.empty());

  // Input may end without "*"; a code line with no oxide line is dropped with a warning at its own
  // line, 4.
  const ReadResult incomplete = read_all("SiO2 MgO\nol A\n40 50\nol B\n\n");
  EXPECT_EQ(incomplete.samples.size(), 1u);
  ASSERT_EQ(incomplete.warnings.size(), 1u);
  EXPECT_EQ(incomplete.warnings[0].first, 4u);
  EXPECT_NE(incomplete.warnings[0].second.find("sample B has no oxide line"), std::string::npos);
}

TEST(AnalysisReader, MalformedNumberNamesTheLastBadFieldItsColumnAndItsLine) {
  struct Case {
    std::string oxide_line;
    std::string field, column;
  };
  const Case cases[] = {
      {"40 5O 1", "5O", "column 2, MgO"},
      {"1.2.3 50 1", "1.2.3", "column 1, SiO2"},
      {"4x 50 1-2", "1-2", "column 3, LOI: no oxide"},
      {"40 50 1 n.d.", "n.d.", "column 4, past the header"},
  };
  for (const Case& c : cases) {
    std::istringstream in("SiO2 MgO LOI\nol A\n40 50 1\nol B\n" + c.oxide_line + "\n*\n");
    AnalysisReader reader(in, [](std::size_t, const std::string&) {});
    // Sample A reads cleanly, so the error comes from the second next call.
    EXPECT_TRUE(reader.next());
    try {
      reader.next();
      ADD_FAILURE() << "no error for " << c.oxide_line;
    } catch (const MalformedNumber& e) {
      EXPECT_EQ(e.what(), "error exit from readreals : real number expected, got " + c.field);
      EXPECT_EQ(e.field(), c.field);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(e.line(), 5u);
    }
  }
}

}  // namespace
}  // namespace dovrel
