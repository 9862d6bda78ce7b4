/*
 * Builds the fit's list of end-members and the covariance of their ln a. assemble takes the
 * evaluated phases in order through add_phase, then appends each given activity through add_given.
 * The position of an end-member in end_members is therefore also its row and column in
 * ln_a_covariance. Each standard state comes from StandardStates, looked up with the facts
 * phase_facts draws from the model's result, and each composition is summed from the dataset.
 */
#include "pt/assemblage.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "output/end_members.hpp"
#include "output/fields.hpp"

namespace dovrel::pt {

namespace {

// The feldspar model's note for the ordered plagioclase case.
constexpr std::string_view kIbar1Note = "Ibar1 plag assumed";

// Weights each end-member's composition by its coefficient and sums element by element: 2·A − 1·B
// gives 2·A[e] − B[e] for each e. An empty combination gives all zeros.
thermo::Composition composition_of(const thermo::Combination& combination,
                                   const thermo::Dataset& dataset) {
  thermo::Composition total{};
  for (const auto& [coefficient, index] : combination) {
    const thermo::Composition& c = dataset.end_members()[index].composition;
    for (std::size_t e = 0; e < total.size(); ++e) total[e] += coefficient * c[e];
  }
  return total;
}

bool omitted(const AssemblyOptions& options, std::string_view name) {
  return std::find(options.omit.begin(), options.omit.end(), name) != options.omit.end();
}

// positions is refilled with each appended end-member's index among the model's rows, which is
// what ln_activity_covariance takes. The caller's vector is reused from phase to phase.
void add_phase(const PhaseEvaluation& phase, const AssemblyOptions& options,
               const StandardStates& states, const thermo::Dataset& dataset,
               Assemblage& assemblage, std::vector<Eigen::Index>& positions) {
  const PhaseFacts facts = phase_facts(*phase.model, phase.result);
  const EndMemberRows rows = end_member_rows(phase.result, phase.uncertainty);
  const std::size_t first = assemblage.end_members.size();
  positions.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const EndMemberRow& row = rows[i];
    // Unreported rows take no place in the assemblage, so from here a row's index and the
    // end-member's position can differ; positions keeps the row index.
    if (!row.reported) continue;
    EndMember e;
    e.sample = phase.sample;
    e.mineral = phase.mineral;
    e.name = std::string(row.name);
    e.activity = *row.activity;
    e.sd = *row.sd;
    e.state = states.of(facts, e.name);
    // A missing standard state takes precedence over the omit list, so the note gives the
    // dataset's reason.
    if (e.state.left_out) {
      e.note = "left out: " + e.state.reason;
    } else if (omitted(options, e.name)) {
      e.note = "left out: omitted";
    } else {
      e.in_fit = true;
      e.stands_for = e.state.stands_for;
      e.composition = composition_of(e.state.combination, dataset);
    }
    positions.push_back(static_cast<Eigen::Index>(i));
    assemblage.end_members.push_back(std::move(e));
  }
  const std::size_t count = assemblage.end_members.size() - first;
  if (count == 0)
    assemblage.notes.push_back(
        fmt::format("{} ({}): its model reports no activity with numbers", phase.sample,
                    phase.mineral));
  // ln a: the variance from the reported sd, the correlation from the model's derivatives.
  auto& cov = assemblage.ln_a_covariance;
  // conservativeResize keeps the earlier phases' entries but leaves new rows and columns unset,
  // which is why each new one is zeroed before anything is written.
  cov.conservativeResize(static_cast<Eigen::Index>(assemblage.end_members.size()),
                         static_cast<Eigen::Index>(assemblage.end_members.size()));
  for (std::size_t a = 0; a < count; ++a) {
    const EndMember& ea = assemblage.end_members[first + a];
    const auto ia = static_cast<Eigen::Index>(first + a);
    cov.row(ia).setZero();
    cov.col(ia).setZero();
    if (!ea.in_fit) continue;
    // The relative sd is the sd of ln a to first order: a = 0.5 with sd 0.05 gives 0.1, so the
    // variance is 0.01.
    const double sa = ea.sd / ea.activity;
    cov(ia, ia) = sa * sa;
    // With independent set only the diagonal is kept. Otherwise the model's derivatives give
    // correlations, and only between end-members of the same phase.
    if (options.independent) continue;
    const auto pa = static_cast<std::size_t>(positions[a]);
    const double va =
        ln_activity_covariance(phase.derivatives, phase.wt, phase.result, pa, pa);
    for (std::size_t b = 0; b < a; ++b) {
      const EndMember& eb = assemblage.end_members[first + b];
      if (!eb.in_fit) continue;
      const auto pb = static_cast<std::size_t>(positions[b]);
      const double vb =
          ln_activity_covariance(phase.derivatives, phase.wt, phase.result, pb, pb);
      if (!(va > 0 && vb > 0)) continue;
      const double correlation =
          ln_activity_covariance(phase.derivatives, phase.wt, phase.result, pa, pb) /
          std::sqrt(va * vb);
      const auto ib = static_cast<Eigen::Index>(first + b);
      // The correlation is scaled by both relative sds and stored symmetrically: 0.5 with 0.1 and
      // 0.2 gives 0.01.
      cov(ia, ib) = cov(ib, ia) = correlation * sa * (eb.sd / eb.activity);
    }
  }
}

void add_given(const GivenActivity& given, const StandardStates& states,
               const thermo::Dataset& dataset, Assemblage& assemblage) {
  EndMember e;
  e.sample = given.phase;
  e.name = given.name;
  e.activity = given.activity;
  e.sd = given.sd;
  e.pure = given.phase.empty();
  if (auto state = states.pure(given.name)) {
    e.state = std::move(*state);
    e.in_fit = true;
    e.stands_for = e.state.stands_for;
    e.composition = composition_of(e.state.combination, dataset);
  } else {
    e.note = "left out: no end-member of this name in the dataset";
  }
  assemblage.end_members.push_back(std::move(e));
  const auto n = static_cast<Eigen::Index>(assemblage.end_members.size());
  assemblage.ln_a_covariance.conservativeResize(n, n);
  assemblage.ln_a_covariance.row(n - 1).setZero();
  assemblage.ln_a_covariance.col(n - 1).setZero();
  // With an sd of 0 the whole row and column stay 0, which later code reads as no uncertainty.
  if (assemblage.end_members.back().in_fit && given.sd > 0) {
    const double s = given.sd / given.activity;
    assemblage.ln_a_covariance(n - 1, n - 1) = s * s;
  }
}

}  // namespace

