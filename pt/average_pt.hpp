// Average P–T with the activities following P and T: the fit, the models evaluated again at
// its result, and again, until the result is where its activities were computed; then the
// reactions at the result and how much the result leans on each end-member.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pt/assemblage.hpp"
#include "pt/fit.hpp"
#include "thermo/dataset.hpp"

namespace dovrel::pt {

inline constexpr double kCelsiusToKelvin = 273.15;  // the P–T calculation's own conversion
inline constexpr int kMaxRounds = 15;
inline constexpr double kSettledRoundP = 0.01;  // kbar
inline constexpr double kSettledRoundT = 0.1;   // K

struct PtSettings {
  Mode mode = Mode::pt;
  double p_kbar = 6;  // the start, or the given P
  double t_c = 550;   // the start, or the given T
};

// The assemblage with its activities at a P–T (°C, as the models take it).
using AssemblageAt = std::function<Assemblage(double p_kbar, double t_c)>;

struct ReactionLine {
  std::string text;                       // "gr + 2 ky + q = 3 an"
  double residual = 0;                    // kJ, at the result
  double sd = 0;                          // kJ
  std::optional<double> p_at_result_t;    // kbar where it holds at the result's T
  std::optional<double> t_at_result_p;    // °C where it holds at the result's P
};

// How the result leans on one end-member.
struct EndMemberDiagnostics {
  std::optional<double> e_star;
  std::optional<double> hat;
  std::optional<double> p_x10, t_c_x10, sigfit_x10;  // with its sd of ln a × 10
};

struct PtRound {
  double p_kbar = 0;
  double t_c = 0;
};

struct PtResult {
  Assemblage assemblage;   // with the activities of the last fit
  ReactionSystem system;
  FitResult fit;
  double t_c = 0;          // the result's temperature in °C
  int rounds = 0;
  bool converged = false;  // the activities settled (always, when they do not follow P–T)
  std::vector<PtRound> history;
  std::vector<ReactionLine> reactions;
  std::vector<EndMemberDiagnostics> diagnostics;  // per end-member of the assemblage
  std::optional<FitResult> p_at_result_t;         // average P at the result's T
  std::optional<FitResult> t_at_result_p;         // average T at the result's P
  std::vector<std::string> notes;                 // for people: each hard case in words

  bool has_result() const {
    return fit.status == FitStatus::solved || fit.status == FitStatus::not_converged;
  }
};

// `follows`: the activities depend on P–T (models); false for given activities, which are
// fitted once.
PtResult average_pt(const AssemblageAt& assemblage_at, bool follows, const PtSettings& settings,
                    const thermo::Dataset& dataset);

// What a fit's status says, for people.
std::string status_note(const FitResult& fit);

// Where one reaction of the system holds with the activities held: its P (kbar) at t_k, or its
// T (K) at p_kbar, by Newton from the guess; nothing when it does not within the fit's limits.
// The reactions' crossings at the result are these; the window traces the lines with them.
std::optional<double> reaction_pressure(const Assemblage& assemblage,
                                        const ReactionSystem& system, std::size_t reaction,
                                        const thermo::Dataset& dataset, double t_k,
                                        double p_guess);
std::optional<double> reaction_temperature(const Assemblage& assemblage,
                                           const ReactionSystem& system, std::size_t reaction,
                                           const thermo::Dataset& dataset, double p_kbar,
                                           double t_guess);

}  // namespace dovrel::pt
