/*
 * Tests mineral lookup. find_mineral_or_alias resolves a sample's mineral text in any case and
 * with surrounding blanks, either as a classic code in kMineralCodes or through the
 * kMineralAliases table. aliases_of lists one mineral's aliases. The later tests keep the two
 * tables consistent: each classic code must map to its own index and each alias to its own
 * mineral.
 */
#include <gtest/gtest.h>

#include "input/minerals.hpp"

namespace dovrel {
namespace {

// The aliases that users asked for, by mineral code.
TEST(FindMineralOrAlias, ReadsTheAbbreviationsAndNamesPeopleUse) {
  struct Case {
    std::string_view name;
    Mineral mineral;
  };
  const Case cases[] = {
      {"Grt", g},     {"garnet", g},  {"Cpx", cpx},     {"Omp", cpx},   {"Di", cpx},
      {"Aug", cpx},   {"Opx", opx},   {"En", opx},      {"Ol", ol},     {"olivine", ol},
      {"Pl", fsp},    {"Kfs", fsp},   {"Fsp", fsp},     {"Ab", fsp},    {"An", fsp},
      {"Bt", bi},     {"biotite", bi}, {"Phl", bi},     {"Ms", mu},     {"muscovite", mu},
      {"Phg", mu},    {"Pg", mu},     {"Amp", amph},    {"Hbl", amph},  {"Gln", amph},
      {"Act", amph},  {"Ep", ep},     {"Czo", ep},      {"Zo", ep},     {"Chl", chl},
      {"Tlc", ta},    {"Scp", scap},  {"Cld", ctd},     {"Crd", cd},    {"St", st},
      {"Spl", sp},    {"Mag", sp},    {"Chr", sp},      {"Hc", sp},     {"Cb", carb},
      {"Cal", carb},  {"Dol", carb},  {"Mgs", carb},    {"Sd", carb},   {"Ilm", ilhem},
      {"Hem", ilhem}, {"Spr", spr},   {"Osm", osm},     {"Stp", stp},   {"Pmp", pmp},
      {"Prh", pre},
      // Any case, surrounding blanks.
      {"GRT", g},     {"grt", g},     {" Garnet ", g},  {"G", g},       {"MU", mu},
  };
  for (const Case& c : cases) {
    const auto found = find_mineral_or_alias(c.name);
    ASSERT_TRUE(found) << c.name;
    // Comparing the code strings makes a failure print readable codes, where gtest would print
    // enum values as numbers.
    EXPECT_EQ(kMineralCodes[*found], kMineralCodes[c.mineral]) << c.name;
  }
}

TEST(FindMineralOrAlias, ClassicCodesKeepTheirMeaning) {
  // The cast relies on each Mineral value being its index in kMineralCodes, which this loop checks
  // for all kMineralCount codes.
  for (std::size_t i = 0; i < kMineralCount; ++i)
    EXPECT_EQ(find_mineral_or_alias(kMineralCodes[i]), static_cast<Mineral>(i))
        << kMineralCodes[i];
  // An alias spelt like another mineral's code would be shadowed by that code.
  for (const MineralAlias& a : kMineralAliases)
    EXPECT_EQ(find_mineral_or_alias(a.alias), a.mineral) << a.alias;
}

TEST(FindMineralOrAlias, NamesNoMineralForOtherText) {
  // Only whole names match: "garnets" and "g1" extend valid names but give nothing.
  for (const std::string_view name : {"", "xx", "garnets", "g1", "*", "quartz"})
    EXPECT_FALSE(find_mineral_or_alias(name)) << name;
}

TEST(AliasesOf, ListsTheAliasesOfOneMineral) {
  // The classic code itself is not listed: g gives only "Grt" and "garnet", in table order.
  EXPECT_EQ(aliases_of(g), (std::vector<std::string_view>{"Grt", "garnet"}));
  EXPECT_EQ(aliases_of(chl), (std::vector<std::string_view>{"chlorite"}));
}

}  // namespace
}  // namespace dovrel
