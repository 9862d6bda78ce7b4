// Average P–T of an assemblage with its activities held: the independent reactions, their
// residuals and covariance, the least-squares fit by Gauss–Newton, sigfit and the
// diagnostics of each end-member.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "pt/assemblage.hpp"
#include "pt/reactions.hpp"
#include "thermo/dataset.hpp"

namespace dovrel::pt {

enum class Mode {
  pt,      // average P and T
  p_at_t,  // average P at a given T
  t_at_p,  // average T at a given P
};

// The most end-members one fit takes: an assemblage is the phases that grew together, and the
// fit's time grows with the cube of its size.
inline constexpr std::size_t kMaxFitEndMembers = 100;

// The limits the fit keeps to; a result on one of them is no solution.
inline constexpr double kMinPressure = 0.05;  // kbar
inline constexpr double kMaxPressure = 60;
inline constexpr double kMinTemperature = 373.15;  // K
inline constexpr double kMaxTemperature = 2000;

enum class FitStatus {
  solved,
  no_reaction,         // the end-members make no reaction
  too_few_reactions,   // fewer reactions than unknowns
  outside_limits,      // the least-squares point lies beyond the limits
  not_converged,       // Gauss–Newton did not settle
  singular,            // the reactions' covariance cannot be inverted
  undetermined,        // the reactions do not fix the unknowns (the normal matrix is singular)
  too_many,            // more end-members than one fit takes
  no_properties,       // an end-member's equation of state has no volume where the fit went
};

// The end-members of the assemblage that take part, with the reactions among them.
struct ReactionSystem {
  std::vector<std::size_t> members;     // positions in the assemblage's end-members
  std::vector<Reaction> reactions;      // coefficients over members
  Eigen::MatrixXd n;                    // the reactions as a k × m matrix
  Eigen::VectorXd ln_a;                 // of the members
  Eigen::MatrixXd enthalpy_covariance;  // Σ_H = M·Σ·Mᵀ over the members, kJ²
  Eigen::MatrixXd ln_a_covariance;      // over the members
};

// The members are the end-members in the fit that enter at least one reaction; `reactions`
// are the independent ones among all end-members in the fit (any basis gives the same fit).
ReactionSystem reaction_system(const Assemblage& assemblage, const thermo::Dataset& dataset);

// Per member, at a P–T: G, V and S of what it stands for.
struct MemberProperties {
  Eigen::VectorXd g, v, s;
};
MemberProperties member_properties(const Assemblage& assemblage, const ReactionSystem& system,
                                   const thermo::Dataset& dataset, double p_kbar, double t_k);

// The residuals r = N·w (kJ) of every reaction at a P–T, w = G + RT ln a.
Eigen::VectorXd reaction_residuals(const Assemblage& assemblage, const ReactionSystem& system,
                                   const thermo::Dataset& dataset, double p_kbar, double t_k);

struct FitResult {
  FitStatus status = FitStatus::no_reaction;
  Mode mode = Mode::pt;
  double p_kbar = 0;
  double t_k = 0;
  std::optional<double> sd_p, sd_t, cor;  // sd of the unknowns only; cor for P–T only
  double chi2 = 0;
  int reactions = 0;  // independent reactions
  int dof = 0;
  std::optional<double> sigfit, sigfit_95;  // none when dof ≤ 0
  int iterations = 0;
  Eigen::Matrix2d covariance = Eigen::Matrix2d::Zero();  // cov(P, T); 0 for a fixed one
  Eigen::VectorXd residuals;     // at the result, kJ
  Eigen::VectorXd residual_sd;   // √C_jj
  // Per member: e* and hat.
  Eigen::VectorXd e_star, hat;

  bool passes() const { return sigfit && sigfit_95 && *sigfit <= *sigfit_95; }
};

// Fits from (p_kbar, t_k); in the one-unknown modes the other stays as given. The diagnostics
// are left empty unless asked for.
FitResult fit(const Assemblage& assemblage, const ReactionSystem& system,
              const thermo::Dataset& dataset, Mode mode, double p_kbar, double t_k,
              bool diagnostics = true);

// The 95 % quantile of χ² with dof degrees of freedom over dof: sigfit's limit.
double sigfit_limit(int dof);

}  // namespace dovrel::pt