PhaseFacts phase_facts(Mineral mineral, const ModelResult& result) {
  PhaseFacts facts;
  facts.mineral = mineral;
  if (mineral == fsp) {
    // Proportions are taken over the Ca+Na+K site: Ca 0.6, Na 0.3 and K 0.1 give x_an 0.6 and
    // x_san 0.1. An empty site leaves both at their defaults.
    const double site = result.cats[Ca] + result.cats[Na] + result.cats[K];
    if (site > 0) {
      facts.x_an = result.cats[Ca] / site;
      facts.x_san = result.cats[K] / site;
    }
    facts.ibar1_plagioclase = result.warning == kIbar1Note;
  }
  if (mineral == amph) {
    // Only the calcic group reports tschermakite.
    for (int i = 0; i < result.nend; ++i)
      if (without_blanks(result.end_names[static_cast<std::size_t>(i)]) == "ts")
        facts.calcic_amphibole = true;
  }
  return facts;
}

Assemblage assemble(const std::vector<PhaseEvaluation>& phases,
                    const std::vector<GivenActivity>& given, const AssemblyOptions& options,
                    const StandardStates& states, const thermo::Dataset& dataset) {
  Assemblage assemblage;
  std::vector<Eigen::Index> positions;
  for (const PhaseEvaluation& phase : phases) {
    // A skipped phase adds a note, but no end-member and no covariance row.
    if (!phase.skip_reason.empty()) {
      assemblage.notes.push_back(fmt::format("{} ({}) is left out: {}", phase.sample,
                                             phase.mineral, phase.skip_reason));
      continue;
    }
    add_phase(phase, options, states, dataset, assemblage, positions);
  }
  for (const GivenActivity& g : given) add_given(g, states, dataset, assemblage);
  return assemblage;
}

}  // namespace dovrel::pt
