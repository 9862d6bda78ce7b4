/*
 * Tests the whole-file run and the command line. output_paths derives three output names from an
 * input path. run_file reads an analysis file against a model set, writes the report, table and
 * equilith files, and hands each warning to a callback. run_command_line parses -P and -T, runs
 * every file named and turns the outcome into an exit status. The RunFile fixture gives each test
 * a fresh temporary directory, a recording console and a warning list, and most checks compare
 * outputs byte for byte with expected files read from kData.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.hpp"
#include "app/run.hpp"
#include "output/report.hpp"
#include "support/recording_console.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::RecordingConsole;
using testing::TempDir;

// Directory holding the input and expected output files that the tests compare against.
const fs::path kData = DOVREL_TEST_DATA;

// Only the last extension of the file name is replaced by "_o.txt", so "samples.v2.txt" keeps
// ".v2" and the dot in the directory "run.1" is never taken as an extension.
TEST(OutputPaths, DropTheExtensionOfTheFileNameOnly) {
  struct Case {
    std::string input, report;
  };
  const Case cases[] = {
      {"/data/samples.txt", "/data/samples_o.txt"},
      {"/data/samples", "/data/samples_o.txt"},
      {"/data/samples.data", "/data/samples_o.txt"},
      {"/data/run.1/samples.txt", "/data/run.1/samples_o.txt"},
      {"/data/run.1/samples", "/data/run.1/samples_o.txt"},
      {"samples.v2.txt", "samples.v2_o.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_paths(c.input).report, c.report) << c.input;
  // The table and equilith files follow the same rule with the suffixes "_tab" and "_eqd".
  const OutputPaths p = output_paths("/data/samples.txt");
  EXPECT_EQ(p.table, "/data/samples_tab.txt");
  EXPECT_EQ(p.equilith, "/data/samples_eqd.txt");
}

class RunFile : public ::testing::Test {
 protected:
  // Every call writes the same name, analyses.txt, so a later call overwrites the file that an
  // earlier returned path points to.
  fs::path input(const std::string& text) { return dir.write("analyses.txt", text); }

  // Uses default settings and appends each warning text to warnings in the order reported.
  OutputPaths run(const ModelSet& set, const fs::path& file) {
    return run_file(set, RunSettings{}, file, console,
                    [&](const std::string& w) { warnings.push_back(w); });
  }

  TempDir dir;
  RecordingConsole console;
  std::vector<std::string> warnings;
};

// Every line of the expected files was derived by hand: pure forsterite Mg2SiO4 with exact
// moles (Si 1, Mg 2 on 4 oxygens), an unknown code and an analysis of zeros.
TEST_F(RunFile, WholeRunMatchesTheHandDerivedFiles) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  const OutputPaths paths = run(set62_models(), file);
  EXPECT_EQ(paths.report, dir.path() / "analyses_o.txt");
  EXPECT_EQ(read_file(paths.report), read_file(kData / "olivine_run_o.txt"));
  EXPECT_EQ(read_file(paths.table), read_file(kData / "olivine_run_tab.txt"));
  EXPECT_EQ(read_file(paths.equilith), read_file(kData / "olivine_run_eqd.txt"));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("unknown mineral code \"xx\""), std::string::npos);
  EXPECT_NE(warnings[1].find("line 6"), std::string::npos);
}

TEST_F(RunFile, Dovrel2WritesNoTitleLine) {
  const OutputPaths paths = run(set2_models(), input(read_file(kData / "olivine_run.txt")));
  std::string expected = read_file(kData / "olivine_run_o.txt");
  // Erasing up to and including the first newline removes the title line, so the title is the only
  // difference between the two model sets' reports.
  expected.erase(0, expected.find('\n') + 1);
  EXPECT_EQ(read_file(paths.report), expected);
}

TEST_F(RunFile, AFileWithoutSamplesStillWritesTheFrames) {
  const OutputPaths paths = run(set2_models(), input("SiO2 MgO\n*\n"));
  // A header and the end mark with no samples still give the title with the default 6.0 kbar and
  // 550 degC, the fixed equilith frame and the table's row labels.
  EXPECT_EQ(read_file(paths.report), "Calculations for P = 6.0 kbar and T =  550 degC\n");
  EXPECT_EQ(read_file(paths.equilith),
            "% equilith file (requires editing before use)\n  q\n"
            "% add your other end-members here\n*\n");
  EXPECT_NE(read_file(paths.table).find("    Sample\n       Min\n"), std::string::npos);
}

TEST_F(RunFile, AFailedRunLeavesTheEarlierOutputsAsTheyWere) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  const OutputPaths paths = run(set62_models(), file);
  const std::string report = read_file(paths.report);
  const std::string table = read_file(paths.table);
  const std::string equilith = read_file(paths.equilith);

  input("SiO2 MgO\nol A\n40 50\nol B\n40 5O\n*\n");
  try {
    run(set62_models(), file);
    FAIL() << "no error for a malformed number";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()),
              "error exit from readreals : real number expected, got 5O\nin " + file.string() +
                  ", line 5");
  }
  EXPECT_EQ(read_file(paths.report), report);
  EXPECT_EQ(read_file(paths.table), table);
  EXPECT_EQ(read_file(paths.equilith), equilith);
  // Four entries are the input and the three outputs; any extra one would be a file left from the
  // failed run.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
      << "temporary files left behind";
}

// A number of 300 digits is a valid field; its uncertainty overflows, so the sample cannot be
// evaluated and no inf or nan is written.
TEST_F(RunFile, AnAnalysisTooLargeToPropagateIsSkipped) {
  // The field is 9 × 10^299, still a finite double; the Fo90 sample after it checks that one
  // skipped sample does not stop the next.
  const std::string huge = "9" + std::string(299, '0');
  const OutputPaths paths = run(set62_models(), input("SiO2 FeO MgO\nol Big\n40.8 9.5 " + huge +
                                                      "\nol Fo90\n40.8 9.5 49.3\n*\n"));
  const std::string report = read_file(paths.report);
  EXPECT_NE(report.find("ol Big\n" + std::string(kCannotEvaluate)), std::string::npos) << report;
  EXPECT_NE(report.find("ol Fo90\n  2-site"), std::string::npos) << report;
  // Searching all three outputs together makes an inf or nan in any of them fail the test.
  const std::string all = report + read_file(paths.table) + read_file(paths.equilith);
  EXPECT_EQ(all.find("inf"), std::string::npos);
  EXPECT_EQ(all.find("nan"), std::string::npos);
}

TEST_F(RunFile, UnreadableInputsAreReported) {
  EXPECT_THROW(run(set62_models(), dir.path() / "missing.txt"), RunError);
  fs::create_directory(dir.path() / "folder.txt");
  // A directory is unreadable as input; the run must throw before creating any output beside it.
  EXPECT_THROW(run(set62_models(), dir.path() / "folder.txt"), RunError);
  EXPECT_FALSE(fs::exists(dir.path() / "folder_o.txt"));
}

struct CliResult {
  int status;
  std::string out, err;
};

// Prepends the program name as argv[0]; argv points into the strings in args, which must outlive
// the call.
CliResult cli(std::vector<std::string> args) {
  args.insert(args.begin(), "dovrel62");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  RecordingConsole console;
  const int status = run_command_line(set62_models(), static_cast<int>(argv.size()),
                                      argv.data(), out, err, console);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, RunsEachFileAndPrintsThePathsWritten) {
  TempDir dir;
  const fs::path file = dir.write("a.txt", read_file(kData / "olivine_run.txt"));
  // "1000,5" uses a decimal comma; the written paths go to stdout one per line in report, table,
  // equilith order, and the warning goes to stderr.
  const CliResult r = cli({"-P", "12", "-T", "1000,5", file.string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, (dir.path() / "a_o.txt").string() + "\n" +
                       (dir.path() / "a_tab.txt").string() + "\n" +
                       (dir.path() / "a_eqd.txt").string() + "\n");
  EXPECT_NE(read_file(dir.path() / "a_o.txt")
                .find("Calculations for P = 12.0 kbar and T = 1000 degC\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("unknown mineral code"), std::string::npos);
}

TEST(CommandLine, ExitStatusSaysWhatWentWrong) {
  TempDir dir;
  const fs::path good = dir.write("good.txt", "SiO2 MgO\n*\n");
  const fs::path bad = dir.write("bad.txt", "SiO2 MgO\nol A\n4x 5\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_holds;
  };
  // An empty err_holds always matches. In the "-P" case the file name is taken as the pressure
  // value, hence the number error; "-T550" shows a value may be joined to its option.
  const Case cases[] = {
      {{"--bogus", good.string()}, kExitUsage, "unknown option --bogus"},
      {{"-T", "hot", good.string()}, kExitUsage, "temperature (-T, degC) must be a number, got \"hot\""},
      {{"-P", good.string()}, kExitUsage, "pressure (-P, kbar) must be a number"},
      {{"-T"}, kExitUsage, "-T needs a value"},
      {{}, kExitUsage, "--help"},
      {{bad.string(), good.string()}, kExitFailed, "real number expected, got 4x"},
      {{(dir.path() / "none.txt").string()}, kExitFailed, "cannot read"},
      {{"-T550", "-P6.5", good.string()}, kExitOk, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err_holds), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "good_o.txt")) << "a bad file stops only its own run";
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(cli({"--help"}).status, kExitOk);
  EXPECT_NE(cli({"--help"}).out.find("Usage: dovrel62 [-P KBAR] [-T DEGC] FILE..."),
            std::string::npos);
  const CliResult v = cli({"--version"});
  EXPECT_EQ(v.status, kExitOk);
  // rfind from position 0 checks that the version text starts with "dovrel62 ".
  EXPECT_EQ(v.out.rfind("dovrel62 ", 0), 0u);
}

TEST(ParseNumber, AcceptsPointOrCommaAndNothingElse) {
  EXPECT_EQ(parse_number("550"), 550);
  EXPECT_EQ(parse_number("6.5"), 6.5);
  EXPECT_EQ(parse_number("6,5"), 6.5);
  EXPECT_EQ(parse_number("-10"), -10);
  // Exponents, nan, inf, a trailing blank and a second point are all rejected; only one point or
  // one comma is read as the decimal separator.
  for (const char* bad : {"", "abc", "5x", "1e3", "nan", "inf", "5 ", "1.2.3"})
    EXPECT_FALSE(parse_number(bad)) << bad;
}

}  // namespace
}  // namespace dovrel
