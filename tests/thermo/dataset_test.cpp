/*
 * Checks the end-member dataset against its data files, and its parser against small texts. The
 * first tests read the embedded dataset62 and compare its fields, names and covariances with
 * values written in the files. The others build a Dataset directly from an end-member text and a
 * covariance text, so that unlisted names and malformed input can be probed. Each parse error is a
 * std::runtime_error whose message names the text, the line counted from 1, and the fault.
 */
#include "thermo/dataset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>

#include "thermo/embedded_data.hpp"

namespace dovrel::thermo {
namespace {

// Two blocks as data/endmembers-62.txt writes them, and a covariance that lists only fo.
constexpr std::string_view kTwoEndMembers =
    "      fo   2  5   2.0000  1   1.0000 10   4.0000  0\r\n"
    "         -2172.59   0.09510   4.3660\r\n"
    "         0.2333    0.000001494    -603.8   -1.8697\r\n"
    "         0.0000285  1285.00     3.84   -0.00300    0\r\n"
    "       q   1  1   1.0000 10   2.0000  0\r\n"
    "          -910.72   0.04143   2.2690\r\n"
    "         0.0929   -0.000000642    -714.9   -0.7161\r\n"
    "         0.0000000   730.00     6.00   -0.00820    1    847   0.00495    0.1188\r\n";
constexpr std::string_view kCovarianceOfFo = "# kJ^2\nfo\n0.2862\n";

// The four lines of fo, and a text of lines.
constexpr std::string_view kFo1 = "fo 2 5 2.0000 1 1.0000 10 4.0000 0";
constexpr std::string_view kFo2 = "-2172.59 0.09510 4.3660";
constexpr std::string_view kFo3 = "0.2333 0.000001494 -603.8 -1.8697";
constexpr std::string_view kFo4 = "0.0000285 1285.00 3.84 -0.00300 0";

std::string lines(std::initializer_list<std::string_view> each) {
  std::string text;
  for (std::string_view line : each) (text += line) += '\n';
  return text;
}

// DOVREL_EXAMPLES comes from the build, and the data directory sits beside it. A file that does
// not open gives an empty string, which the test asserts against.
std::string file_text(const std::string& name) {
  std::ifstream in(std::string(DOVREL_EXAMPLES) + "/../data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Equality is exact, so every number must parse to the same double its literal gives. In fo's
// first line, codes 5, 1 and 10 carry 2, 1 and 4, which this test makes Mg, Si and O, and atoms is
// their sum, 7.
TEST(ThermoDataset, ForsteriteAsTheFileGivesIt) {
  const EndMemberData* fo = dataset62().find("fo");
  ASSERT_NE(fo, nullptr);
  Composition mg2sio4{};
  mg2sio4[kMg] = 2;
  mg2sio4[kSi] = 1;
  mg2sio4[kO] = 4;
  EXPECT_EQ(fo->composition, mg2sio4);
  EXPECT_EQ(fo->atoms, 7);
  EXPECT_EQ(fo->h, -2172.59);
  EXPECT_EQ(fo->s, 0.09510);
  EXPECT_EQ(fo->v0, 4.3660);
  EXPECT_EQ(fo->cp_a, 0.2333);
  EXPECT_EQ(fo->cp_b, 0.000001494);
  EXPECT_EQ(fo->cp_c, -603.8);
  EXPECT_EQ(fo->cp_d, -1.8697);
  EXPECT_EQ(fo->alpha0, 0.0000285);
  EXPECT_EQ(fo->kappa0, 1285.00);
  EXPECT_EQ(fo->kappa0_p, 3.84);
  EXPECT_EQ(fo->kappa0_pp, -0.00300);
  EXPECT_EQ(fo->kappa0_t, std::nullopt);
  EXPECT_EQ(fo->order, Order::none);
}

TEST(ThermoDataset, OrderChargeAndMelt) {
  const Dataset& d = dataset62();
  const EndMemberData& q = *d.find("q");
  EXPECT_EQ(q.order, Order::landau);
  EXPECT_EQ(q.landau.tc0_k, 847);
  EXPECT_EQ(q.landau.s_max, 0.00495);
  EXPECT_EQ(q.landau.v_max, 0.1188);

  const EndMemberData& ab = *d.find("ab");  // 2  14.00 0.0420  13.00 0.0420  3  0.90
  EXPECT_EQ(ab.order, Order::bragg_williams);
  EXPECT_EQ(ab.bragg_williams.dh, 14);
  EXPECT_EQ(ab.bragg_williams.dv, 0.042);
  EXPECT_EQ(ab.bragg_williams.w, 13);
  EXPECT_EQ(ab.bragg_williams.wv, 0.042);
  EXPECT_EQ(ab.bragg_williams.n, 3);
  EXPECT_EQ(ab.bragg_williams.f, 0.9);
  EXPECT_EQ(ab.atoms, 13);  // NaAlSi3O8

  // H+: one H and a charge of +1 written as e = −1; the charge is no atom.
  const EndMemberData& h = *d.find("H+");
  EXPECT_EQ(h.order, Order::aqueous);
  EXPECT_EQ(h.composition[kH], 1);
  EXPECT_EQ(h.composition[kCharge], -1);
  EXPECT_EQ(h.atoms, 1);

  // A melt holds dκ/dT before its order flag: 0.0000000 220.00 9.46 -0.04300 -0.03500 0
  const EndMemberData& ql = *d.find("qL");
  EXPECT_EQ(ql.kappa0, 220);
  EXPECT_EQ(ql.kappa0_pp, -0.043);
  EXPECT_EQ(ql.kappa0_t, -0.035);
  EXPECT_EQ(ql.order, Order::none);
  // The text -0.00000 reads as negative zero, which compares equal to 0. The optional still holds
  // a value, so a written zero stays distinct from a missing one.
  EXPECT_EQ(d.find("lcL")->kappa0_t, 0);  // written -0.00000
}

// index_of matches whole names with case, so "Fo" and the prefix "f" find nothing. The loop maps
// each name back to its own index, which holds only if no name appears twice.
TEST(ThermoDataset, NamesAreFoundExactly) {
  const Dataset& d = dataset62();
  EXPECT_EQ(d.end_members().size(), 256u);
  EXPECT_EQ(d.index_of("fo"), 0u);
  EXPECT_EQ(d.end_members()[*d.index_of("HSO4-")].name, "HSO4-");
  EXPECT_EQ(d.index_of("Fo"), std::nullopt);
  EXPECT_EQ(d.index_of("f"), std::nullopt);
  EXPECT_EQ(d.find("abh")->name, "abh");
  EXPECT_EQ(d.find("kho"), nullptr);
  for (std::size_t i = 0; i < d.end_members().size(); ++i) {
    EXPECT_EQ(d.index_of(d.end_members()[i].name), i);
  }
}

// Each of the 32640 strict lower-triangle pairs is checked against its mirror. ASSERT stops the
// test at the first mismatch.
TEST(ThermoDataset, CovarianceIsSymmetricWithTheFilesValues) {
  const Dataset& d = dataset62();
  const std::size_t fo = *d.index_of("fo"), fa = *d.index_of("fa");
  const std::size_t ky = *d.index_of("ky"), sill = *d.index_of("sill");
  EXPECT_EQ(d.enthalpy_covariance(fo, fo), 0.2862);
  EXPECT_EQ(d.enthalpy_covariance(fa, fo), 0.013);
  EXPECT_EQ(d.enthalpy_covariance(ky, ky), 0.4031);
  EXPECT_EQ(d.enthalpy_covariance(sill, ky), 0.4014);
  const std::size_t n = d.end_members().size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      ASSERT_EQ(d.enthalpy_covariance(i, j), d.enthalpy_covariance(j, i)) << i << ", " << j;
    }
  }
}

// Every pair involving a name absent from the covariance text reads as 0, its own diagonal
// included. q's Landau parameters after its order flag are still read.
TEST(ThermoDataset, UnlistedNameHasNoCovariance) {
  const Dataset d(kTwoEndMembers, kCovarianceOfFo);
  EXPECT_EQ(d.enthalpy_covariance(0, 0), 0.2862);
  EXPECT_EQ(d.enthalpy_covariance(0, 1), 0);
  EXPECT_EQ(d.enthalpy_covariance(1, 1), 0);
  EXPECT_EQ(d.find("q")->landau.tc0_k, 847);
}

TEST(ThermoDataset, EmbeddedTextsAreTheDataFiles) {
  struct Case {
    std::string_view (*text)();
    const char* file;
  };
  const Case cases[] = {
      {end_members_62_text, "endmembers-62.txt"},
      {enthalpy_covariance_62_text, "enthalpy-covariance-62.txt"},
      {standard_states_62_text, "standard-states-62.tsv"},
  };
  for (const Case& c : cases) {
    std::string expected = file_text(c.file);
    ASSERT_FALSE(expected.empty()) << c.file;
    // The build gives every text LF line ends.
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(c.text(), expected) << c.file;
  }
}

TEST(ThermoDataset, MalformedEntryNamesItsLine) {
  const std::string fo = lines({kFo1, kFo2, kFo3, kFo4});
  struct Case {
    std::string end_members;
    std::string covariance;
    const char* message;
  };
  const Case cases[] = {
      {lines({"fo 2 5 2 1 1 10 4", kFo2, kFo3, kFo4}), "fo\n1\n",
       "end-member data, line 1: expected a code, pairs of element code and amount, and a "
       "closing 0"},
      {lines({"fo 2 25 2 0", kFo2, kFo3, kFo4}), "fo\n1\n",
       "end-member data, line 1: 25 is no element code (1 to 19)"},
      {lines({kFo1, "", "-2172.59 0.09510", kFo3, kFo4}), "fo\n1\n",
       "end-member data, line 3: expected 3 numbers (H, S, V0), found 2"},
      {lines({kFo1, kFo2, "0.2333 0.000001494 -603.8 -1.8697x", kFo4}), "fo\n1\n",
       "end-member data, line 3: \"-1.8697x\" is not a number"},
      {lines({kFo1, kFo2, kFo3, "0.0000285 1285.00 3.84 -0.00300 1 847 0.00495"}), "fo\n1\n",
       "end-member data, line 4: order flag 1 takes 3 parameters (Tc0, Smax, Vmax), found 2"},
      {lines({kFo1, kFo2, kFo3, "0.0000285 1285.00 3.84 -0.00300 3"}), "fo\n1\n",
       "end-member data, line 4: 3 is no order flag (0, 1, 2 or -1)"},
      {lines({kFo1, kFo2, kFo3, kFo1, kFo2, kFo3, kFo4}), "fo\n1\n",
       "end-member data, line 4: the block of fo has 3 lines, not 4"},
      {lines({kFo1, kFo2}), "fo\n1\n",
       "end-member data, line 1: the block of fo has 2 lines, not 4"},
      {lines({kFo1, kFo2, kFo3, kFo4, kFo2, kFo3, kFo4}), "fo\n1\n",
       "end-member data, line 5: expected the name that starts an end-member"},
      {fo + fo, "fo\n1\n", "end-member data, line 5: fo has a block already"},
      {std::string(kTwoEndMembers), "# kJ^2\nfo q\n0.2862\n0.1\n",
       "enthalpy covariance, line 4: expected 2 numbers (columns 1 to 2 of row 2), found 1"},
      {std::string(kTwoEndMembers), "fo q\n0.2862\n",
       "enthalpy covariance, line 2: expected 2 rows, one per name, found 1"},
      {std::string(kTwoEndMembers), "\nfo fa\n0.2862\n0.1 0.2\n",
       "enthalpy covariance, line 2: fa is not in the end-member data"},
  };
  // Only std::runtime_error is caught, and its text must equal the message in full. A constructor
  // that returns without throwing adds a failure naming the case.
  for (const Case& c : cases) {
    try {
      const Dataset d(c.end_members, c.covariance);
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace dovrel::thermo
