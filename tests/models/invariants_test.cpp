// Properties that every mineral model of both sets keeps, whatever its mixing model: checked
// on the example analyses and on analyses made from them, so that a transposed energy or a
// wrong site in any model shows even where its own table of cases did not look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formula/sites.hpp"
#include "input/reader.hpp"
#include "models/dispatcher.hpp"
#include "models/shared/feldspar.hpp"
#include "models/shared/mica.hpp"
#include "support/formula_analysis.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);

// The end-member names each mineral may report, over both sets and every branch.
const std::array<std::vector<std::string_view>, kMineralCount> kEndMemberNames{{
    {"mu", "cel", "fcel", "pa", "ma"},                                 // mu
    {"phl", "ann", "east"},                                            // bi
    {"cumm", "grun", "tr", "fact", "ts", "parg", "gl", "fgl", "rieb"},  // amph
    {"ab", "an", "san"},                                               // fsp
    {"cz", "ep", "fep"},                                               // ep
    {"py", "gr", "alm", "kho", "spss", "andr", "uvar"},                // g
    {"di", "hed", "cats", "jd", "acm"},                                // cpx
    {"en", "fs", "mgts"},                                              // opx
    {"clin", "daph", "ames"},                                          // chl
    {"ta", "fta", "tats", "nta"},                                      // ta
    {"me ", "miz"},                                                    // scap
    {"fo", "fa"},                                                      // ol
    {"mctd", "fctd", "mnctd"},                                         // ctd
    {"crd", "fcrd", "mncrd", "hcrd"},                                  // cd
    {"mst", "fst"},                                                    // st
    {"sp", "herc", "mt", "pcr", "usp", "cmt"},                         // sp
    {"mag", "sid", "cc", "rho", "dol", "ank", "rhc"},                  // carb
    {"ilm", "hem", "pnt", "prh", "gei"},                               // ilhem
    {"spr4", "spr5", "fspr", "spro", "ospr", "sa221", "sa351"},        // spr
    {"osma", "osmm", "osfa", "osm1", "osm2", "fosm"},                  // osm
    {"mstp", "fstp"},                                                  // stp
    {"mapm", "fapm", "julg"},                                          // pmp
    {"pre", "fpre"},                                                   // pre
}};

std::vector<SampleRecord> read_examples() {
  std::ifstream in(DOVREL_EXAMPLES "/analyses.txt");
  AnalysisReader reader(in, [](std::size_t, const std::string&) {});
  std::vector<SampleRecord> samples;
  while (auto s = reader.next()) samples.push_back(*s);
  return samples;
}

const std::vector<SampleRecord>& examples() {
  static const std::vector<SampleRecord> samples = read_examples();
  return samples;
}

// The example analyses of a mineral, and from each: its iron all as FeO (so that a ferric
// estimate can run), Fe and Mg traded by a fifth, and every oxide scaled by a fixed random
// factor between 0.9 and 1.1.
std::vector<OxideVector> analyses_of(Mineral mineral) {
  std::vector<OxideVector> out;
  std::mt19937 random(static_cast<unsigned>(mineral));
  std::uniform_real_distribution<double> factor(0.9, 1.1);
  for (const SampleRecord& s : examples()) {
    if (s.code != kMineralCodes[mineral]) continue;
    out.push_back(s.wt);
    OxideVector ferrous = s.wt;
    ferrous[FeO] += ferrous[Fe2O3] / kFeOToFe2O3;
    ferrous[Fe2O3] = 0;
    out.push_back(ferrous);
    OxideVector traded = ferrous;
    const double moved = 0.2 * std::min(traded[FeO], traded[MgO]);
    traded[FeO] -= moved;
    traded[MgO] += moved;
    out.push_back(traded);
    OxideVector scaled = s.wt;
    for (double& w : scaled) w *= factor(random);
    out.push_back(scaled);
  }
  return out;
}

struct SetMineral {
  const ModelSet* set;
  Mineral mineral;
};

std::vector<SetMineral> every_model() {
  std::vector<SetMineral> all;
  for (const ModelSet* set : {&set62_models(), &set2_models()})
    for (std::size_t m = 0; m < kMineralCount; ++m) all.push_back({set, static_cast<Mineral>(m)});
  return all;
}

