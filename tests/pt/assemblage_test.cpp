// The assemblage of evaluated samples: the reported end-members with what they stand for, the
// covariance of their ln a within a phase, and the options that change it.
#include "pt/assemblage.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "output/end_members.hpp"
#include "run/run.hpp"
#include "support/recording_console.hpp"

namespace dovrel::pt {
namespace {

// Evaluates one analysis with the set62 models at Conditions::at(6, 823) and copies what the
// assemblage needs into a PhaseEvaluation. The derivatives come back through the pointer given as
// evaluate_record's last argument, and the recording console is dropped on return.
PhaseEvaluation evaluated(const std::string& code, const std::string& name,
                          const OxideVector& wt) {
  testing::RecordingConsole console;
  PhaseEvaluation phase;
  ModelDerivatives derivatives;
  SampleRecord record{code, name, wt, 1, std::nullopt};
  EvaluatedSample s = evaluate_record(set62_models(), Conditions::at(6, 823), record, console,
                                      &derivatives);
  phase.sample = name;
  phase.mineral = code;
  phase.model = s.mineral;
  phase.wt = s.wt;
  phase.result = s.evaluation->result;
  phase.uncertainty = s.evaluation->uncertainty;
  phase.derivatives = derivatives;
  return phase;
}

// A garnet and a plagioclase of a metapelite.
const OxideVector kGarnet{37.816, 0, 21.184, 0, 0, 35.118, 1.001, 4.189, 1.435, 0, 0};
// Both vectors list eleven values in OxideVector's slot order. The plagioclase's CaO and Na2O set
// the anorthite fraction that FeldsparAndAmphiboleFacts checks.
const OxideVector kPlagioclase{61.839, 0, 24.661, 0.01, 0, 0.484, 0.015, 0, 5.738, 7.917, 0.032};

TEST(Assemblage, CovarianceOfLnAWithinAPhaseAndNoneBetweenPhases) {
  const std::vector<PhaseEvaluation> phases{evaluated("g", "g1", kGarnet),
                                            evaluated("fsp", "pl1", kPlagioclase)};
  // Quartz is given as a pure end-member with activity 1 and sd 0. The second call differs only by
  // true in its options, and the checks below show that this keeps each variance and zeroes every
  // covariance between end-members.
  const Assemblage a =
      assemble(phases, {{"", "q", 1, 0}}, {}, standard_states62(), thermo::dataset62());
  const Assemblage independent =
      assemble(phases, {{"", "q", 1, 0}}, {{}, true}, standard_states62(), thermo::dataset62());
  // The matrix is square with one row per reported end-member, in the same order as end_members.
  const auto n = static_cast<Eigen::Index>(a.end_members.size());
  ASSERT_EQ(a.ln_a_covariance.rows(), n);
  // The garnet's reported end-members, then the plagioclase's, then quartz.
  EXPECT_EQ(a.end_members.front().sample, "g1");
  EXPECT_EQ(a.end_members.back().name, "q");
  EXPECT_TRUE(a.end_members.back().pure);
  // This is set once any pair in one non-pure phase has a correlation magnitude above 0.01, so the
  // test fails if the covariance within a phase were left all zero.
  bool correlated = false;
  for (Eigen::Index i = 0; i < n; ++i) {
    const EndMember& ei = a.end_members[static_cast<std::size_t>(i)];
    // The variance of ln a is that of the reported sd over the activity.
    const double s = ei.pure ? 0 : ei.sd / ei.activity;
    EXPECT_DOUBLE_EQ(a.ln_a_covariance(i, i), s * s) << ei.name;
    EXPECT_DOUBLE_EQ(independent.ln_a_covariance(i, i), s * s) << ei.name;
    for (Eigen::Index j = 0; j < n; ++j) {
      if (i == j) continue;
      const EndMember& ej = a.end_members[static_cast<std::size_t>(j)];
      EXPECT_EQ(independent.ln_a_covariance(i, j), 0);
      // The covariance must be symmetric, entry for entry, whatever the option.
      EXPECT_EQ(a.ln_a_covariance(i, j), a.ln_a_covariance(j, i));
      // Entries across samples, or involving a pure end-member, must be exactly zero. Within a
      // phase the entry is scaled to a correlation r, which may exceed 1 in magnitude only by
      // rounding of 1e-12.
      if (ei.sample != ej.sample || ei.pure || ej.pure) {
        EXPECT_EQ(a.ln_a_covariance(i, j), 0) << ei.name << " " << ej.name;
      } else {
        const double r = a.ln_a_covariance(i, j) /
                         std::sqrt(a.ln_a_covariance(i, i) * a.ln_a_covariance(j, j));
        EXPECT_LE(std::abs(r), 1 + 1e-12);
        correlated = correlated || std::abs(r) > 0.01;
      }
    }
  }
  EXPECT_TRUE(correlated);
}

// Leaves out alm by name through the options. The assemblage must keep exactly as many end-members
// as end_member_rows marks reported. An omitted one is out of the fit with the note "left out:
// omitted", and every other one is in the fit and names what it stands for.
TEST(Assemblage, ReportedEndMembersOnlyWithWhatTheyStandFor) {
  const PhaseEvaluation garnet = evaluated("g", "g1", kGarnet);
  const Assemblage a =
      assemble({garnet}, {}, {{"alm"}, false}, standard_states62(), thermo::dataset62());
  const EndMemberRows rows = end_member_rows(garnet.result, garnet.uncertainty);
  std::size_t reported = 0;
  for (const EndMemberRow& row : rows) reported += row.reported ? 1 : 0;
  ASSERT_EQ(a.end_members.size(), reported);
  for (const EndMember& e : a.end_members) {
    if (e.name == "alm") {
      EXPECT_FALSE(e.in_fit);
      EXPECT_EQ(e.note, "left out: omitted");
    } else {
      EXPECT_TRUE(e.in_fit) << e.name;
      EXPECT_FALSE(e.stands_for.empty()) << e.name;
    }
  }
}

TEST(Assemblage, FeldsparAndAmphiboleFacts) {
  const PhaseEvaluation plagioclase = evaluated("fsp", "pl1", kPlagioclase);
  // x_an is Ca over the Ca+Na+K site of the formula, here about 0.285. ibar1_plagioclase must
  // agree with whether evaluation warned that Ibar1 plagioclase was assumed.
  const PhaseFacts facts = phase_facts(fsp, plagioclase.result);
  const double site = plagioclase.result.cats[Ca] + plagioclase.result.cats[Na] +
                      plagioclase.result.cats[K];
  EXPECT_DOUBLE_EQ(facts.x_an, plagioclase.result.cats[Ca] / site);
  EXPECT_NEAR(facts.x_an, 0.285, 0.01);  // An28 by its CaO and Na2O
  EXPECT_LT(facts.x_san, 0.01);
  EXPECT_EQ(facts.ibar1_plagioclase, plagioclase.result.warning == "Ibar1 plag assumed");
}

}  // namespace
}  // namespace dovrel::pt
