// Whole runs of the real programs on hostile files: a clear message or a correct result, the
// settled exit status, and no earlier output of that input damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::Outcome;
using testing::run_program;
using testing::TempDir;

// The eleven oxide columns of the classic header; kOlivine gives one value for each of them, in
// the same order.
const std::string kHeader = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O";
const std::string kOlivine = "40.80 0.00 0.02 0.03 0.00 9.45 0.14 49.35 0.08 0.00 0.00";

class Faults : public ::testing::Test {
 protected:
  Outcome run(const std::string& args, const char* program = DOVREL62_EXE) {
    return run_program(program, args, dir.path());
  }

  // Builds a classic file: the header, then for each sample a name line "ol FoN" and its analysis
  // line, closed by a lone "*". The same eol ends every line, so only the line ends differ between
  // variants; with samples = 2 that makes six lines.
  std::string olivine_file(const std::string& eol, int samples = 2) {
    std::string text = kHeader + eol;
    for (int i = 0; i < samples; ++i) text += "ol Fo" + std::to_string(i) + eol + kOlivine + eol;
    return text + "*" + eol;
  }

  TempDir dir;
};

TEST_F(Faults, LineEndsAndAByteOrderMarkGiveTheSameReport) {
  // The LF file's report is the reference that each other variant must match byte for byte.
  run(dir.write("lf.txt", olivine_file("\n")).string());
  const std::string expected = read_file(dir.path() / "lf_o.txt");
  // Checks that the reference holds a real olivine result, so that equal reports below cannot come
  // from an empty or failed run.
  ASSERT_NE(expected.find("fo        0.82"), std::string::npos) << expected;
  const std::pair<std::string, std::string> variants[] = {
      {"crlf", olivine_file("\r\n")},
      {"cr", olivine_file("\r")},
      {"bom", "\xEF\xBB\xBF" + olivine_file("\n")},
  };
  for (const auto& [name, text] : variants) {
    const Outcome o = run(dir.write(name + ".txt", text).string());
    EXPECT_EQ(o.status, 0) << name << o.err;
    EXPECT_EQ(read_file(dir.path() / (name + "_o.txt")), expected) << name;
  }
}

TEST_F(Faults, FailuresKeepTheEarlierOutputs) {
  const fs::path input = dir.write("a.txt", olivine_file("\n"));
  ASSERT_EQ(run(input.string()).status, 0);
  const std::string report = read_file(dir.path() / "a_o.txt");
  const std::string table = read_file(dir.path() / "a_tab.txt");
  const std::string equilith = read_file(dir.path() / "a_eqd.txt");
  // Run after each failure: all three outputs of the first successful run must keep their bytes.
  auto unchanged = [&] {
    EXPECT_EQ(read_file(dir.path() / "a_o.txt"), report);
    EXPECT_EQ(read_file(dir.path() / "a_tab.txt"), table);
    EXPECT_EQ(read_file(dir.path() / "a_eqd.txt"), equilith);
  };

  // A NUL byte in a number.
  dir.write("a.txt", kHeader + "\nol A\n40.8" + std::string(1, '\0') + "1 0 0\n*\n");
  Outcome o = run(input.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("real number expected"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("a.txt:3: error exit from readreals"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("(column 1, SiO2)"), std::string::npos) << o.err;
  unchanged();

  // The input disappears, or is a directory.
  fs::remove(input);
  o = run(input.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot open " + input.string() + ": No such file or directory\n"),
            std::string::npos)
      << o.err;
  // A directory under the input's name checks the other way that opening the input can fail.
  fs::create_directory(input);
  o = run(input.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("is a directory"), std::string::npos) << o.err;
  unchanged();
}

TEST_F(Faults, AnOutputThatCannotBeWrittenIsReported) {
  // /proc is not writable, even for root; /proc/version is a readable input there.
  Outcome o = run("/proc/version");
  EXPECT_EQ(o.status, 1);
  // Each output is first created under a .tmp name beside its final one, so the failure names that
  // temporary path.
  EXPECT_NE(o.err.find("cannot create /proc/version_o.txt.tmp"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(": No such file or directory\n"), std::string::npos) << o.err;

  // An output name taken by a directory.
  const fs::path input = dir.write("b.txt", olivine_file("\n"));
  // Only the table's final name is blocked, yet neither the report nor the equilith file may
  // appear: no output is placed unless all can be.
  fs::create_directory(dir.path() / "b_tab.txt");
  o = run(input.string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("b_tab.txt: it is a directory"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir.path() / "b_o.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "b_eqd.txt"));
}

// At -173 degC the order equation of dovrel2's biotite has no root in its bracket: the solver
// writes its lines, which must not mix with the paths that scripts read from standard output.
TEST_F(Faults, StandardOutputCarriesOnlyThePathsWritten) {
  const fs::path input = dir.write(
      "bt.txt", kHeader + "\nbi B1\n35.60 2.10 18.90 0.05 0.00 19.80 0.20 9.30 0.02 0.25 9.20\n*\n");
  // Standard output must hold exactly the three written paths, one per line, while the solver's
  // line goes to standard error.
  const Outcome o = run("-T -173 " + input.string(), DOVREL2_EXE);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, (dir.path() / "bt_o.txt").string() + "\n" +
                       (dir.path() / "bt_tab.txt").string() + "\n" +
                       (dir.path() / "bt_eqd.txt").string() + "\n");
  EXPECT_NE(o.err.find("pause in RTBIS\n"), std::string::npos) << o.err;
}

TEST_F(Faults, AMegabyteLineIsReadWithinItsLimits) {
  // One name line of 2^20 characters, and a data line with (1 << 20) / 6 = 174762 extra values of
  // 6 bytes each after the eleven oxides.
  const std::string long_name(1 << 20, 'x');
  std::string many_values;
  for (int i = 0; i < (1 << 20) / 6; ++i) many_values += "40.80 ";
  const std::string text = kHeader + "\nol " + long_name + "\n" + kOlivine + "\nol B\n" +
                           kOlivine + " " + many_values + "\n*\n";
  const Outcome o = run(dir.write("long.txt", text).string());
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string report = read_file(dir.path() / "long_o.txt");
  // Exactly 80 x's followed by a newline, and no run of 81, shows that the name is cut to 80
  // characters rather than dropped; sample B must still be read after the long line.
  EXPECT_NE(report.find("\nol " + std::string(80, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(report.find(std::string(81, 'x')), std::string::npos) << "name not cut to 80";
  EXPECT_NE(report.find("\nol B\n"), std::string::npos);
}

TEST_F(Faults, AHundredThousandSamplesRunThrough) {
  const int samples = 100000;
  {
    std::ofstream out(dir.path() / "big.txt");
    out << olivine_file("\n", samples);
  }
  const Outcome o = run((dir.path() / "big.txt").string());
  ASSERT_EQ(o.status, 0) << o.err;
  std::ifstream equilith(dir.path() / "big_eqd.txt");
  std::size_t lines = 0;
  for (std::string line; std::getline(equilith, line);) ++lines;
  // The equilith file has one line per sample plus four more: 100004 lines here.
  EXPECT_EQ(lines, samples + 4u);
  const std::string table = read_file(dir.path() / "big_tab.txt");
  std::size_t blocks = 0;
  for (std::size_t pos = table.find("    Sample"); pos != std::string::npos;
       pos = table.find("    Sample", pos + 1))
    ++blocks;
  // Counts the "    Sample" headings of the table; the test expects samples / 8 + 1 of them, 12501
  // for 100000 samples.
  EXPECT_EQ(blocks, samples / 8 + 1u);
}

}  // namespace
}  // namespace dovrel