class EveryModel : public ::testing::TestWithParam<SetMineral> {
 protected:
  // The results on every analysis of the mineral that the model can evaluate; the example
  // analyses themselves must all evaluate.
  std::vector<ModelResult> results() const {
    const auto [set, mineral] = GetParam();
    std::vector<ModelResult> out;
    const std::vector<OxideVector> analyses = analyses_of(mineral);
    EXPECT_FALSE(analyses.empty()) << "no example analysis";
    for (std::size_t i = 0; i < analyses.size(); ++i) {
      OxideVector wt = analyses[i];
      RecordingConsole console;
      auto r = evaluate_mineral(*set, mineral, wt, kAt550, console);
      if (i % 4 == 0) {
        EXPECT_TRUE(r.has_value()) << "example analysis " << i / 4;
      }
      if (r) out.push_back(std::move(*r));
    }
    return out;
  }
};

TEST_P(EveryModel, CationsSumToTheCationTotal) {
  for (const ModelResult& r : results()) {
    double sum = 0;
    for (double c : r.cats) sum += c;
    EXPECT_NEAR(sum, r.cation_total, 1e-12 * r.cation_total);
  }
}

// Normalised on oxygens the cation charge is 2 per oxygen. The charge-balance ferric estimate
// keeps it so: scaling the cations by a factor f leaves a charge of 2·O·f, and it turns
// 2·O·(1 − f) Fe2 into Fe3, one charge each, whether or not the ratio cap limits f.
TEST_P(EveryModel, CationChargeIsTwiceTheOxygens) {
  for (const ModelResult& r : results()) {
    if (r.oxygens == 0) continue;  // normalised to a cation sum
    double charge = 0;
    for (std::size_t i = 0; i < kOxideCount; ++i)
      charge += r.cats[i] * 2 * kOxides[i].oxygens / kOxides[i].cations;
    EXPECT_NEAR(charge, 2 * r.oxygens, 1e-12 * r.oxygens);
  }
}

// Also catches a model placed under the wrong mineral code in a set's table.
TEST_P(EveryModel, ReportsItsMineralsEndMembers) {
  const Mineral mineral = GetParam().mineral;
  for (const ModelResult& r : results()) {
    for (int k = 0; k < r.nend; ++k)
      EXPECT_NE(std::ranges::find(kEndMemberNames[mineral], r.end_names[k]),
                kEndMemberNames[mineral].end())
          << r.end_names[k];
  }
}

INSTANTIATE_TEST_SUITE_P(BothSets, EveryModel, ::testing::ValuesIn(every_model()),
                         [](const ::testing::TestParamInfo<SetMineral>& info) {
                           return std::string(info.param.set->program) + "_" +
                                  std::string(kMineralCodes[info.param.mineral]);
                         });

// A pure end-member: the formula (cations per formula unit) and the end-member's name.
struct PureEndMember {
  Mineral mineral;
  std::string_view name;
  std::initializer_list<std::pair<Cation, double>> formula;
  bool set62, set2;  // the sets whose formalism gives γ = 1 for it
};

// The formalism gives γ = 1 where the end-member's proportion is 1 and every other 0 (and,
// in the binary and ternary regular solutions, where the other fractions are 0).
const PureEndMember kPure[] = {
    {ol, "fo", {{Si, 1}, {Mg, 2}}, true, true},
    {ol, "fa", {{Si, 1}, {Fe2, 2}}, true, true},
    {g, "py", {{Si, 3}, {Al, 2}, {Mg, 3}}, true, true},
    {g, "gr", {{Si, 3}, {Al, 2}, {Ca, 3}}, true, true},
    {cpx, "di", {{Si, 2}, {Mg, 1}, {Ca, 1}}, true, true},
    {opx, "en", {{Si, 2}, {Mg, 2}}, true, true},
    {fsp, "an", {{Si, 2}, {Al, 2}, {Ca, 1}}, true, true},
    {fsp, "ab", {{Si, 3}, {Al, 1}, {Na, 1}}, true, true},
    {fsp, "san", {{Si, 3}, {Al, 1}, {K, 1}}, true, true},
    {ep, "cz", {{Si, 3}, {Al, 3}, {Ca, 2}}, true, true},
    {chl, "clin", {{Si, 3}, {Al, 2}, {Mg, 5}}, true, true},
    {ta, "ta", {{Si, 4}, {Mg, 3}}, true, true},
    {mu, "mu", {{Si, 3}, {Al, 3}, {K, 1}}, true, true},
    {bi, "phl", {{Si, 3}, {Al, 1}, {Mg, 3}, {K, 1}}, true, false},  // set 2: no Fe2, undefined
    {amph, "tr", {{Si, 8}, {Mg, 5}, {Ca, 2}}, true, true},
    {ctd, "mctd", {{Si, 1}, {Al, 2}, {Mg, 1}}, false, true},
    {cd, "crd", {{Si, 5}, {Al, 4}, {Mg, 2}}, false, true},
    {carb, "dol", {{Ca, 1}, {Mg, 1}}, true, true},
    {carb, "cc", {{Ca, 2}}, false, true},
    {stp, "mstp", {{Si, 8}, {Al, 1}, {Mg, 6}, {K, 0.5}}, true, true},
};

