// The independent reactions of an assemblage: an integer basis of the null space of its
// formula matrix.
#include "pt/reactions.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "thermo/dataset.hpp"

namespace dovrel::pt {
namespace {

thermo::Composition composition(const std::string& name) {
  const thermo::EndMemberData* e = thermo::dataset62().find(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->composition : thermo::Composition{};
}

// Every reaction balances every element, in whole numbers without a common divisor.
void expect_balanced(const std::vector<Reaction>& reactions,
                     const std::vector<thermo::Composition>& compositions) {
  for (const Reaction& r : reactions) {
    long long divisor = 0;
    for (const long long c : r) divisor = std::gcd(divisor, c);
    EXPECT_EQ(divisor, 1);
    for (std::size_t e = 0; e < thermo::kElementSlots; ++e) {
      double sum = 0;
      for (std::size_t i = 0; i < r.size(); ++i)
        sum += static_cast<double>(r[i]) * compositions[i][e];
      EXPECT_NEAR(sum, 0, 1e-9) << "element " << e;
    }
  }
}

TEST(Reactions, CountIsEndMembersLessRankAndEachBalances) {
  struct Case {
    std::vector<std::string> names;
    std::size_t reactions;
  };
  const Case cases[] = {
      {{"ky", "sill"}, 1},                        // one polymorph reaction
      {{"ky", "sill", "and"}, 2},
      {{"gr", "ky", "q", "an"}, 1},               // GASP
      {{"py", "alm", "gr", "an", "ky", "q"}, 1},  // py and alm add Mg and Fe
      {{"q"}, 0},
      {{"fo", "fa"}, 0},
      // Nine elements, but oxygen follows from the others' charges: rank 8.
      {{"py", "alm", "gr", "an", "ky", "q", "mu", "ann", "phl", "H2O", "east", "pa", "ab"}, 5},
  };
  for (const Case& c : cases) {
    std::vector<thermo::Composition> compositions;
    for (const std::string& name : c.names) compositions.push_back(composition(name));
    const std::vector<Reaction> reactions = independent_reactions(compositions);
    EXPECT_EQ(reactions.size(), c.reactions) << c.names.front() << "...";
    expect_balanced(reactions, compositions);
  }
}

TEST(Reactions, GaspComesOutAsWritten) {
  // 3 an = gr + 2 ky + q, with the first coefficient negative.
  const std::vector<Reaction> reactions = independent_reactions(
      {composition("an"), composition("gr"), composition("ky"), composition("q")});
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0], (Reaction{-3, 1, 2, 1}));
}

TEST(Reactions, FractionalAmountsGiveWholeCoefficients) {
  // Staurolite holds 7.5 Si: its reactions still come out in whole numbers.
  const std::vector<thermo::Composition> compositions{composition("mst"), composition("py"),
                                                      composition("ky"), composition("q"),
                                                      composition("H2O"), composition("cor")};
  const std::vector<Reaction> reactions = independent_reactions(compositions);
  EXPECT_FALSE(reactions.empty());
  expect_balanced(reactions, compositions);
}

}  // namespace
}  // namespace dovrel::pt
