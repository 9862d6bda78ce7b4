/*
 * Checks the text that a SummaryTable writes to a stream. Each add() call puts one sample in its
 * own column, and finish() writes out what has been collected. The output is then split into lines
 * so that rows can be checked at fixed positions. Each block has the same number of lines and
 * holds at most eight sample columns. When the sample count is a multiple of eight, zero included,
 * the output ends with a block that holds only the row labels.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "output/table.hpp"

namespace dovrel {
namespace {

// getline drops the final newline, so a trailing newline adds no empty last element, while blank
// rows inside the text stay as empty strings, as the check at index 7 needs.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One block is 5 + 2 + 1 + 11 + 1 + 1 + 1 + 1 + 1 + 11 + 1 + 1 = 37 lines, so index 5 is the
// Sample row and index 36, the last, is Sum.
constexpr std::size_t kBlockLines = 5 + 2 + 1 + 11 + 1 + 1 + 1 + 1 + 1 + 11 + 1 + 1;

TEST(SummaryTable, OneColumnPerSampleWithFixedDecimals) {
  std::ostringstream out;
  SummaryTable table(out);
  OxideVector wt{};
  wt[SiO2] = 40.8;
  wt[MgO] = 49.3;
  OxideVector cats{};
  cats[Si] = 1.0;
  cats[Mg] = 1.83;
  // The 17-character name shows as its first ten characters. Totals 90.1 and 100 print with two
  // decimals, oxygens 4 with one and the cation sums 2.83 and 3 with three, each right-aligned in
  // a tab-separated field.
  table.add("ALongSampleName14", "ol", wt, cats, 90.1, 2.83, 4);
  table.add("S2", "ol", wt, cats, 100, 3, 4);
  table.finish();
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), kBlockLines);
  EXPECT_EQ(lines[5], "    Sample\tALongSampl\t       S2");
  EXPECT_EQ(lines[6], "       Min\t       ol\t       ol");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "      SiO2\t    40.80\t    40.80");
  EXPECT_EQ(lines[15], "       MgO\t    49.30\t    49.30");
  EXPECT_EQ(lines[20], "    Totals\t    90.10\t   100.00");
  EXPECT_EQ(lines[22], "   Oxygens\t      4.0\t      4.0");
  EXPECT_EQ(lines[24], "        Si\t    1.000\t    1.000");
  EXPECT_EQ(lines[28], "       Fe3\t    0.000\t    0.000");
  EXPECT_EQ(lines[36], "       Sum\t    2.830\t    3.000");
}

TEST(SummaryTable, BlocksOfEightAndALabelsOnlyBlockAtTheEnd) {
  struct Case {
    int samples;
    std::size_t blocks;
    std::size_t last_block_columns;
  };
  const Case cases[] = {{0, 1, 0}, {3, 1, 3}, {8, 2, 0}, {9, 2, 1}};
  for (const Case& c : cases) {
    std::ostringstream out;
    SummaryTable table(out);
    // Empty oxide vectors and zero totals are enough, since only the layout of the columns is
    // counted.
    for (int i = 0; i < c.samples; ++i) table.add("S", "g", {}, {}, 0, 0, 12);
    table.finish();
    const std::vector<std::string> lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), c.blocks * kBlockLines) << c.samples;
    // Offset 5 of the last block is its Sample row, and each sample column adds one tab after the
    // label, so the tab count equals that block's columns: 9 samples leave 1, 8 leave 0.
    const std::string& last_sample_row = lines[lines.size() - kBlockLines + 5];
    EXPECT_EQ(std::count(last_sample_row.begin(), last_sample_row.end(), '\t'),
              static_cast<long>(c.last_block_columns))
        << c.samples;
  }
}

}  // namespace
}  // namespace dovrel