TEST(PureEndMembers, GammaIsOne) {
  for (const PureEndMember& c : kPure) {
    for (const ModelSet* set : {&set62_models(), &set2_models()}) {
      if (!(set == &set62_models() ? c.set62 : c.set2)) continue;
      SCOPED_TRACE(std::string(set->program) + " " + std::string(c.name));
      OxideVector formula{};
      for (const auto& [cation, amount] : c.formula) formula[cation] = amount;
      OxideVector wt = testing::analysis_of(formula);
      RecordingConsole console;
      const auto r = evaluate_mineral(*set, c.mineral, wt, kAt550, console);
      ASSERT_TRUE(r.has_value());
      const auto names = std::span(r->end_names).first(static_cast<std::size_t>(r->nend));
      const auto it = std::ranges::find(names, c.name);
      ASSERT_NE(it, names.end());
      EXPECT_NEAR(std::log(r->gamma[static_cast<std::size_t>(it - names.begin())]), 0, 1e-9);
    }
  }
}

// The excess energy of the asymmetric formalism, Σ_{i<j} φi φj W_ij · 2Σα p/(αi + αj) with
// φi = αi pi/Σα p, against Σ pk RT ln γk: the RT ln γk are its partial derivatives, and the
// excess energy is homogeneous of degree one in the amounts.
TEST(SharedFormalism, ProportionWeightedGammasGiveTheExcessEnergy) {
  constexpr std::size_t N = 7;
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> energy(-40000, 90000);
  std::uniform_real_distribution<double> size(0.3, 3);
  std::uniform_real_distribution<double> amount(0, 1);
  for (int trial = 0; trial < 20; ++trial) {
    InteractionMatrix<N> w{};
    std::array<double, N> alpha{};
    std::array<double, N> p{};
    for (std::size_t i = 0; i < N; ++i) {
      alpha[i] = size(random);
      p[i] = amount(random);
      for (std::size_t j = i + 1; j < N; ++j) w[i][j] = energy(random);
    }
    for (const std::size_t n : {N, std::size_t{4}}) {  // all positions, and the first four
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", n " << n);
      double scale = 0;
      for (std::size_t i = 0; i < n; ++i) scale += alpha[i] * p[i];
      double excess = 0;
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
          excess += (alpha[i] * p[i] / scale) * (alpha[j] * p[j] / scale) * w[i][j] * 2 * scale /
                    (alpha[i] + alpha[j]);
      double weighted = 0;
      for (std::size_t k = 0; k < n; ++k) weighted += p[k] * asfgamma(k, w, alpha, p, n);
      EXPECT_NEAR(weighted, excess, 1e-9 * 90000);
    }
  }
}

// Sites that the shared formula steps fill completely: their fractions sum to 1.
TEST(CompletelyFilledSites, FractionsSumToOne) {
  for (const SampleRecord& s : examples()) {
    const std::optional<Mineral> mineral = find_mineral(s.code);
    ASSERT_TRUE(mineral.has_value());
    SCOPED_TRACE(s.name);
    OxideVector wt = s.wt;
    ModelResult r;
    if (*mineral == fsp) {
      const shared::FeldsparSite x = shared::feldspar_site(wt, r);
      EXPECT_NEAR(x.an + x.ab + x.san, 1, 1e-12);
    } else if (*mineral == mu) {
      shared::muscovite_formula(wt, r);
      const OxideVector& c = r.cats;
      const double o = c[Si] + c[Ti] + c[Al] + c[Fe2] + c[Fe3] + c[Mg] - 6;
      const shared::MuscoviteSites x = shared::muscovite_sites(c, o, false);
      EXPECT_NEAR(x.k_a + x.na_a + x.ca_a + x.v, 1, 1e-12);        // A
      EXPECT_NEAR(x.al_t1 + x.si_t1, 1, 1e-12);                    // T1
      EXPECT_NEAR(x.al_m2a + x.mg_m2a + x.fe_m2a, 1, 1e-12);       // M2A, Al not capped
    } else if (*mineral == bi) {
      const shared::BiotiteFormula f = shared::biotite_formula(wt, r);
      if (r.cats[Si] + r.cats[Al] >= 4) {
        EXPECT_NEAR(f.si_t1 + f.al_t1, 1, 1e-12);  // T1
      }
    }
  }
}

}  // namespace
}  // namespace dovrel
