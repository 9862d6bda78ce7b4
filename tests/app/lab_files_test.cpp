// Lab files as they come, through the real programs: files that are no text, other encodings,
// inputs that clash, the programs' own outputs given back, leftovers of a killed run, and
// conditions given in the wrong unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "input/table_rows.hpp"
#include "input/text_input.hpp"
#include "input/workbook.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::read_file;
using testing::run_program;
using testing::TempDir;

// A semicolon-separated table with decimal commas, whose sample name holds a byte above 0x7F
// standing alone, which is not valid UTF-8.
const std::string kTable = "mineral;sample;SiO2;FeO;MgO\nol;F\xF6-1;40,8;9,45;49,35\n";

class LabFiles : public ::testing::Test {
 protected:
  Outcome run(const std::string& args) { return run_program(DOVREL62_EXE, args, dir.path()); }
  TempDir dir;
};

TEST_F(LabFiles, AFileThatIsNoTextIsRefusedByWhatItIs) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Each case pairs a file name and content whose leading bytes make a kind of file the program
  // refuses with the text its message must contain; the padding makes each file longer than its
  // leading bytes.
  const Case cases[] = {
      {"x.csv", "PK\x03\x04" + std::string(200, 'z'),
       "x.csv is a zip archive, probably an Excel workbook: name it .xlsx or save it as CSV"},
      {"x.txt", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(200, '\0'),
       "x.txt is an old Excel workbook (.xls)"},
      {"x.txt", "%PDF-1.5\n" + std::string(200, 'p'), "x.txt is a PDF document"},
      {"x.xlsx", "not a workbook at all", "x.xlsx is not a readable workbook"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(dir.write(c.name, c.bytes).string());
    // Every refused kind must end the program with status 1.
    EXPECT_EQ(o.status, 1) << c.name;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

TEST_F(LabFiles, Windows1252AndUtf16TablesGiveUtf8Tables) {
  // Widens each byte of a tab-separated table to two bytes, the second of them zero, after a
  // two-byte leading mark.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("mineral\tsample\tSiO2\tFeO\tMgO\r\nol\tF\xF6-1\t40.8\t9.45\t49.35\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  struct Case {
    const char* name;
    std::string bytes;
    bool noted;
  };
  // Only the semicolon CSV is expected to draw the "not UTF-8" note; the two-byte file must not.
  const Case cases[] = {{"semicolon.csv", kTable, true}, {"unicode.txt", utf16, false}};
  for (const Case& c : cases) {
    const Outcome o = run("--csv " + dir.write(c.name, c.bytes).string());
    ASSERT_EQ(o.status, 0) << c.name << o.err;
    EXPECT_EQ(o.err.find("not UTF-8") != std::string::npos, c.noted) << o.err;
    // Outputs are named from the input's stem, so semicolon.csv gives semicolon_formula.csv.
    const std::string base = (dir.path() / fs::path(c.name).stem()).string();
    const std::string formula = read_file(base + "_formula.csv");
    EXPECT_TRUE(is_valid_utf8(formula)) << c.name;
    // Each formula row starts with the sample name, now as UTF-8 bytes, followed by the mineral
    // code.
    EXPECT_NE(formula.find("\nF\xC3\xB6-1,ol,"), std::string::npos) << formula;
  }
}

TEST_F(LabFiles, AClassicFileKeepsItsBytesInTheClassicOutputs) {
  const std::string classic =
      "SiO2 FeO MgO\nol F\xF6-1\n40.8 9.45 49.35\n*\n";
  // The classic report must keep the name's original byte, while the formula CSV gets it as UTF-8.
  const Outcome o = run("--csv " + dir.write("k.txt", classic).string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("not UTF-8: its text is read as Windows-1252"), std::string::npos);
  EXPECT_NE(read_file(dir.path() / "k_o.txt").find("F\xF6-1"), std::string::npos);
  EXPECT_NE(read_file(dir.path() / "k_formula.csv").find("F\xC3\xB6-1"), std::string::npos);
}

TEST_F(LabFiles, InputsThatShareABaseNameDoNotOverwriteEachOther) {
  const fs::path txt = dir.write("gt.txt", "SiO2 FeO MgO\nol A\n40.8 9.45 49.35\n*\n");
  const fs::path csv = dir.write("gt.csv", "mineral,sample,SiO2\nol,B,40\n");
  // gt.txt and gt.csv share the base gt and so the same outputs: the second is refused, the run
  // exits 1, and the report holds only sample A.
  const Outcome o = run(txt.string() + " " + csv.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(csv.string() + " is not run: its outputs would replace those of " +
                       txt.string()),
            std::string::npos)
      << o.err;
  const std::string report = read_file(dir.path() / "gt_o.txt");
  EXPECT_NE(report.find(" A"), std::string::npos);
  EXPECT_EQ(report.find(" B"), std::string::npos);
  // The same file twice: once.
  EXPECT_EQ(run(txt.string() + " " + txt.string()).status, 1);
}

TEST_F(LabFiles, TheProgramsOwnOutputsAreSkippedWithOneWarningEach) {
  const fs::path input = dir.write("s.txt", "SiO2 FeO MgO\nol A\n40.8 9.45 49.35\n*\n");
  // The first run writes the classic outputs and the CSV tables, the second the pt files; all
  // eight are then given back as inputs.
  ASSERT_EQ(run("--csv " + input.string()).status, 0);
  ASSERT_EQ(run("--pt --with none " + input.string()).status, 0);
  std::string all;
  for (const char* output : {"s_o.txt", "s_tab.txt", "s_eqd.txt", "s_formula.csv",
                             "s_activities.csv", "s_pt.txt", "s_pt.csv", "s_pt_endmembers.csv"})
    all += " " + (dir.path() / output).string();
  // Every input is skipped, so the run succeeds but lists no written path on standard output.
  const Outcome o = run(all);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  // Five of the eight outputs are checked for their skip warning, and "error" must appear nowhere
  // in standard error.
  for (const char* output : {"s_o.txt", "s_tab.txt", "s_eqd.txt", "s_formula.csv", "s_pt.txt"})
    EXPECT_NE(o.err.find(std::string(output) + ": warning: skipped: it is "), std::string::npos)
        << output << o.err;
  EXPECT_EQ(o.err.find("error"), std::string::npos) << o.err;
}

TEST_F(LabFiles, LeftoversOfAKilledRunAreRemovedByTheNextRun) {
  const fs::path input = dir.write("k.txt", "SiO2 FeO MgO\nol A\n40.8 9.45 49.35\n*\n");
  // No process has the id 2^22 + 1, above Linux's largest.
  const fs::path stale = dir.write("k_o.txt.tmp4194305", "half a report");
  // Process id 1 exists on Linux, so this leftover belongs to a live process and must survive the
  // clean-up.
  const fs::path alive = dir.write("k_o.txt.tmp1", "init's, still running");
  const Outcome o = run(input.string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_NE(o.err.find("removed " + stale.string() + ", left by an interrupted run"),
            std::string::npos)
      << o.err;
}

TEST_F(LabFiles, ConditionsInTheWrongUnitRunWithAQuestion) {
  const fs::path input = dir.write("c.txt", "SiO2 FeO MgO\nol A\n40.8 9.45 49.35\n*\n");
  // 6000 and 2400 pass the conditions check but exceed 100 kbar and 2000 degC, so both questions
  // appear in one message, and the run still exits 0 and writes its report.
  const Outcome o = run("-P 6000 -T 2400 " + input.string());
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.err.find("P = 6000 kbar is above 100 kbar: was bar meant?; T = 2400 degC is above "
                       "2000 degC: was kelvin meant?"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(fs::exists(dir.path() / "c_o.txt"));
}

// The rows of a table, from CSV text.
std::vector<std::vector<std::string>> rows_of(const std::string& text) {
  std::istringstream in(text);
  TableRows rows(in);
  std::vector<std::vector<std::string>> all;
  while (auto row = rows.next()) all.push_back(row->cells);
  return all;
}

TEST_F(LabFiles, TheWorkbookHoldsTheCsvTablesAsNumbersAndText) {
  // The quoted name "A, 1" holds a comma, so the test shows that quoted cells reach the sheet as
  // one cell.
  const fs::path input = dir.write("w.csv", "mineral,sample,SiO2,FeO,MgO\nol,\"A, 1\",40.8,9.45,49.35\n"
                                            "qz,B,100,0,0\n");
  ASSERT_EQ(run("--csv --xlsx " + input.string()).status, 0);
  const std::string workbook = read_file(dir.path() / "w.xlsx");
  for (const auto& [sheet, csv] : {std::pair<std::string, std::string>{"formula", "w_formula.csv"},
                                   {"activities", "w_activities.csv"}}) {
    const auto from_csv = rows_of(read_file(dir.path() / csv));
    const auto from_sheet = rows_of(worksheet_as_table(workbook, sheet));
    ASSERT_EQ(from_sheet.size(), from_csv.size()) << sheet;
    for (std::size_t r = 0; r < from_csv.size(); ++r) {
      for (std::size_t c = 0; c < from_csv[r].size(); ++c) {
        const std::string& want = from_csv[r][c];
        // A sheet row that is shorter than its CSV row counts its missing cells as empty text.
        const std::string got = c < from_sheet[r].size() ? from_sheet[r][c] : "";
        char* end = nullptr;
        const double number = std::strtod(want.c_str(), &end);
        // A cell counts as a number only when strtod consumes all of it; it must then match within
        // a relative 1e-15, so 40.8 may differ by at most 4.08e-14.
        if (!want.empty() && end == want.c_str() + want.size())
          EXPECT_NEAR(std::stod(got), number, 1e-15 * std::abs(number)) << sheet << r << c;
        else if (want == "true" || want == "false")
          EXPECT_EQ(got, want == "true" ? "TRUE" : "FALSE");
        else
          EXPECT_EQ(got, want) << sheet << " row " << r << " column " << c;
      }
    }
  }
  // A workbook given as input keeps its name: the tables go to BASE_tables.xlsx.
  fs::copy_file(dir.path() / "w.xlsx", dir.path() / "v.xlsx");
  const std::string before = read_file(dir.path() / "v.xlsx");
  // --sheet formula reads the formula sheet of v.xlsx; the input must stay byte-identical, and the
  // tables go to v_tables.xlsx.
  ASSERT_EQ(run("--xlsx " + (dir.path() / "v.xlsx").string() + " --sheet formula").status, 0);
  EXPECT_EQ(read_file(dir.path() / "v.xlsx"), before);
  EXPECT_TRUE(fs::exists(dir.path() / "v_tables.xlsx"));
}

}  // namespace
}  // namespace dovrel
