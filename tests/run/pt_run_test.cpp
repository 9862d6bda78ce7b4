// The P–T run of a file through the real program: its outputs, its assemblages, a table of
// activities, the options and the hard cases as notes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <csv.h>
#include <fmt/format.h>

#include "output/pt_outputs.hpp"
#include "pt/average_pt.hpp"
#include "support/holding_activities.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::Outcome;
using testing::run_program;
using testing::TempDir;

using Row = std::vector<std::string>;

// The rows of a CSV table, read with libcsv.
std::vector<Row> read_csv(const fs::path& file) {
  // Parses the whole file in strict libcsv mode; the callbacks add each cell to the current row
  // and move the row into the result at every row end.
  const std::string text = read_file(file);
  struct State {
    std::vector<Row> rows;
    Row row;
  } state;
  csv_parser parser;
  csv_init(&parser, CSV_STRICT);
  // Captureless lambdas convert to the plain function pointers libcsv's C interface takes; the
  // state comes back through the void pointer.
  const auto on_cell = [](void* s, std::size_t n, void* data) {
    static_cast<State*>(data)->row.emplace_back(static_cast<const char*>(s), n);
  };
  const auto on_row = [](int, void* data) {
    auto* st = static_cast<State*>(data);
    // The row is cleared after the move so the next row always starts empty.
    st->rows.push_back(std::move(st->row));
    st->row.clear();
  };
  csv_parse(&parser, text.data(), text.size(), on_cell, on_row, &state);
  // Ends the last row even when the file lacks a final newline.
  csv_fini(&parser, on_cell, on_row, &state);
  csv_free(&parser);
  return state.rows;
}

// A column of a table by its header name.
std::string cell(const std::vector<Row>& rows, std::size_t row, const std::string& column) {
  // Finds the column by its header in row 0; a row out of range throws from at, and a missing
  // column is recorded as a failure and gives an empty string.
  for (std::size_t i = 0; i < rows.front().size(); ++i)
    if (rows.front()[i] == column) return rows.at(row).at(i);
  ADD_FAILURE() << "no column " << column;
  return {};
}

// Each test has its own temporary directory, which run passes to the program; example copies a
// shipped file there, so the outputs are written beside the copy.
class PtRun : public ::testing::Test {
 protected:
  Outcome run(const std::string& args, const char* program = DOVREL62_EXE) {
    return run_program(program, args, dir.path());
  }
  fs::path example(const std::string& name) {
    const fs::path copy = dir.path() / name;
    fs::copy_file(fs::path(DOVREL_EXAMPLES) / name, copy);
    return copy;
  }
  TempDir dir;
};

