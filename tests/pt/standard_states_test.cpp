// What a reported end-member name stands for: rows of the standard-states table, read top down,
// their conditions, and the names without a row.
#include "pt/standard_states.hpp"

#include <gtest/gtest.h>

#include "thermo/dataset.hpp"

namespace dovrel::pt {
namespace {

// Makes feldspar facts from the sanidine and anorthite fractions and the Ibar1 flag. The last
// field, true only for the calcic amphiboles below, stays false.
PhaseFacts feldspar(double x_san, double x_an, bool ibar1) {
  return {fsp, x_san, x_an, ibar1, false};
}

TEST(StandardStates, RowsOfTheTable) {
  const StandardStates& states = standard_states62();
  struct Case {
    const char* what;
    PhaseFacts phase;
    const char* name;
    bool left_out;
    const char* stands_for;
  };
  // The an cases differ only in the feldspar's facts. x_san 0.6 with x_an 0.05 is left out. 0.3
  // with 0.2 takes the dH and dS correction. 0.05 with 0.5 is plain an. The same name can
  // therefore resolve to different rows.
  const Case cases[] = {
      {"a made end-member", {g}, "kho", false, "py - gr + andr (dH +27 kJ)"},
      {"a corrected one", {bi}, "ann", false, "ann (dH -3 kJ)"},
      {"a renamed one", {pmp}, "julg", false, "jgd"},
      {"high albite", feldspar(0.02, 0.3, false), "ab", false, "abh"},
      {"no row: itself", {g}, "py", false, "py"},
      {"not in the dataset", {scap}, "miz", true, ""},
      {"hydrous cordierite", {cd}, "hcrd", true, ""},
      {"san of Ibar1 plagioclase", feldspar(0.02, 0.5, true), "san", true, ""},
      {"san otherwise", feldspar(0.02, 0.5, false), "san", false, "san"},
      {"an of a potassic feldspar", feldspar(0.6, 0.05, false), "an", true, ""},
      {"an of a calcic potassic one", feldspar(0.3, 0.2, false), "an", false,
       "an (dH +7.03 kJ, dS +0.00466 kJ/K)"},
      {"an of plagioclase", feldspar(0.05, 0.5, false), "an", false, "an"},
      {"calcic amphibole", {amph, 0, 0, false, true}, "ts", false, "ts (dH +10 kJ)"},
      {"gl of sodic amphibole", {amph, 0, 0, false, false}, "gl", false, "gl"},
      {"gl of calcic amphibole", {amph, 0, 0, false, true}, "gl", false, "gl (dH -3 kJ)"},
      {"an unknown name", {g}, "xyz", true, ""},
  };
  for (const Case& c : cases) {
    const StandardState state = states.of(c.phase, c.name);
    EXPECT_EQ(state.left_out, c.left_out) << c.what;
    EXPECT_EQ(state.stands_for, c.stands_for) << c.what;
    // A left-out name stands for nothing and must give a reason.
    if (c.left_out) {
      EXPECT_FALSE(state.reason.empty()) << c.what;
    }
  }
}

// The text "py - gr + andr" becomes coefficient and dataset-index pairs (+1, −1, +1), and the
// corrections become the plain numbers dh and ds, here 27, then 7.03 and 0.00466.
TEST(StandardStates, CorrectionsEnterAsNumbers) {
  const thermo::Dataset& dataset = thermo::dataset62();
  const StandardState kho = standard_states62().of({g}, "kho");
  ASSERT_EQ(kho.combination.size(), 3u);
  EXPECT_EQ(kho.combination[0], std::make_pair(1.0, *dataset.index_of("py")));
  EXPECT_EQ(kho.combination[1], std::make_pair(-1.0, *dataset.index_of("gr")));
  EXPECT_EQ(kho.combination[2], std::make_pair(1.0, *dataset.index_of("andr")));
  EXPECT_EQ(kho.dh, 27);
  const StandardState an = standard_states62().of(feldspar(0.3, 0.2, false), "an");
  EXPECT_EQ(an.dh, 7.03);
  EXPECT_EQ(an.ds, 0.00466);
}

// pure() matches dataset names only, so the mineral's full name "quartz" finds no state.
TEST(StandardStates, PurePhasesAreDatasetNames) {
  EXPECT_EQ(standard_states62().pure("sill")->stands_for, "sill");
  EXPECT_EQ(standard_states62().pure("H2O")->stands_for, "H2O");
  EXPECT_FALSE(standard_states62().pure("quartz").has_value());
}

TEST(StandardStates, AMalformedRowNamesItsLine) {
  const thermo::Dataset& dataset = thermo::dataset62();
  // Each table is tab-separated: phase, name, condition, a combination with optional
  // "coefficient*name" terms, three numbers and a last field. The first table has a comment and a
  // good row before the bad "xx" row, so the error must name its third line, counting the comment.
  const std::pair<const char*, const char*> cases[] = {
      {"# c\ng\tkho\tany\tpy -1*gr andr\t27\t0\t0\tx\nxx\tpy\tany\tpy\t0\t0\t0\tx\n",
       "line 3"},
      {"g\tkho\tsometimes\tpy\t0\t0\t0\tx\n", "unknown condition"},
      {"g\tkho\tany\tpy nothing\t0\t0\t0\tx\n", "no end-member \"nothing\""},
      {"g\tkho\tany\tpy\tlots\t0\t0\tx\n", "\"lots\" is no number"},
  };
  for (const auto& [table, message] : cases) {
    // The constructor parses the whole table, so a bad row must throw before the object exists.
    try {
      StandardStates states(table, dataset);
      ADD_FAILURE() << "no error for " << table;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace dovrel::pt
