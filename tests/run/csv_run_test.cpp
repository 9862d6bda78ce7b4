/*
 * Runs the file pipeline on spreadsheet tables and on the classic format, and compares what each
 * run writes. The classic example is rewritten as several spreadsheet exports. Each export is run
 * into its own temporary directory, and the written files are read back and compared byte for byte
 * with those of the classic run. Other tests cover the optional CSV tables, refused inputs that
 * throw a RunError and leave earlier outputs unchanged, and the errors and warnings that
 * run_command_line prints to its error stream.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.hpp"
#include "input/reader.hpp"
#include "run/run.hpp"
#include "support/recording_console.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::RecordingConsole;
using testing::TempDir;

const fs::path kExamples = DOVREL_EXAMPLES;

// How a spreadsheet may export a table.
struct Export {
  std::string file_name;
  char delimiter;
  // When set, every '.' in a value becomes ','. No export below combines this with ',' as
  // delimiter, since that would split each number into two fields.
  bool decimal_comma;
  // Written after every row, including the header. The exports use "\n", "\r\n" and a bare "\r".
  std::string line_end;
  std::string start;  // before the header: a byte-order mark, blank lines
};

// The classic file's analyses as a spreadsheet exports them: the numbers as written there, a
// quoted column that is ignored, the oxide columns in reverse order with units, a Total
// column, and each mineral by an alias where it has one.
std::string export_classic(const std::string& classic, const Export& e) {
  // Classic codes without an entry, such as qz, pass through unchanged.
  const std::vector<std::pair<std::string_view, std::string_view>> aliases{
      {"g", "Grt"}, {"ol", "olivine"}, {"mu", "Ms"}, {"bi", "Bt"}, {"amph", "Hbl"},
      {"fsp", "Pl"}, {"ctd", "Cld"}, {"ta", "Tlc"}, {"carb", "Dol"}, {"sp", "Spl"}};
  std::istringstream in(classic);
  LineReader lines(in);
  const std::string d(1, e.delimiter);
  // Only values pass through this lambda, so oxide names in the header keep their spelling.
  const auto number = [&](std::string_view text) {
    std::string s(text);
    for (char& c : s)
      if (c == '.' && e.decimal_comma) c = ',';
    return s;
  };
  // The quoted first field holds a comma, so the reader must respect quotes to keep it as one
  // column. It is the one column that the single expected warning names.
  std::string out = e.start + "\"Point, as measured\"" + d + "Phase" + d + "Comment";
  // The classic file opens with a line of oxide names. They are written in reverse order with "
  // (wt%)" appended, so the reader has to match columns by name rather than by position.
  const std::string header_line(*lines.next());
  const std::vector<std::string_view> header = split_fields(header_line);
  for (auto it = header.rbegin(); it != header.rend(); ++it) out += d + std::string(*it) + " (wt%)";
  out += d + "Total" + e.line_end;
  // Each classic sample is a line with code and name followed by a line of oxide values, and a
  // line starting with "*" ends the list. point numbers the rows from 1 in the ignored first
  // column.
  for (int point = 1;; ++point) {
    const std::string sample_line(*lines.next());
    const auto sample = split_fields(sample_line);
    if (sample[0] == "*") break;
    std::string code(sample[0]);
    for (const auto& [classic_code, alias] : aliases)
      if (code == classic_code) code = alias;
    out += std::to_string(point) + d + code + d + std::string(sample[1]);
    const std::string oxide_line(*lines.next());
    const auto values = split_fields(oxide_line);
    for (auto it = values.rbegin(); it != values.rend(); ++it) out += d + number(*it);
    // Every row gets the same Total of 99.99, which the reader must take without a warning.
    out += d + number("99.99") + e.line_end;
  }
  return out;
}

struct Outputs {
  RunSummary summary;
  std::vector<std::string> outputs;  // the files written, in order
};

// Runs one file at 12.5 kbar and 750 °C, then reads back every file the summary lists, in the
// order listed.
Outputs run(const ModelSet& set, const fs::path& file, bool csv_tables = false) {
  RecordingConsole console;
  RunSettings settings;
  settings.pressure_kbar = 12.5;
  settings.temperature_c = 750;
  settings.csv_tables = csv_tables;
  Outputs r{run_file(set, settings, file, console), {}};
  for (const fs::path& written : r.summary.written) r.outputs.push_back(read_file(written));
  return r;
}

TEST(SpreadsheetRun, ClassicOutputsAreByteIdenticalFromBothFormats) {
  const std::string classic = read_file(kExamples / "analyses.txt");
  // The second export adds a byte-order mark and a blank line before the header. The two tab
  // exports share a file name but are written to separate directories.
  const Export exports[] = {
      {"analyses.csv", ',', false, "\n", ""},
      {"analyses.CSV", ';', true, "\r\n", "\xEF\xBB\xBF\r\n"},
      {"analyses.tsv", '\t', true, "\n", ""},
      {"analyses.tsv", '\t', false, "\r", ""},
  };
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    TempDir dir;
    const Outputs expected = run(*set, dir.write("analyses.txt", classic));
    // The classic example holds 27 samples that the models evaluate.
    ASSERT_EQ(expected.summary.evaluated, 27u);
    for (const Export& e : exports) {
      TempDir table_dir;
      const Outputs got = run(*set, table_dir.write(e.file_name, export_classic(classic, e)));
      ASSERT_EQ(got.outputs.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(got.outputs[i], expected.outputs[i]) << set->program << " " << e.file_name
                                                       << " output " << i;
      EXPECT_EQ(got.summary.samples, expected.summary.samples);
      // The ignored column named once; Total, which every export has, without a word.
      ASSERT_EQ(got.summary.warnings.size(), 1u) << e.file_name;
      EXPECT_EQ(got.summary.warnings[0].text, "columns ignored: \"Point, as measured\"");
    }
  }
}

TEST(SpreadsheetRun, CsvTablesJoinTheOutputsOnlyWhenAskedFor) {
  TempDir dir;
  const fs::path file = dir.write("a.csv",
                                  "mineral,sample,SiO2,FeO,MgO\n"
                                  "ol,\"Ol 1, core\",40.8,9.45,49.35\n"
                                  "qz,Q 1,100,0,0\n");
  EXPECT_EQ(run(set62_models(), file).summary.written.size(), 3u);
  const Outputs with = run(set62_models(), file, true);
  // With csv_tables two CSV files follow the three text outputs, all named after the input's stem
  // "a".
  EXPECT_EQ(with.summary.written,
            (std::vector<fs::path>{dir.path() / "a_o.txt", dir.path() / "a_tab.txt",
                                   dir.path() / "a_eqd.txt", dir.path() / "a_formula.csv",
                                   dir.path() / "a_activities.csv"}));
  const std::string& formula = with.outputs[3];
  const std::string& activities = with.outputs[4];
  // A header and one row per sample, the skipped one included.
  EXPECT_EQ(std::count(formula.begin(), formula.end(), '\n'), 3);
  // A field containing a comma is quoted, and a quote inside a field is doubled, as in the qz
  // status. The skipped qz row still gets its formula row, with empty fields after the message.
  EXPECT_NE(formula.find("\n\"Ol 1, core\",ol,dovrel62,62,12.5,750,ok,estimated,4,40.8,"),
            std::string::npos)
      << formula;
  EXPECT_NE(formula.find("\nQ 1,qz,dovrel62,62,12.5,750,\"unknown mineral code \"\"qz\"\"\",,,100,"),
            std::string::npos)
      << formula;
  // fo and fa of the olivine; nothing of the skipped sample.
  EXPECT_EQ(std::count(activities.begin(), activities.end(), '\n'), 3);
  EXPECT_NE(activities.find("\n\"Ol 1, core\",ol,dovrel62,62,12.5,750,estimated,fo,"),
            std::string::npos);
  EXPECT_NE(activities.find("\n\"Ol 1, core\",ol,dovrel62,62,12.5,750,estimated,fa,"),
            std::string::npos);
}

TEST(SpreadsheetRun, RefusedInputLeavesEveryEarlierOutputAsItWas) {
  TempDir dir;
  const std::string good = "mineral,sample,SiO2,FeO,MgO\nol,S1,40.8,9.45,49.35\n";
  const fs::path file = dir.write("a.csv", good);
  const Outputs before = run(set62_models(), file, true);
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string f = file.string();
  // The cases are a value that is no number, a header with no oxide column, and two columns that
  // both give FeO. Each message names the file, and the line where there is one.
  const Case cases[] = {
      {"mineral,sample,SiO2,FeO,MgO\nol,S1,40.8,9.45,49.35\nol,S2,40.8,9.45,n.a.\n",
       f + ":3: column \"MgO\": \"n.a.\" is not a number"},
      {"ol,S1,40.8,9.45,49.35\n", "no oxide column recognised in the header of " + f},
      {"mineral,sample,SiO2,FeO,FeO*\n",
       f + ":1: the columns \"FeO\" and \"FeO*\" both give FeO (a total-iron column holds all "
           "the iron); keep one of them"},
  };
  for (const Case& c : cases) {
    // Overwrites the same input, so a run that got far enough would write over the earlier
    // outputs.
    dir.write("a.csv", c.text);
    try {
      run(set62_models(), file, true);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Each file of the good run must still hold its earlier bytes, so a refused input may neither
    // write nor truncate an output.
    for (std::size_t i = 0; i < before.summary.written.size(); ++i)
      EXPECT_EQ(read_file(before.summary.written[i]), before.outputs[i]) << i;
  }
}

TEST(SpreadsheetRun, NoOxideColumnInAClassicHeaderIsAnError) {
  TempDir dir;
  // The classic text starts directly with a sample line, which is then read as the header and
  // holds no oxide name.
  const fs::path file = dir.write("a.txt", "g S1\n37.9 21.2 31.4\n*\n");
  std::ostringstream out, err;
  RecordingConsole console;
  const std::string f = file.string();
  const char* argv[] = {"dovrel62", f.c_str()};
  // The command line reports the RunError with the program name as prefix, returns kExitFailed,
  // prints nothing to out and writes no output file.
  EXPECT_EQ(run_command_line(set62_models(), 2, argv, out, err, console), kExitFailed);
  EXPECT_EQ(err.str(), "dovrel62: no oxide column recognised in the header of " + f + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(fs::exists(dir.path() / "a_o.txt"));
}

TEST(SpreadsheetRun, WarningsOfBothFormatsReachTheCommandLine) {
  struct Case {
    std::string file_name, text;
    std::vector<std::string> warnings;  // after "FILE"
  };
  // The warnings run in file order. Line-bound ones carry ":N:" after the file. "40,8" split on
  // spaces gives six values for three columns, and with commas as delimiters eight for five. The
  // count of empty or below-detection cells carries no line.
  const Case cases[] = {
      {"a.txt", "", {": warning: no sample in this file"}},
      {"a.csv", "", {": warning: no sample in this file"}},
      {"a.txt", "SiO2 FeO MgO\n*\n", {": warning: no sample in this file"}},
      {"a.txt",
       "SiO2 FeO MgO\nGrt S1\n40,8 9,45 49,35\nol S2\n60 20 30\n*\n",
       {":3: warning: 6 values for 3 columns: decimal commas?",
        ":4: warning: sample S2: oxide total 110.00 is above 102"}},
      {"a.csv", "min,name,SiO2,FeOt,MgO\nol,S1,40,8,9,45,49,35\nol,S2,bdl,,-\n",
       {":2: warning: 8 values for 5 columns: decimal commas?",
        ": warning: 3 empty or below-detection oxide cells read as 0"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.write(c.file_name, c.text);
    const std::string f = file.string();
    std::ostringstream out, err;
    RecordingConsole console;
    const char* argv[] = {"dovrel62", f.c_str()};
    // Warnings never change the exit status, empty files included.
    EXPECT_EQ(run_command_line(set62_models(), 2, argv, out, err, console), kExitOk) << c.text;
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(f + w);
    std::vector<std::string> warnings;
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);)
      if (line.find(": warning: ") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings, expected) << c.text;
    // The error stream must also give the total, as in "2 warning", a prefix that also matches "2
    // warnings".
    EXPECT_NE(err.str().find(std::to_string(c.warnings.size()) + " warning"), std::string::npos)
        << err.str();
  }
}

}  // namespace
}  // namespace dovrel
