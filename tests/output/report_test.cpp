/*
 * Tests the text report and the equilith file: how many decimals `decimals` asks for, the heading
 * from `write_report_heading`, the sample block of `write_sample_block`, the skipped block and the
 * equilith frame. `SampleBlockTest` builds a two end-member result; its `write()` sends one block
 * to a report stream and an equilith stream, keeps the returned oxide total and the equilith text,
 * and splits the report into lines. Lines are compared exactly, so widths, padding and decimals
 * are part of what is checked.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "output/equilith.hpp"
#include "output/report.hpp"
#include "support/fake_models.hpp"

namespace dovrel {
namespace {

// `getline` drops each '\n', and a final newline adds no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Decimals, FollowTheSizeOfTheValue) {
  struct Case {
    double v;
    int written;  // decimals written: decimals(v) + 1
  };
  const Case cases[] = {{0.5, 2},  {0.3, 2},     {0.1, 3},      {0.05, 3},       {0.0123, 3},
                        {0.00042, 5}, {0.000002, 7}, {0.0000005, 8}, {1, 1}, {12.5, 1},
                        {1e-8, 1}, {0, 1}};
  // One written decimal for values of 1 and above, and also for 1e-8 and 0; smaller fractions get
  // more, as 0.00042 gets 5.
  for (const Case& c : cases) EXPECT_EQ(decimals(c.v) + 1, c.written) << c.v;
}

TEST(ReportHeading, TitleOnlyWhereTheProgramHasOne) {
  ModelSet with_title{"dovrel62", "Dovrel 62", "Output from program dovrel62.", {}};
  ModelSet without{"dovrel2", "Dovrel 2", "", {}};
  struct Case {
    const ModelSet* set;
    double p, t;
    std::string expected;
  };
  // T is rounded to a whole degree with ties to even, 550.5 to 550 and 551.5 to 552, in a width of
  // 4; P always shows one decimal.
  const Case cases[] = {
      {&with_title, 6, 550,
       "Output from program dovrel62.\nCalculations for P = 6.0 kbar and T =  550 degC\n"},
      {&without, 6, 550, "Calculations for P = 6.0 kbar and T =  550 degC\n"},
      {&without, 12, 1000, "Calculations for P = 12.0 kbar and T = 1000 degC\n"},
      {&without, 6, 550.5, "Calculations for P = 6.0 kbar and T =  550 degC\n"},  // half to even
      {&without, 6, 551.5, "Calculations for P = 6.0 kbar and T =  552 degC\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    write_report_heading(out, *c.set, c.p, c.t);
    EXPECT_EQ(out.str(), c.expected);
  }
}

class SampleBlockTest : public ::testing::Test {
 protected:
  // Cations 1 + 0.2 + 1.8 make the total of 3; Si has sd 0.01. The fa activity of 1e-13 is under
  // the 1e-8 floor, so fa shows dashes.
  SampleBlockTest() {
    wt[SiO2] = 40.0;
    wt[FeO] = 9.5;
    wt[MgO] = 49.3;
    result.model_text = "model line";
    result.ferric_text = "ferric line";
    result.oxygens = 4;
    result.nsites = 1;
    result.nend = 2;
    result.end_names = {"fo", "fa"};
    result.cats[Si] = 1.0;
    result.cats[Fe2] = 0.2;
    result.cats[Mg] = 1.8;
    result.cation_total = 3.0;
    result.gamma[0] = 1.2;
    result.gamma[1] = 1.0;
    uncertainty.cation_var[Si] = 0.01 * 0.01;
    uncertainty.activity = {0.05, 1e-13};
    uncertainty.activity_var = {0.004 * 0.004, 0};
  }

  std::vector<std::string> write() {
    std::ostringstream report;
    std::ostringstream equilith;
    // The returned oxide total is 40 + 9.5 + 49.3 = 98.8.
    oxide_total = write_sample_block(report, equilith, {"ol", "S1", wt, result, uncertainty});
    equilith_text = equilith.str();
    return lines_of(report.str());
  }

  OxideVector wt{};
  ModelResult result;
  Uncertainty uncertainty;
  double oxide_total = 0;
  std::string equilith_text;
};

TEST_F(SampleBlockTest, LaysOutTheBlockLineByLine) {
  const std::vector<std::string> lines = write();
  // a = 0.05, γ = 1.2: A = 0.06 with 3 decimals; actsd(0.06) = 0.15 · 0.94² · 0.06 = 0.0079524
  // beats s = 0.004 and is written with 4 decimals (those of s); 100 · sd / A = 13.25 -> 13.
  const std::vector<std::string> expected = {
      "", "", "", "", "",
      std::string(80, '_'),
      "",
      "ol S1",
      "  model line",
      "  ferric line",
      "",
      "oxide    wt % cations      sd               activity          sd     %",
      "",
      " SiO2   40.00   1.000   0.010         fo       0.060      0.0080    13",
      " TiO2    0.00   0.000   0.000         fa           -           -     -",
      "Al2O3    0.00   0.000   0.000",
      "Cr2O3    0.00   0.000   0.000",
      "Fe2O3    0.00   0.000   0.000",
      "  FeO    9.50   0.200   0.000",
      "  MnO    0.00   0.000   0.000",
      "  MgO   49.30   1.800   0.000",
      "  CaO    0.00   0.000   0.000",
      " Na2O    0.00   0.000   0.000",
      "  K2O    0.00   0.000   0.000",
      "",
      "totals  98.80   3.000",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_DOUBLE_EQ(oxide_total, 98.8);
  // Only reported end-members reach the equilith line, so fa is absent; the trailing spaces belong
  // to the fo entry.
  EXPECT_EQ(equilith_text, "  fo       0.060      0.0080    \n");
}

TEST_F(SampleBlockTest, WarningAddsOneLine) {
  result.warning = "** check Si **";
  const std::vector<std::string> lines = write();
  // 11 oxides make 26 lines; the warning goes after the ferric line and pushes the blank line
  // down, giving 27.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[10], "  ** check Si **");
  EXPECT_EQ(lines[11], "");
}

TEST_F(SampleBlockTest, ActivitiesNotFitToReportShowDashes) {
  struct Case {
    double a, gamma, s;
  };
  const Case cases[] = {
      {0.98, 1.05, 0.01},  // a·γ = 1.029 is above 1.01
      {0.01, 1.0, 0.01},   // a not above its propagated sd
      {1e-9, 1.0, 0},      // a at the floor
  };
  for (const Case& c : cases) {
    uncertainty.activity[0] = c.a;
    uncertainty.activity_var[0] = c.s * c.s;
    result.gamma[0] = c.gamma;
    const std::vector<std::string> lines = write();
    EXPECT_EQ(lines[13], " SiO2   40.00   1.000   0.010         fo           -           -     -");
    EXPECT_EQ(equilith_text, "\n");
  }
}

TEST(EquilithLine, WorkedLayout) {
  // One site. fo: a 0.81, A 0.8123, s 0.0234 (above its floor actsd = 0.0203); fa: a 0.087,
  // A 0.0877, s 0.0106, below its floor actsd(0.0877, 1) = 0.01095, so the floor is printed
  // with the decimals of s: the same 0.011.
  OxideVector wt{};
  ModelResult r;
  r.nend = 2;
  r.nsites = 1;
  r.end_names = {"fo", "fa"};
  r.gamma[0] = 0.8123 / 0.81;
  r.gamma[1] = 0.0877 / 0.087;
  Uncertainty u;
  u.activity = {0.81, 0.087};
  u.activity_var = {0.0234 * 0.0234, 0.0106 * 0.0106};
  std::ostringstream report;
  std::ostringstream equilith;
  write_sample_block(report, equilith, {"ol", "S", wt, r, u});
  // Activities are written with `decimals`+1 places: 0.8123 as 0.81 and 0.0877 as 0.088. The sd of
  // 0.0234 is written as 0.023.
  EXPECT_EQ(equilith.str(), "  fo        0.81       0.023      fa       0.088       0.011    \n");
}

TEST(SkippedBlock, StartsABlockAndSaysWhy) {
  std::ostringstream report;
  // The skipped block opens with the same five blank lines and 80-character rule as an evaluated
  // one.
  write_skipped_block(report, "xx", "S9", kUnknownCode);
  EXPECT_EQ(report.str(), "\n\n\n\n\n" + std::string(80, '_') +
                              "\n\nxx S9\n  ** unknown mineral code, sample skipped **\n");
}

// The components line always lists q and adds H2O and CO2 only when their flags are set.
TEST(EquilithFrame, ComponentsLineFollowsTheFlags) {
  std::ostringstream out;
  write_equilith_heading(out);
  write_equilith_closing(out, true, true);
  EXPECT_EQ(out.str(),
            "% equilith file (requires editing before use)\n  q H2O CO2\n"
            "% add your other end-members here\n*\n");
  std::ostringstream plain;
  write_equilith_closing(plain, false, false);
  EXPECT_EQ(plain.str(), "  q\n% add your other end-members here\n*\n");
}

}  // namespace
}  // namespace dovrel
