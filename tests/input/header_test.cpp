/*
 * Tests how header column names are read. find_oxide_column maps one name to an oxide, a
 * conversion factor and a total-iron flag, or to nothing. oxide_column_conflict takes all the
 * names with their mapped columns from find_oxide_columns and reports two columns that feed one
 * oxide. Matching ignores case, surrounding blanks and unit suffixes such as "wt%" in brackets or
 * after a blank or underscore.
 */
#include <gtest/gtest.h>

#include "input/header.hpp"

namespace dovrel {
namespace {

TEST(FindOxideColumn, IgnoresCaseBlanksAndUnitsAndReadsTotalIron) {
  struct Case {
    std::string_view name;
    Oxide oxide;
    double factor;
    bool total_iron;
  };
  // The markers t, T, *, tot and (t) flag total iron, and they also work before a unit; plain
  // "Fe2O3" stays ferric iron with factor 1.
  const Case cases[] = {
      {"SiO2", SiO2, 1, false},         {"sio2", SiO2, 1, false},
      {"SIO2", SiO2, 1, false},         {" Al2O3 ", Al2O3, 1, false},
      {"SiO2 (wt%)", SiO2, 1, false},   {"SiO2 wt%", SiO2, 1, false},
      {"SiO2 [wt.%]", SiO2, 1, false},  {"SiO2_wt%", SiO2, 1, false},
      {"K2O %", K2O, 1, false},         {"Fe2O3", Fe2O3, 1, false},
      {"FeO", FeO, 1, false},           {"FeOt", FeO, 1, true},
      {"FeOT", FeO, 1, true},           {"FeO*", FeO, 1, true},
      {"FeOtot", FeO, 1, true},         {"FeO(t)", FeO, 1, true},
      {"FeO (t) wt%", FeO, 1, true},
      // Total iron given as Fe2O3 becomes FeO: FeO = 0.89981 × Fe2O3.
      {"Fe2O3t", FeO, 0.89981, true},   {"Fe2O3*", FeO, 0.89981, true},
      {"Fe2O3(tot)", FeO, 0.89981, true},
  };
  for (const Case& c : cases) {
    const auto column = find_oxide_column(c.name);
    ASSERT_TRUE(column) << c.name;
    EXPECT_EQ(column->oxide, c.oxide) << c.name;
    EXPECT_EQ(column->factor, c.factor) << c.name;
    EXPECT_EQ(column->total_iron, c.total_iron) << c.name;
  }
}

TEST(FindOxideColumn, NamesNoOxideForOtherColumns) {
  // "Si02" has a zero for the letter O, "FeOx" and "FeO t t" carry unknown suffixes, and a unit
  // alone names nothing.
  for (const std::string_view name :
       {"Total", "LOI", "Sample", "SiO", "Si02", "FeOx", "wt%", "%", "", "FeO t t"})
    EXPECT_FALSE(find_oxide_column(name)) << name;
}

TEST(OxideColumnConflict, TwoColumnsOfOneOxideAreNamedBoth) {
  struct Case {
    std::vector<std::string_view> names;
    std::string message;  // empty: no conflict
  };
  // FeO beside Fe2O3 feeds two oxides and is allowed; FeO beside FeOt, or two total-iron columns,
  // both feed FeO and add the total-iron note, and two spellings of SiO2 conflict without it.
  const Case cases[] = {
      {{"SiO2", "FeO", "MgO"}, ""},
      {{"FeO", "Fe2O3"}, ""},
      {{"SiO2", "FeO", "FeOt"},
       "the columns \"FeO\" and \"FeOt\" both give FeO (a total-iron column holds all the iron);"
       " keep one of them"},
      {{"FeOt", "MgO", "Fe2O3t"},
       "the columns \"FeOt\" and \"Fe2O3t\" both give FeO (a total-iron column holds all the "
       "iron); keep one of them"},
      {{"SiO2", "sio2 (wt%)"},
       "the columns \"SiO2\" and \"sio2 (wt%)\" both give SiO2; keep one of them"},
  };
  for (const Case& c : cases) {
    const auto conflict = oxide_column_conflict(c.names, find_oxide_columns(c.names));
    // value_or("") turns "no conflict" into the empty expected message.
    EXPECT_EQ(conflict.value_or(""), c.message);
  }
}

}  // namespace
}  // namespace dovrel