TEST_F(PtRun, TheExampleAssemblageGivesAResultAndOnlyTheThreePtOutputs) {
  const fs::path input = example("metapelite.txt");
  const Outcome o = run("--pt " + input.string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string base = (dir.path() / "metapelite").string();
  // stdout names exactly the three P-T outputs, one per line, and the ordinary report is not
  // written.
  EXPECT_EQ(o.out, base + "_pt.txt\n" + base + "_pt.csv\n" + base + "_pt_endmembers.csv\n");
  EXPECT_FALSE(fs::exists(base + "_o.txt"));

  const std::vector<Row> table = read_csv(base + "_pt.csv");
  // The header and one result row: the text example is a single assemblage with no name.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], pt_columns());
  EXPECT_EQ(cell(table, 1, "assemblage"), "");
  EXPECT_EQ(cell(table, 1, "mode"), "PT");
  EXPECT_EQ(cell(table, 1, "converged"), "true");
  // A staurolite-zone pelite: a few kbar and some 500-700 degC.
  const double p = std::stod(cell(table, 1, "P_kbar"));
  const double t = std::stod(cell(table, 1, "T_C"));
  EXPECT_GT(p, 1);
  EXPECT_LT(p, 15);
  EXPECT_GT(t, 450);
  EXPECT_LT(t, 800);
  EXPECT_GT(std::stoi(cell(table, 1, "dof")), 0);

  const std::vector<Row> members = read_csv(base + "_pt_endmembers.csv");
  EXPECT_EQ(members[0], pt_end_member_columns());
  // The default pure phases are those of the components line: q and H2O here.
  bool quartz = false, water = false;
  // Starts at 1 to skip the header row.
  for (std::size_t i = 1; i < members.size(); ++i) {
    quartz = quartz || cell(members, i, "end_member") == "q";
    water = water || cell(members, i, "end_member") == "H2O";
  }
  EXPECT_TRUE(quartz && water);

  const std::string report = read_file(base + "_pt.txt");
  for (const char* part : {"End-members", "Reactions", "Result", "sigfit", "Diagnostics",
                           "Rounds", "ann (dH -3 kJ)", "abh"})
    EXPECT_NE(report.find(part), std::string::npos) << part;
}

TEST_F(PtRun, AssemblagesOfASpreadsheetAreTheSameOnAnyNumberOfThreads) {
  const fs::path input = example("metapelite_assemblages.csv");
  // The three outputs of the one-thread run are saved before the three-thread run overwrites them.
  ASSERT_EQ(run("--pt -j 1 " + input.string()).status, 0);
  const std::string base = (dir.path() / "metapelite_assemblages").string();
  const std::string report = read_file(base + "_pt.txt");
  const std::string table = read_file(base + "_pt.csv");
  const std::string members = read_file(base + "_pt_endmembers.csv");
  ASSERT_EQ(run("--pt -j 3 " + input.string()).status, 0);
  EXPECT_EQ(read_file(base + "_pt.txt"), report);
  EXPECT_EQ(read_file(base + "_pt.csv"), table);
  EXPECT_EQ(read_file(base + "_pt_endmembers.csv"), members);
  const std::vector<Row> rows = read_csv(base + "_pt.csv");
  // Two assemblages, A and B, in the order of the spreadsheet.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(cell(rows, 1, "assemblage"), "A");
  EXPECT_EQ(cell(rows, 2, "assemblage"), "B");
}

TEST_F(PtRun, ARowWithoutItsAssemblageIsAnErrorNamingTheLine) {
  // The third line leaves the assemblage column empty; the error names the file and that line.
  const fs::path input = dir.write(
      "a.csv", "assemblage,mineral,sample,SiO2,Al2O3,FeO,MgO,CaO\n"
               "A,g,g1,37.8,21.2,35.1,4.2,1.4\n"
               ",g,g2,37.8,21.2,35.1,4.2,1.4\n");
  const Outcome o = run("--pt " + input.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("a.csv:3: no assemblage named"), std::string::npos) << o.err;
}

TEST_F(PtRun, ATableOfActivitiesBuiltToHoldComesBackWhereItHolds) {
  const double p = 7.5;
  const double t_c = 610;
  std::string table = "end_member,activity,sd,phase\n";
  // The activities are built so that the reactions hold at 7.5 kbar and 610 degC, passed in
  // kelvin; each sd is 5 % of its activity and all rows share one phase.
  for (const auto& [name, activity] :
       testing::holding_at(testing::kPeliteTargets, p, t_c + pt::kCelsiusToKelvin))
    table += fmt::format("{},{},{},x\n", name, activity, 0.05 * activity);
  const fs::path input = dir.write("given.csv", table);
  const Outcome o = run("--pt " + input.string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<Row> rows = read_csv(dir.path() / "given_pt.csv");
  // The fit recovers the P and T it was built for, with almost no misfit, in one round.
  EXPECT_NEAR(std::stod(cell(rows, 1, "P_kbar")), p, 1e-5);
  EXPECT_NEAR(std::stod(cell(rows, 1, "T_C")), t_c, 1e-3);
  EXPECT_LT(std::stod(cell(rows, 1, "sigfit")), 1e-5);
  EXPECT_EQ(cell(rows, 1, "rounds"), "1");
  // No pure phase is added to a table of activities.
  const std::vector<Row> members = read_csv(dir.path() / "given_pt_endmembers.csv");
  // One row per target activity plus the header: nothing is added.
  EXPECT_EQ(members.size(), testing::kPeliteTargets.size() + 1);
}

TEST_F(PtRun, HardCasesAreNotesInTheOutputsAndWarnings) {
  const std::string header = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
  const std::string garnet = "g g-09\n37.816 0 21.184 0 0 35.118 1.001 4.189 1.435 0 0\n";
  std::string many_garnets = "end_member,activity,sd,phase\n";
  // 101 rows, g0 to g100, each in its own phase, one more than the 100 a fit takes.
  for (int i = 0; i <= 100; ++i) many_garnets += fmt::format("py,0.07,0.01,g{}\n", i);
  struct Case {
    const char* what;
    const char* name;
    std::string file;
    std::string args;
    const char* note;
  };
  // Each case is written as hard.txt or hard.csv, so its outputs are always hard_pt.*; the run
  // must still succeed, with the note in stderr, the report and the table.
  const Case cases[] = {
      {"no reaction", "hard.txt", header + garnet + "*\n", "--with none",
       "carries no P-T information"},
      {"an unknown phase", "hard.txt", header + garnet + "xx odd\n1 2 3\n*\n", "--with none",
       "odd (xx) is left out: unknown mineral code"},
      {"a phase its model skips", "hard.txt",
       header + garnet + "bi z1\n0 0 0 0 0 0 0 0 0 0 0\n*\n", "",
       "z1 (bi) is left out: the bi model cannot evaluate this analysis"},
      {"one reaction for P and T", "hard.csv", "end_member,activity\nky,1\nsill,1\n", "",
       "fewer reactions (1) than unknowns (2)"},
      {"no solution inside", "hard.csv", "end_member,activity\nky,1\nsill,0.0001\n",
       "--at-P 1", "no solution was found inside"},
      {"no pressure dependence", "hard.csv",
       "end_member,activity,sd,phase\npy,0.07,0.01,A\npy,0.05,0.01,B\npy,0.06,0.01,C\n", "",
       "the reactions do not fix P and T together"},
      {"a whole file as one assemblage", "hard.csv", many_garnets, "",
       "more end-members take part than one fit takes (100)"},
  };
  for (const Case& c : cases) {
    const fs::path input = dir.write(c.name, c.file);
    const Outcome o = run("--pt " + c.args + " " + input.string());
    EXPECT_EQ(o.status, 0) << c.what << o.err;
    EXPECT_NE(o.err.find(c.note), std::string::npos) << c.what << ": " << o.err;
    EXPECT_NE(read_file(dir.path() / "hard_pt.txt").find(c.note), std::string::npos) << c.what;
    EXPECT_NE(read_file(dir.path() / "hard_pt.csv").find(c.note), std::string::npos) << c.what;
  }
}

// Each case must exit with status 2 and name the problem; the last runs the set-2 program, which
// refuses --pt.
TEST_F(PtRun, UsageErrors) {
  const fs::path input = example("metapelite.txt");
  struct Case {
    std::string args;
    const char* message;
    const char* program;
  };
  const Case cases[] = {
      {"--pt --with q,quartz", "\"quartz\" is no end-member", DOVREL62_EXE},
      {"--pt --with qL", "\"qL\" is a melt or aqueous species", DOVREL62_EXE},
      {"--pt --activity H2O=0", "--activity takes NAME=A", DOVREL62_EXE},
      {"--pt --at-T 500 --at-P 5", "exclude each other", DOVREL62_EXE},
      {"--with q", "add --pt", DOVREL62_EXE},
      {"--pt", "another dataset", DOVREL2_EXE},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args + " " + input.string(), c.program);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << ": " << o.err;
  }
}

}  // namespace
}  // namespace dovrel
