/*
 * Tests the one-file run and the command-line front end: how output paths are named, whole runs
 * compared with hand-derived files, the hooks, cancelling, how the three outputs are replaced,
 * error and usage messages, the progress line and number parsing. The RunFile fixture always
 * writes its input as analyses.txt in a fresh directory and keeps the summary of the last run_file
 * call for the checks that follow. FileOperations subclasses make chosen renames or removes fail,
 * to show that the earlier outputs survive. cli and run_command_line give each case's exit status,
 * stdout and stderr as strings.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <limits>
#include <sstream>

#include "app/cli.hpp"
#include "app/front_end.hpp"
#include "output/report.hpp"
#include "run/run.hpp"
#include "support/fake_models.hpp"
#include "support/recording_console.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::RecordingConsole;
using testing::TempDir;

// Directory of the hand-derived inputs and expected outputs, given by a build-time macro.
const fs::path kData = DOVREL_TEST_DATA;

TEST(OutputPaths, DropTheExtensionOfTheFileNameOnly) {
  struct Case {
    std::string input, report;
  };
  // Only the extension of the last path part is dropped: a dot in a directory name stays, a name
  // without extension gets the suffix directly, and of samples.v2.txt only .txt goes.
  const Case cases[] = {
      {"/data/samples.txt", "/data/samples_o.txt"},
      {"/data/samples", "/data/samples_o.txt"},
      {"/data/samples.data", "/data/samples_o.txt"},
      {"/data/run.1/samples.txt", "/data/run.1/samples_o.txt"},
      {"/data/run.1/samples", "/data/run.1/samples_o.txt"},
      {"samples.v2.txt", "samples.v2_o.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_paths(c.input).report, c.report) << c.input;
  const OutputPaths p = output_paths("/data/samples.txt");
  EXPECT_EQ(p.table, "/data/samples_tab.txt");
  EXPECT_EQ(p.equilith, "/data/samples_eqd.txt");
}

// Every input goes to the same analyses.txt, so writing a second input replaces the first and the
// output paths stay those of the earlier run.
class RunFile : public ::testing::Test {
 protected:
  fs::path input(const std::string& text) { return dir.write("analyses.txt", text); }

  // Default settings and, unless given, empty hooks; the summary is kept in the fixture for later
  // checks.
  OutputPaths run(const ModelSet& set, const fs::path& file, const RunHooks& hooks = {}) {
    summary = run_file(set, RunSettings{}, file, console, hooks);
    return output_paths(file);
  }

  TempDir dir;
  RecordingConsole console;
  RunSummary summary;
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

  // The written paths come in this order: report, table, equilith.
  EXPECT_EQ(summary.written, (std::vector<fs::path>{paths.report, paths.table, paths.equilith}));
  EXPECT_EQ(summary.samples, 3u);
  // Of the three samples only S1 is evaluated; S2 has an unknown code and S4 cannot be evaluated
  // by the ol model.
  EXPECT_EQ(summary.evaluated, 1u);
  EXPECT_EQ(summary.skipped, 2u);
  EXPECT_EQ(summary.unknown_codes, 1u);
  // The numbers are the lines of the sample headers, not of their oxide lines.
  const std::vector<SkippedSample> skipped{
      {4, "xx", "S2", "unknown mineral code \"xx\""},
      {6, "ol", "S4", "the ol model cannot evaluate this analysis"}};
  EXPECT_EQ(summary.skipped_samples, skipped);
  // 60.09 + 80.64: exact moles are no weight percents.
  EXPECT_EQ(summary.warnings,
            (std::vector<RunWarning>{{file, 2, "sample S1: oxide total 140.73 is above 102"}}));
}

TEST_F(RunFile, Dovrel2WritesNoTitleLine) {
  const OutputPaths paths = run(set2_models(), input(read_file(kData / "olivine_run.txt")));
  std::string expected = read_file(kData / "olivine_run_o.txt");
  // The set-2 report is the set-62 report without its first line; erase drops everything up to and
  // including the first newline.
  expected.erase(0, expected.find('\n') + 1);
  EXPECT_EQ(read_file(paths.report), expected);
}

TEST_F(RunFile, AFileWithoutSamplesStillWritesTheFrames) {
  // A header and the end marker only: no sample, yet all three files get their fixed frame.
  const OutputPaths paths = run(set2_models(), input("SiO2 MgO\n*\n"));
  EXPECT_EQ(read_file(paths.report), "Calculations for P = 6.0 kbar and T =  550 degC\n");
  EXPECT_EQ(read_file(paths.equilith),
            "% equilith file (requires editing before use)\n  q\n"
            "% add your other end-members here\n*\n");
  // Searched for rather than compared, so only the empty header block of the table is fixed here.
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
              file.string() +
                  ":5: error exit from readreals : real number expected, got 5O (column 2, MgO)");
  }
  EXPECT_EQ(read_file(paths.report), report);
  EXPECT_EQ(read_file(paths.table), table);
  EXPECT_EQ(read_file(paths.equilith), equilith);
  // The input plus the three earlier outputs: the failed run leaves no file of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
      << "temporary files left behind";
}

// A number of 300 digits is a valid field; its uncertainty overflows, so the sample cannot be
// evaluated and no inf or nan is written.
TEST_F(RunFile, AnAnalysisTooLargeToPropagateIsSkipped) {
  // "9" and 299 zeros is 9e299, below the largest double, so the field parses as a number.
  const std::string huge = "9" + std::string(299, '0');
  const OutputPaths paths = run(set62_models(), input("SiO2 FeO MgO\nol Big\n40.8 9.5 " + huge +
                                                      "\nol Fo90\n40.8 9.5 49.3\n*\n"));
  const std::string report = read_file(paths.report);
  // The large sample gets the cannot-evaluate line right after its header, and the next sample is
  // still evaluated normally.
  EXPECT_NE(report.find("ol Big\n" + std::string(kCannotEvaluate)), std::string::npos) << report;
  EXPECT_NE(report.find("ol Fo90\n  2-site"), std::string::npos) << report;
  const std::string all = report + read_file(paths.table) + read_file(paths.equilith);
  // Searched over all three outputs together, so a non-finite value written anywhere fails the
  // test.
  EXPECT_EQ(all.find("inf"), std::string::npos);
  EXPECT_EQ(all.find("nan"), std::string::npos);
}

TEST_F(RunFile, UnreadableInputsAreReported) {
  // A missing file and a directory both give RunError, and the directory case creates no report
  // next to it.
  EXPECT_THROW(run(set62_models(), dir.path() / "missing.txt"), RunError);
  fs::create_directory(dir.path() / "folder.txt");
  EXPECT_THROW(run(set62_models(), dir.path() / "folder.txt"), RunError);
  EXPECT_FALSE(fs::exists(dir.path() / "folder_o.txt"));
}

// The sample line of each sample, in the order the hook saw them, and whether it was evaluated.
struct SeenSample {
  // Number of the sample's header line in the input.
  std::size_t line;
  std::string name;
  bool evaluated;
  // Whether the sample's code named a known mineral.
  bool has_mineral;
  bool operator==(const SeenSample&) const = default;
};

TEST_F(RunFile, HooksFollowTheRunInInputOrder) {
  std::string text = read_file(kData / "olivine_run.txt");
  // Cut from the end marker onward, so the appended header is the last line and no oxide line
  // follows it.
  text.erase(text.find("*\n"));
  const fs::path file = input(text + "ol S5\n");  // line 8: no oxide line follows
  std::vector<SeenSample> seen;
  std::vector<RunWarning> warnings;
  std::vector<RunProgress> progress;
  RunHooks hooks;
  hooks.sample = [&](const SampleOutcome& s) {
    seen.push_back({s.record.line, s.record.name, s.evaluation != nullptr, s.mineral.has_value()});
    // A sample is either evaluated or has a skip reason, never both and never neither.
    EXPECT_EQ(s.skip_reason.empty(), s.evaluation != nullptr);
  };
  hooks.warning = [&](const RunWarning& w) { warnings.push_back(w); };
  hooks.progress = [&](const RunProgress& p) { progress.push_back(p); };
  run(set62_models(), file, hooks);

  // S2's code is unknown, so it has no mineral; S4 has one but could not be evaluated.
  EXPECT_EQ(seen, (std::vector<SeenSample>{
                      {2, "S1", true, true}, {4, "S2", false, false}, {6, "S4", false, true}}));
  // One warning for S1's oxide total and one for the dropped S5.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].line, 2u);  // S1's oxide total
  EXPECT_EQ(warnings[1].file, file);
  EXPECT_EQ(warnings[1].line, 8u);
  EXPECT_EQ(warnings[1].text, "sample S5 has no oxide line before the end of the file; it is dropped");
  EXPECT_EQ(summary.warnings, warnings);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().samples_done, 3u);
  // The last progress report counts the whole file as read, with the total taken from the file
  // size.
  EXPECT_EQ(progress.back().bytes_total, fs::file_size(file));
  EXPECT_EQ(progress.back().bytes_read, fs::file_size(file));
}

// After a complete first run, a second run is cancelled from its first sample hook, and the
// earlier report must survive unchanged.
TEST_F(RunFile, ACancelledRunChangesNoOutput) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  const OutputPaths paths = run(set62_models(), file);
  const std::string report = read_file(paths.report);

  input("SiO2 MgO\nol A\n40 50\nol B\n41 49\n*\n");
  std::atomic<bool> cancel = false;
  std::size_t samples = 0;
  RunHooks hooks;
  hooks.cancel = &cancel;
  hooks.sample = [&](const SampleOutcome&) {
    ++samples;
    // Set during the first hook, so the check before the second sample sees it.
    cancel = true;
  };
  EXPECT_THROW(run(set62_models(), file, hooks), RunCancelled);
  EXPECT_EQ(samples, 1u) << "the flag is read before the next sample";
  EXPECT_EQ(read_file(paths.report), report);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
      << "temporary files left behind";
}

// Writes each line it is given and pauses once per evaluation, like the order-equation
// solver; otherwise the linear model of the fake set.
ModelResult talking_model(OxideVector& wt, const Evaluation& evaluation) {
  evaluation.console.line("pause in RTBIS");
  evaluation.console.pause();
  return testing::linear_model(wt, evaluation);
}

TEST_F(RunFile, TheSolverLinesReachTheConsoleAndTheSummary) {
  ModelSet talking{"talking", "Talking", "", {}};
  talking.models[ol] = &talking_model;
  run(talking, input("SiO2 MgO\nol A\n40 50\n*\n"));
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines[0], "pause in RTBIS");
  EXPECT_EQ(summary.console_lines, console.lines);
  // The model writes one line and one pause per evaluation, so the counts match.
  EXPECT_EQ(console.pauses, static_cast<int>(console.lines.size()));
}

// The real operations, except that the rename numbered fail_at (from 1) fails.
class FailingRename : public FileOperations {
 public:
  explicit FailingRename(int fail_at) : fail_at_(fail_at) {}
  std::error_code rename(const fs::path& from, const fs::path& to) override {
    // Incremented before the comparison, so fail_at 1 fails the very first rename.
    if (++calls_ == fail_at_) return std::make_error_code(std::errc::io_error);
    return FileOperations::rename(from, to);
  }

 private:
  int fail_at_;
  int calls_ = 0;
};

// Every remove fails with permission_denied and deletes nothing; the other operations are the real
// ones.
class FailingRemove : public FileOperations {
 public:
  std::error_code remove(const fs::path&) override {
    return std::make_error_code(std::errc::permission_denied);
  }
};

// Counts every entry, files, symlinks and subdirectories alike.
std::size_t files_in(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Replacing a set of three takes six renames: each earlier output aside, then each new one in.
// Whichever fails, the earlier set is back in place and nothing else is left.
TEST_F(RunFile, WhicheverRenameFailsTheEarlierSetStaysWhole) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  const OutputPaths paths = run(set62_models(), file);
  const std::vector<std::string> earlier{read_file(paths.report), read_file(paths.table),
                                         read_file(paths.equilith)};
  input("SiO2 MgO\nol A\n40 50\n*\n");
  // Each of the six renames fails once in turn, each time against the same earlier set.
  for (int fail_at = 1; fail_at <= 6; ++fail_at) {
    SCOPED_TRACE(fail_at);
    FailingRename files(fail_at);
    try {
      run_file(set62_models(), RunSettings{}, file, console, {}, files);
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      // Only the system's text for io_error is fixed; the path before it depends on which rename
      // failed.
      EXPECT_TRUE(std::string(e.what()).ends_with(": Input/output error")) << e.what();
    }
    EXPECT_EQ(read_file(paths.report), earlier[0]);
    EXPECT_EQ(read_file(paths.table), earlier[1]);
    EXPECT_EQ(read_file(paths.equilith), earlier[2]);
    // The input and the earlier three: no file set aside and no temporary is left.
    EXPECT_EQ(files_in(dir.path()), 4u);
  }
  // The fifth rename is the second move in, that of the table, as the expected message shows.
  FailingRename second_in(5);
  try {
    run_file(set62_models(), RunSettings{}, file, console, {}, second_in);
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot rename " + temporary_path(paths.table).string() +
                                         " to " + paths.table.string() + ": Input/output error");
  }
}

TEST_F(RunFile, WithoutAnEarlierSetAFailedRenameLeavesNoOutput) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  FailingRename second_in(5);  // the three moves aside find nothing
  EXPECT_THROW(run_file(set62_models(), RunSettings{}, file, console, {}, second_in), RunError);
  // Only the input is left: neither a new output nor a temporary remains.
  EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST_F(RunFile, AnEarlierVersionThatCannotBeRemovedIsAWarning) {
  const fs::path file = input(read_file(kData / "olivine_run.txt"));
  run(set62_models(), file);
  FailingRemove files;
  const RunSummary s = run_file(set62_models(), RunSettings{}, file, console, {}, files);
  ASSERT_EQ(s.warnings.size(), 4u);  // S1's oxide total, then one per output
  EXPECT_EQ(s.warnings[1].line, 0u);
  EXPECT_NE(s.warnings[1].text.find("cannot remove the earlier version " +
                                    (dir.path() / "analyses_o.txt.old").string()),
            std::string::npos)
      << s.warnings[1].text;
  // The failed remove only warns; the new report is in place.
  EXPECT_EQ(read_file(dir.path() / "analyses_o.txt"), read_file(kData / "olivine_run_o.txt"));
}

// A full disk and an unreadable input, each with the system's own cause.
TEST_F(RunFile, FailuresNameTheOperationAndItsCause) {
  // A full disk, found when the report is flushed at its end (a small file) or while it is
  // written (a report larger than the write buffer).
  std::string many = "SiO2 FeO MgO\n";
  for (int i = 0; i < 1000; ++i) many += "ol Fo" + std::to_string(i) + "\n40.8 9.45 49.35\n";
  // The small hand-derived file and 1000 samples cover the two points where the full disk shows.
  for (const std::string& text : {read_file(kData / "olivine_run.txt"), many}) {
    const fs::path file = input(text);
    const fs::path report_temporary = temporary_path(dir.path() / "analyses_o.txt");
    // The temporary path is predictable through temporary_path, so a link to /dev/full there makes
    // every write to the report fail with ENOSPC.
    fs::create_symlink("/dev/full", report_temporary);
    try {
      run(set62_models(), file);
      ADD_FAILURE() << "no error for a full disk";
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()),
                "cannot write " + report_temporary.string() + ": No space left on device");
    }
    // Only the input is left; the link at the temporary path is gone too, so the second pass can
    // create it again.
    EXPECT_EQ(files_in(dir.path()), 1u);
  }

  // Reading the start of the process's memory, which is never mapped, fails.
  const fs::path memory = dir.path() / "memory.txt";
  fs::create_symlink("/proc/self/mem", memory);
  try {
    run(set62_models(), memory);
    ADD_FAILURE() << "no error for a failing read";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + memory.string() + ": Input/output error");
  }
  // The failed read leaves no report beside the link.
  EXPECT_FALSE(fs::exists(dir.path() / "memory_o.txt"));
}

struct CliResult {
  int status;
  std::string out, err;
};

// Puts dovrel62 in front as argv[0]; the pointers stay valid because args outlives the call, and
// stdout and stderr are caught in strings.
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
  // -T takes a comma as decimal point, so "1000,5" is read as 1000.5.
  const CliResult r = cli({"-P", "12", "-T", "1000,5", file.string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, (dir.path() / "a_o.txt").string() + "\n" +
                       (dir.path() / "a_tab.txt").string() + "\n" +
                       (dir.path() / "a_eqd.txt").string() + "\n");
  EXPECT_NE(read_file(dir.path() / "a_o.txt")
                .find("Calculations for P = 12.0 kbar and T = 1000 degC\n"),
            std::string::npos);
  const std::string f = file.string();
  // The warning and the two skips name file and line in input order, then one summary line counts
  // samples, skips and warnings.
  EXPECT_EQ(r.err, f + ":2: warning: sample S1: oxide total 140.73 is above 102\n" +
                       f + ":4: sample S2 skipped: unknown mineral code \"xx\"\n" +
                       f + ":6: sample S4 skipped: the ol model cannot evaluate this analysis\n" +
                       f + ": 3 samples, 2 skipped, 1 warning\n");
}

TEST(CommandLine, WarningsNameTheFileAndTheLine) {
  TempDir dir;
  // The file ends right after the header of B, so B is dropped with a warning and only A is
  // counted as a sample.
  const fs::path file = dir.write("a.txt", "SiO2 MgO\nol A\n40 50\nol B\n");
  const CliResult r = cli({file.string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.err, file.string() +
                       ":4: warning: sample B has no oxide line before the end of the file; it "
                       "is dropped\n" +
                       file.string() + ": 1 sample, 0 skipped, 1 warning\n");
}

TEST(ProgressLine, ShownOnATerminalAfterASecondAndCleared) {
  using std::chrono::milliseconds;
  // With 450 of 1000 bytes read the line shows 45%; a total of 0 bytes shows the sample count
  // without a percentage.
  const RunProgress half{1200, 450, 1000};
  const RunProgress unknown_size{7, 300, 0};
  {
    std::ostringstream terminal;
    ProgressLine line(terminal, true);
    // Under one second nothing is drawn, and clearing a line never drawn writes nothing.
    line.update("/data/a.txt", half, milliseconds(500));
    line.clear();
    EXPECT_EQ(terminal.str(), "") << "a short run shows nothing";
    line.update("/data/a.txt", half, milliseconds(1500));
    // Carriage return, the file name without its directory, and an erase to the end of the line,
    // so a shorter update leaves no old characters behind.
    EXPECT_EQ(terminal.str(), "\ra.txt: 1200 samples, 45%\x1b[K");
    line.update("/data/a.txt", unknown_size, milliseconds(1600));
    EXPECT_EQ(terminal.str(), "\ra.txt: 1200 samples, 45%\x1b[K\ra.txt: 7 samples\x1b[K");
    terminal.str("");
    line.clear();
    // The second clear writes nothing: only one erase sequence is expected.
    line.clear();
    EXPECT_EQ(terminal.str(), "\r\x1b[K");
  }
  std::ostringstream not_a_terminal;
  ProgressLine line(not_a_terminal, false);
  // Off a terminal nothing is written, even after a minute.
  line.update("a.txt", half, std::chrono::seconds(60));
  line.clear();
  EXPECT_EQ(not_a_terminal.str(), "");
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
  // Usage errors give kExitUsage; a file that cannot be read gives kExitFailed. "-P good.txt"
  // takes the file name as the pressure value. Impossible conditions are refused as usage errors
  // before the bad file is read, and with both -P and -T impossible the temperature is named. -j
  // accepts 0 to 256, given apart or attached.
  const Case cases[] = {
      {{"--bogus", good.string()}, kExitUsage, "unknown option --bogus"},
      {{"-T", "hot", good.string()}, kExitUsage, "temperature (-T, degC) must be a number, got \"hot\""},
      {{"-P", good.string()}, kExitUsage, "pressure (-P, kbar) must be a number"},
      {{"-T"}, kExitUsage, "-T needs a value"},
      {{}, kExitUsage, "--help"},
      {{bad.string(), good.string()}, kExitFailed, "real number expected, got 4x"},
      {{(dir.path() / "none.txt").string()}, kExitFailed,
       "cannot open " + (dir.path() / "none.txt").string() + ": No such file or directory"},
      {{"-T550", "-P6.5", good.string()}, kExitOk, ""},
      {{"-T", "-550", bad.string()}, kExitUsage,
       "dovrel62: the temperature -550 degC is at or below absolute zero (-273.15 degC)\n"},
      {{"-P", "-5", bad.string()}, kExitUsage, "dovrel62: the pressure -5 kbar is negative\n"},
      {{"-P", "-0.5", "-T", "-600", bad.string()}, kExitUsage, "temperature -600 degC"},
      {{"-j", "two", good.string()}, kExitUsage,
       "number of threads (-j) must be a whole number from 0 to 256, got \"two\""},
      {{"-j-1", good.string()}, kExitUsage, "got \"-1\""},
      {{"-j", "257", good.string()}, kExitUsage, "got \"257\""},
      {{good.string(), "-j"}, kExitUsage, "-j needs a value"},
      {{"-j3", good.string()}, kExitOk, ""},
      {{"-j", "0", good.string()}, kExitOk, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err_holds), std::string::npos) << r.err;
  }
  // bad.txt comes before good.txt in that case, yet good.txt is still run and gets its report.
  EXPECT_TRUE(fs::exists(dir.path() / "good_o.txt")) << "a bad file stops only its own run";
}

// Impossible conditions: nothing is run, not even the file's outputs opened.
TEST(CommandLine, RefusesImpossibleConditionsBeforeAnyRun) {
  TempDir dir;
  const fs::path good = dir.write("good.txt", "SiO2 MgO\n*\n");
  // -273.15 degC itself counts as at absolute zero, and only good.txt is in the directory
  // afterwards.
  const CliResult r = cli({"-T", "-273.15", good.string()});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(ConditionsError, RefusesWhatNoModelCanComputeWith) {
  struct Case {
    double pressure_kbar, temperature_c;
    std::optional<std::string> error;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The models use T + 273 as kelvin, so -273.1 degC gives -0.1 K and is refused although it lies
  // above absolute zero; any negative pressure, even -1e-9 kbar, is refused, and so is nan in
  // either value.
  const Case cases[] = {
      {6, 550, std::nullopt},
      {0, 25, std::nullopt},  // no pressure at all is possible
      {6, -272.5, std::nullopt},  // 0.5 K as the models count: -272.5 + 273
      {6, -550, "the temperature -550 degC is at or below absolute zero (-273.15 degC)"},
      {6, -273.15, "the temperature -273.15 degC is at or below absolute zero (-273.15 degC)"},
      // Above absolute zero, but the models take T + 273 as kelvin: -0.1 K.
      {6, -273.1,
       "the temperature -273.1 degC is too close to absolute zero: the models take T + 273 "
       "as kelvin"},
      {-5, 550, "the pressure -5 kbar is negative"},
      {-1e-9, 550, "the pressure -1e-09 kbar is negative"},
      {6, nan, "the temperature nan degC is not a number"},
      {nan, 550, "the pressure nan kbar is not a number"},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.pressure_kbar = c.pressure_kbar;
    settings.temperature_c = c.temperature_c;
    EXPECT_EQ(conditions_error(settings), c.error) << c.pressure_kbar << " " << c.temperature_c;
  }
}

// run_file refuses the conditions on its own, not only the command line, and writes no output.
TEST_F(RunFile, RefusesImpossibleConditions) {
  const fs::path file = input("SiO2 MgO\nol A\n40 50\n*\n");
  RunSettings cold;
  cold.temperature_c = -300;
  EXPECT_THROW(run_file(set62_models(), cold, file, console), RunError);
  EXPECT_EQ(files_in(dir.path()), 1u);
}

// The linear model of the fake set, which sends the process Ctrl-C at the sample with 3 % MgO,
// as a user would in the middle of a long run.
ModelResult interrupted_model(OxideVector& wt, const Evaluation& evaluation) {
  // Exact comparison: sample S30's field "3.0" parses to exactly 3.
  if (wt[MgO] == 3) raise(SIGINT);
  return testing::linear_model(wt, evaluation);
}

TEST(CommandLine, CtrlCStopsTheFileRunningUnchangedAndTheFilesAfter) {
  ModelSet interrupting{"interrupting", "Interrupting", "", {}};
  interrupting.models[ol] = &interrupted_model;
  TempDir dir;
  // Sample i gets MgO i/10 "." i%10, so i = 30 gives "3.0" and the interrupt comes a tenth of the
  // way through the first file.
  std::string analyses = "SiO2 MgO\n";  // MgO 0.1, 0.2, ... 30.0
  for (int i = 1; i <= 300; ++i)
    analyses += "ol S" + std::to_string(i) + "\n60 " + std::to_string(i / 10) + "." +
                std::to_string(i % 10) + "\n";
  const fs::path first = dir.write("first.txt", analyses);
  const fs::path second = dir.write("second.txt", analyses);
  dir.write("first_o.txt", "earlier\n");

  for (const char* jobs : {"1", "2"}) {
    std::atomic<bool> interrupted{false};
    // Kept for the whole run, which is given the same flag to check.
    const InterruptHandlers handlers(interrupted);
    const std::vector<std::string> args{"prog", "-j", jobs, first.string(), second.string()};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    RecordingConsole console;
    const int status = run_command_line(interrupting, static_cast<int>(argv.size()), argv.data(),
                                        out, err, console, false, &interrupted);
    EXPECT_EQ(status, kExitInterrupted) << jobs;
    EXPECT_EQ(out.str(), "");
    // Only the first file is named; the second is never started.
    EXPECT_EQ(err.str(), "interrupting: interrupted; the outputs of " + first.string() +
                             " are as they were\n");
    EXPECT_EQ(read_file(dir.path() / "first_o.txt"), "earlier\n");
    // first.txt, second.txt and the earlier first_o.txt; any output of the second file or a
    // temporary would make a fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
        << "an output of the second file or a temporary file";
  }
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(cli({"--help"}).status, kExitOk);
  const std::string help = cli({"--help"}).out;
  EXPECT_NE(help.find("Usage: dovrel62 [-P KBAR] [-T DEGC] [-j N] [--csv] [--xlsx] [--sheet NAME] FILE..."), std::string::npos);
  // Every code with its aliases.
  EXPECT_NE(help.find("\n  g       Grt, garnet\n"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  chl     chlorite\n"), std::string::npos) << help;
  const CliResult v = cli({"--version"});
  EXPECT_EQ(v.status, kExitOk);
  // rfind from position 0 tests only for the prefix.
  EXPECT_EQ(v.out.rfind("dovrel62 ", 0), 0u);
  EXPECT_TRUE(v.out.ends_with(" (model set 62)\n")) << v.out;
}

TEST(ParseNumber, AcceptsPointOrCommaAndNothingElse) {
  EXPECT_EQ(parse_number("550"), 550);
  EXPECT_EQ(parse_number("6.5"), 6.5);
  EXPECT_EQ(parse_number("6,5"), 6.5);
  EXPECT_EQ(parse_number("-10"), -10);
  // Rejected: empty input, letters, trailing characters or space, exponents, nan, inf and a second
  // decimal point.
  for (const char* bad : {"", "abc", "5x", "1e3", "nan", "inf", "5 ", "1.2.3"})
    EXPECT_FALSE(parse_number(bad)) << bad;
}

}  // namespace
}  // namespace dovrel
