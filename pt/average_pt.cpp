/*
 * Finds the P–T at which an assemblage's reactions hold best, with activities that may follow P–T.
 * average_pt repeats a cycle: it takes the activities at the current estimate from assemblage_at,
 * builds the reaction system, fits, and moves to the result. This stops when the estimate stops
 * moving or the rounds run out. The last round is then annotated: end-members that enter no
 * reaction, each reaction's residual, and its crossings found by crossing's Newton search on
 * reaction_value. It also records the refits with one sd made tenfold, and the single-variable
 * fits at the result.
 */
#include "pt/average_pt.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "thermo/properties.hpp"

namespace dovrel::pt {

namespace {

constexpr double kTenfold = 10;  // the sd of ln a a diagnostic fit multiplies

// The residual of one reaction and its derivatives in P and T (activities held).
struct ReactionValue {
  double r = 0, dp = 0, dt = 0;
};

// Sums ν(G + dh − T·ds + P·dv + R·T·ln a) over the members with a nonzero coefficient, where dh,
// ds and dv are the standard state's corrections. The P and T derivatives hold ln a fixed. A
// std::domain_error from the properties is passed on to the caller.
ReactionValue reaction_value(const Assemblage& assemblage, const ReactionSystem& system,
                             std::size_t reaction, const thermo::Dataset& dataset, double p,
                             double t) {
  ReactionValue value;
  for (std::size_t i = 0; i < system.members.size(); ++i) {
    const auto nu = static_cast<double>(system.reactions[reaction][i]);
    if (nu == 0) continue;
    const StandardState& state = assemblage.end_members[system.members[i]].state;
    const thermo::Properties props = thermo::properties(dataset, state.combination, p, t);
    const double ln_a = system.ln_a(static_cast<Eigen::Index>(i));
    value.r += nu * (props.g + state.dh - t * state.ds + p * state.dv + thermo::kR * t * ln_a);
    value.dp += nu * (props.v + state.dv);
    value.dt += nu * (-(props.s + state.ds) + thermo::kR * ln_a);
  }
  return value;
}

// Where the reaction holds along P (at t) or along T (at p), by Newton from the result; nothing
// when it does not within the fit's limits.
std::optional<double> crossing(const Assemblage& assemblage, const ReactionSystem& system,
                               std::size_t reaction, const thermo::Dataset& dataset,
                               bool along_p, double p, double t) {
  // The search stays inside the fit's own limits, so a crossing beyond them is reported as none.
  const double low = along_p ? kMinPressure : kMinTemperature;
  const double high = along_p ? kMaxPressure : kMaxTemperature;
  double x = along_p ? p : t;
  for (int i = 0; i < 60; ++i) {
    ReactionValue v;
    try {
      v = reaction_value(assemblage, system, reaction, dataset, along_p ? x : p, along_p ? t : x);
    } catch (const std::domain_error&) {
      return std::nullopt;  // beyond an end-member's equation of state
    }
    const double slope = along_p ? v.dp : v.dt;
    if (slope == 0 || !std::isfinite(v.r)) return std::nullopt;
    const double step = -v.r / slope;
    // Each step is capped at a quarter of the range, so a nearly flat slope cannot throw x across
    // it.
    const double next = x + std::clamp(step, -(high - low) / 4, (high - low) / 4);
    // A step out of range puts x on the boundary once. If x is already there and the step still
    // points out, there is no root in range.
    if (next < low || next > high) {
      if (x == low || x == high) return std::nullopt;
      x = std::clamp(next, low, high);
      continue;
    }
    x = next;
    // Convergence is judged on the step size, not on the residual: 1e-8 kbar along P and 1e-6 K
    // along T. After 60 steps the search gives nothing.
    if (std::abs(step) < (along_p ? 1e-8 : 1e-6)) return x;
  }
  return std::nullopt;
}

// Names as the reactions show them: a name twice in the assemblage takes its phase along.
std::vector<std::string> member_labels(const Assemblage& assemblage,
                                       const ReactionSystem& system) {
  // Names are counted over the system's members only. Two 'alm' from samples g1 and g2 become
  // 'alm(g1)' and 'alm(g2)'; a pure phase has no sample and keeps its bare name.
  std::map<std::string, int> uses;
  for (const std::size_t i : system.members) ++uses[assemblage.end_members[i].name];
  std::vector<std::string> labels;
  for (const std::size_t i : system.members) {
    const EndMember& e = assemblage.end_members[i];
    labels.push_back(uses[e.name] > 1 && !e.sample.empty() ? e.name + "(" + e.sample + ")"
                                                           : e.name);
  }
  return labels;
}

std::string reaction_text(const Reaction& reaction, const std::vector<std::string>& labels) {
  std::string left;
  std::string right;
  for (std::size_t i = 0; i < reaction.size(); ++i) {
    // Negative coefficients go on the left and positive on the right, and 1 is not written: −1,
    // −2, −1 and 3 over gr, ky, q and an give 'gr + 2 ky + q = 3 an'.
    if (reaction[i] == 0) continue;
    std::string& side = reaction[i] < 0 ? left : right;
    const long long n = std::abs(reaction[i]);
    if (!side.empty()) side += " + ";
    side += (n == 1 ? "" : std::to_string(n) + " ") + labels[i];
  }
  return left + " = " + right;
}

void add_diagnostics(PtResult& result, const thermo::Dataset& dataset) {
  const Assemblage& assemblage = result.assemblage;
  // Sized over the whole assemblage and indexed through system.members, so end-members outside the
  // system keep empty entries.
  result.diagnostics.assign(assemblage.end_members.size(), {});
  for (std::size_t i = 0; i < result.system.members.size(); ++i) {
    const auto ii = static_cast<Eigen::Index>(i);
    EndMemberDiagnostics& d = result.diagnostics[result.system.members[i]];
    if (result.fit.e_star.size() > ii) d.e_star = result.fit.e_star(ii);
    if (result.fit.hat.size() > ii) d.hat = result.fit.hat(ii);
    if (!(result.system.ln_a_covariance(ii, ii) > 0)) continue;  // a pure phase: no sd
    ReactionSystem tenfold = result.system;
    // Scaling both the row and the column raises the variance a hundredfold (the sd tenfold) and
    // the covariances tenfold, so the correlations do not change.
    tenfold.ln_a_covariance.row(ii) *= kTenfold;
    tenfold.ln_a_covariance.col(ii) *= kTenfold;
    // The refit starts from the result with the same mode. Only a solved refit is recorded.
    const FitResult f = fit(assemblage, tenfold, dataset, result.fit.mode, result.fit.p_kbar,
                            result.fit.t_k, false);
    if (f.status != FitStatus::solved) continue;
    d.p_x10 = f.p_kbar;
    d.t_c_x10 = f.t_k - kCelsiusToKelvin;
    d.sigfit_x10 = f.sigfit;
  }
}

void add_reactions(PtResult& result, const thermo::Dataset& dataset) {
  const std::vector<std::string> labels = member_labels(result.assemblage, result.system);
  for (std::size_t j = 0; j < result.system.reactions.size(); ++j) {
    ReactionLine line;
    line.text = reaction_text(result.system.reactions[j], labels);
    // Without a result only the text is filled in.
    if (result.has_result()) {
      const auto jj = static_cast<Eigen::Index>(j);
      line.residual = result.fit.residuals(jj);
      line.sd = result.fit.residual_sd(jj);
      const double p = result.fit.p_kbar;
      const double t = result.fit.t_k;
      line.p_at_result_t = crossing(result.assemblage, result.system, j, dataset, true, p, t);
      if (auto tk = crossing(result.assemblage, result.system, j, dataset, false, p, t))
        line.t_at_result_p = *tk - kCelsiusToKelvin;
    }
    result.reactions.push_back(std::move(line));
  }
}

}  // namespace

std::optional<double> reaction_pressure(const Assemblage& assemblage,
                                        const ReactionSystem& system, std::size_t reaction,
                                        const thermo::Dataset& dataset, double t_k,
                                        double p_guess) {
  return crossing(assemblage, system, reaction, dataset, true, p_guess, t_k);
}

std::optional<double> reaction_temperature(const Assemblage& assemblage,
                                           const ReactionSystem& system, std::size_t reaction,
                                           const thermo::Dataset& dataset, double p_kbar,
                                           double t_guess) {
  return crossing(assemblage, system, reaction, dataset, false, p_kbar, t_guess);
}

// An empty string means there is nothing to add. A solved fit is only remarked on when it has no
// degrees of freedom to spare.
std::string status_note(const FitResult& fit) {
  switch (fit.status) {
    case FitStatus::solved:
      if (fit.dof <= 0)
        return "no reaction to spare (degrees of freedom 0): the result is not "
               "over-determined and has no sigfit";
      return {};
    case FitStatus::no_reaction:
      return "the end-members make no reaction: the assemblage carries no P-T information";
    case FitStatus::too_few_reactions:
      return fmt::format("fewer reactions ({}) than unknowns ({}): no result", fit.reactions,
                         fit.mode == Mode::pt ? 2 : 1);
    case FitStatus::outside_limits:
      return fmt::format("no solution was found inside {}-{} kbar and {:.0f}-{:.0f} degC",
                         kMinPressure, kMaxPressure, kMinTemperature - kCelsiusToKelvin,
                         kMaxTemperature - kCelsiusToKelvin);
    case FitStatus::not_converged:
      return "the least-squares fit did not settle";
    case FitStatus::singular:
      return "the reactions' covariance cannot be inverted: no result";
    case FitStatus::undetermined:
      return fmt::format(
          "the reactions do not fix {}: no result{}",
          fit.mode == Mode::pt ? "P and T together" : fit.mode == Mode::p_at_t ? "P" : "T",
          fit.mode == Mode::pt ? " (average P at a given T, or T at a given P, may give one)"
                               : "");
    case FitStatus::too_many:
      return fmt::format(
          "more end-members take part than one fit takes ({}): an assemblage is the phases "
          "that grew together; group the samples with an assemblage column",
          kMaxFitEndMembers);
    case FitStatus::no_properties:
      return "the fit went where an end-member's equation of state gives no volume: no result";
  }
  return {};
}

PtResult average_pt(const AssemblageAt& assemblage_at, bool follows, const PtSettings& settings,
                    const thermo::Dataset& dataset) {
  PtResult result;
  double p = settings.p_kbar;
  double t_c = settings.t_c;
  // The assemblage and its reactions are rebuilt in each round, so the reactions may differ from
  // round to round. A round has settled when the fit moved less than 0.01 kbar and 0.1 degrees
  // from where the activities were computed.
  for (result.rounds = 1; result.rounds <= kMaxRounds; ++result.rounds) {
    result.assemblage = assemblage_at(p, t_c);
    result.system = reaction_system(result.assemblage, dataset);
    result.fit = fit(result.assemblage, result.system, dataset, settings.mode, p,
                     t_c + kCelsiusToKelvin);
    // A failed round ends the loop with converged false and no entry in history.
    if (!result.has_result()) break;
    const double fitted_t_c = result.fit.t_k - kCelsiusToKelvin;
    result.history.push_back({result.fit.p_kbar, fitted_t_c});
    const bool settled = std::abs(result.fit.p_kbar - p) < kSettledRoundP &&
                         std::abs(fitted_t_c - t_c) < kSettledRoundT;
    p = result.fit.p_kbar;
    t_c = fitted_t_c;
    // Activities that do not follow P–T need a single round, which counts as converged.
    if (!follows || settled) {
      result.converged = true;
      break;
    }
  }
  // When every round runs, the loop exits with rounds one past kMaxRounds; this brings it back to
  // kMaxRounds.
  result.rounds = std::min(result.rounds, kMaxRounds);
  result.t_c = result.fit.t_k - kCelsiusToKelvin;

  result.notes = result.assemblage.notes;
  if (const std::string note = status_note(result.fit); !note.empty())
    result.notes.push_back(note);
  if (result.has_result() && !result.converged)
    result.notes.push_back(fmt::format(
        "the activities did not settle in {} rounds: the result is that of the last round",
        kMaxRounds));
  // A fitted end-member whose index is absent from system.members enters no reaction, so it is
  // taken out of the fit with a note.
  for (std::size_t i = 0; i < result.assemblage.end_members.size(); ++i) {
    EndMember& e = result.assemblage.end_members[i];
    if (e.in_fit && std::find(result.system.members.begin(), result.system.members.end(), i) ==
                        result.system.members.end()) {
      e.in_fit = false;
      e.note = "enters no reaction";
    }
  }
  add_reactions(result, dataset);
  // Even without a result, diagnostics gets one empty entry per end-member so that it lines up
  // with the assemblage.
  if (!result.has_result()) {
    result.diagnostics.assign(result.assemblage.end_members.size(), {});
    return result;
  }
  add_diagnostics(result, dataset);
  const double t_k = result.fit.t_k;
  // Both single-variable fits start from the final P and T, using the last round's activities.
  result.p_at_result_t =
      fit(result.assemblage, result.system, dataset, Mode::p_at_t, result.fit.p_kbar, t_k, false);
  result.t_at_result_p =
      fit(result.assemblage, result.system, dataset, Mode::t_at_p, result.fit.p_kbar, t_k, false);
  return result;
}

}  // namespace dovrel::pt
