/*
 * Finds the P–T at which an assemblage's independent reactions hold best in the weighted
 * least-squares sense, with its uncertainties. reaction_system fixes once which end-members react,
 * the reaction matrix N, and the covariances of the members' enthalpies and ln a. fit then repeats
 * linearise until a step is tiny: linearise evaluates the residuals r = N·w, their covariance C
 * and Jacobian J at the current P–T and proposes a Gauss–Newton step. A final linearisation at the
 * settled point supplies the covariance F⁻¹, χ², sigfit and, if asked, e* and hat per member.
 * Pressures are in kbar, temperatures in K and energies in kJ.
 */
#include "pt/fit.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <boost/math/distributions/chi_squared.hpp>

#include "thermo/properties.hpp"

namespace dovrel::pt {

namespace {

// Each Gauss–Newton step is cut to these sizes before the point is clamped to the limits, so a
// proposed step of 12 kbar from 10 kbar only reaches 15 kbar.
constexpr double kMaxStepP = 5;      // kbar per Gauss–Newton step
constexpr double kMaxStepT = 150;    // K
// The fit counts as settled when one step moves P and T by less than these; a fixed unknown never
// moves, so only the solved one decides.
constexpr double kSettledP = 1e-7;   // kbar
constexpr double kSettledT = 1e-5;   // K
constexpr int kMaxIterations = 500;

// In p_at_t only P is unknown, in t_at_p only T, and in pt both; these decide which columns J and
// the step have, with P's always first.
bool solves_p(Mode mode) { return mode != Mode::t_at_p; }
bool solves_t(Mode mode) { return mode != Mode::p_at_t; }

// Everything the fit needs at one P–T.
struct Linearisation {
  Eigen::VectorXd r;           // residuals
  Eigen::MatrixXd sigma_w;     // covariance of w
  Eigen::MatrixXd c;           // of the residuals
  Eigen::LDLT<Eigen::MatrixXd> c_factor;
  Eigen::MatrixXd j;           // ∂r/∂(unknowns)
  Eigen::MatrixXd f;           // Jᵀ C⁻¹ J
  Eigen::VectorXd step;        // the Gauss–Newton step
  FitStatus status = FitStatus::singular;  // solved where the step could be made
};

// Evaluates everything at (p, t) and proposes the step −F⁻¹JᵀC⁻¹r, which minimises rᵀC⁻¹r for J
// held fixed; C is treated as constant over the step although it depends on T through RT. The
// status records how far it got: singular when C's LDLT is not positive definite, undetermined
// when F cannot be inverted, and solved when the step is finite. On an early return f and step
// stay empty, so callers read them only when solved.
Linearisation linearise(const Assemblage& assemblage, const ReactionSystem& system,
                        const thermo::Dataset& dataset, Mode mode, double p, double t) {
  Linearisation lin;
  const MemberProperties props = member_properties(assemblage, system, dataset, p, t);
  // w = G + RT ln a per member; its covariance adds the enthalpy covariance to (RT)² times that of
  // ln a, since RT ln a scales ln a by RT.
  const double rt = thermo::kR * t;
  const Eigen::VectorXd w = props.g + rt * system.ln_a;
  lin.r = system.n * w;
  lin.sigma_w = system.enthalpy_covariance + rt * rt * system.ln_a_covariance;
  lin.c = system.n * lin.sigma_w * system.n.transpose();
  lin.c_factor.compute(lin.c);
  const Eigen::Index unknowns = (solves_p(mode) ? 1 : 0) + (solves_t(mode) ? 1 : 0);
  lin.j.resize(system.n.rows(), unknowns);
  Eigen::Index column = 0;
  // ∂w/∂P = V and ∂w/∂T = −S + R ln a, each mapped through N onto the reactions.
  if (solves_p(mode)) lin.j.col(column++) = system.n * props.v;
  if (solves_t(mode))
    lin.j.col(column++) = system.n * (-props.s + thermo::kR * system.ln_a);
  // A zero or negative pivot in D means C is not positive definite, so weighting by C⁻¹ has no
  // meaning and the status stays singular.
  if (lin.c_factor.info() != Eigen::Success || !lin.c_factor.isPositive() ||
      (lin.c_factor.vectorD().array() <= 0).any())
    return lin;
  const Eigen::MatrixXd c_inv_j = lin.c_factor.solve(lin.j);
  lin.f = lin.j.transpose() * c_inv_j;
  const Eigen::FullPivLU<Eigen::MatrixXd> f_lu(lin.f);
  lin.status = FitStatus::undetermined;
  if (!f_lu.isInvertible()) return lin;
  lin.step = -f_lu.solve(c_inv_j.transpose() * lin.r);
  if (lin.step.allFinite()) lin.status = FitStatus::solved;
  return lin;
}

// The symmetric square root of a covariance matrix; rounding's negative eigenvalues count as 0.
Eigen::MatrixXd symmetric_sqrt(const Eigen::MatrixXd& m) {
  // Eigenvalues below zero are clamped before the root so the result stays real; V·√Λ·Vᵀ squares
  // back to m when m is positive semidefinite.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(m);
  const Eigen::VectorXd roots = eigen.eigenvalues().cwiseMax(0).cwiseSqrt();
  return eigen.eigenvectors() * roots.asDiagonal() * eigen.eigenvectors().transpose();
}

}  // namespace

// Keeps the end-members marked in_fit and finds the independent reactions among them. It then
// drops any member whose coefficient is zero in every reaction, as it cannot affect the fit. The
// reactions are rewritten over the kept members only, so the columns of n, the entries of ln_a and
// both covariances all follow system.members.
ReactionSystem reaction_system(const Assemblage& assemblage, const thermo::Dataset& dataset) {
  ReactionSystem system;
  std::vector<std::size_t> in_fit;
  std::vector<thermo::Composition> compositions;
  for (std::size_t i = 0; i < assemblage.end_members.size(); ++i)
    if (assemblage.end_members[i].in_fit) {
      in_fit.push_back(i);
      compositions.push_back(assemblage.end_members[i].composition);
    }
  const std::vector<Reaction> all = independent_reactions(compositions);
  std::vector<std::size_t> kept;  // positions in in_fit of the end-members that react
  for (std::size_t j = 0; j < in_fit.size(); ++j)
    if (std::any_of(all.begin(), all.end(), [&](const Reaction& r) { return r[j] != 0; }))
      kept.push_back(j);
  const auto k = static_cast<Eigen::Index>(all.size());
  const auto m = static_cast<Eigen::Index>(kept.size());
  system.n.resize(k, m);
  system.ln_a.resize(m);
  for (const std::size_t j : kept) system.members.push_back(in_fit[j]);
  for (const Reaction& r : all) {
    Reaction reduced;
    for (const std::size_t j : kept) reduced.push_back(r[j]);
    system.reactions.push_back(std::move(reduced));
  }
  for (Eigen::Index row = 0; row < k; ++row)
    for (Eigen::Index col = 0; col < m; ++col)
      system.n(row, col) = static_cast<double>(
          system.reactions[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);

  system.enthalpy_covariance.resize(m, m);
  system.ln_a_covariance.resize(m, m);
  // Each member stands for a combination Σ c_d·d of dataset end-members, so its enthalpy
  // covariance with another member is the double sum of c_a·c_b·Σ(d_a, d_b). The ln a covariance
  // is read from the assemblage's matrix at the members' assemblage positions.
  for (Eigen::Index a = 0; a < m; ++a) {
    const EndMember& ea = assemblage.end_members[system.members[static_cast<std::size_t>(a)]];
    system.ln_a(a) = std::log(ea.activity);
    for (Eigen::Index b = 0; b < m; ++b) {
      const auto ib = system.members[static_cast<std::size_t>(b)];
      const EndMember& eb = assemblage.end_members[ib];
      double cov = 0;
      for (const auto& [ca, da] : ea.state.combination)
        for (const auto& [cb, db] : eb.state.combination)
          cov += ca * cb * dataset.enthalpy_covariance(da, db);
      system.enthalpy_covariance(a, b) = cov;
      system.ln_a_covariance(a, b) = assemblage.ln_a_covariance(
          static_cast<Eigen::Index>(system.members[static_cast<std::size_t>(a)]),
          static_cast<Eigen::Index>(ib));
    }
  }
  return system;
}

// Evaluates the dataset combination behind each member and applies its corrections. G gains dh −
// T·ds + P·dv (kJ, with dv in kJ/kbar), V gains dv and S gains ds, which keeps them consistent
// with G's derivatives.
MemberProperties member_properties(const Assemblage& assemblage, const ReactionSystem& system,
                                   const thermo::Dataset& dataset, double p_kbar, double t_k) {
  const auto m = static_cast<Eigen::Index>(system.members.size());
  MemberProperties props{Eigen::VectorXd(m), Eigen::VectorXd(m), Eigen::VectorXd(m)};
  for (Eigen::Index i = 0; i < m; ++i) {
    const StandardState& state =
        assemblage.end_members[system.members[static_cast<std::size_t>(i)]].state;
    const thermo::Properties p = thermo::properties(dataset, state.combination, p_kbar, t_k);
    props.g(i) = p.g + state.dh - t_k * state.ds + p_kbar * state.dv;
    props.v(i) = p.v + state.dv;
    props.s(i) = p.s + state.ds;
  }
  return props;
}

// The same r that linearise computes, without the covariance or the Jacobian.
Eigen::VectorXd reaction_residuals(const Assemblage& assemblage, const ReactionSystem& system,
                                   const thermo::Dataset& dataset, double p_kbar, double t_k) {
  const MemberProperties props = member_properties(assemblage, system, dataset, p_kbar, t_k);
  return system.n * (props.g + thermo::kR * t_k * system.ln_a);
}

// With dof = 4 the 95 % χ² quantile is 9.488, so the limit is √(9.488/4) ≈ 1.54. Within this file
// it is called only with dof > 0.
double sigfit_limit(int dof) {
  const boost::math::chi_squared_distribution<double> chi2(dof);
  return std::sqrt(boost::math::quantile(chi2, 0.95) / dof);
}

namespace {

// Any std::domain_error from the equations of state escapes to fit. The checks run in order: no
// reactions (the status stays no_reaction), then too many members, then fewer reactions than
// unknowns.
FitResult fit_within_equations(const Assemblage& assemblage, const ReactionSystem& system,
                               const thermo::Dataset& dataset, Mode mode, double p_kbar,
                               double t_k, bool diagnostics) {
  FitResult result;
  result.mode = mode;
  result.p_kbar = p_kbar;
  result.t_k = t_k;
  const auto k = static_cast<int>(system.reactions.size());
  const int unknowns = mode == Mode::pt ? 2 : 1;
  result.reactions = k;
  if (k == 0) return result;
  if (system.members.size() > kMaxFitEndMembers) {
    result.status = FitStatus::too_many;
    return result;
  }
  if (k < unknowns) {
    result.status = FitStatus::too_few_reactions;
    return result;
  }

  double p = p_kbar;
  double t = t_k;
  Linearisation lin;
  bool settled = false;
  // Each pass relinearises at the current point. A failed linearisation ends the fit with that
  // status and with the starting point as the result. result.iterations is left at kMaxIterations
  // when the fit never settles.
  for (result.iterations = 0; result.iterations < kMaxIterations; ++result.iterations) {
    lin = linearise(assemblage, system, dataset, mode, p, t);
    if (lin.status != FitStatus::solved) {
      result.status = lin.status;
      return result;
    }
    Eigen::Index column = 0;
    double new_p = p;
    double new_t = t;
    // Columns follow linearise's order, so P's step comes first when P is solved.
    if (solves_p(mode))
      new_p = std::clamp(p + std::clamp(lin.step(column++), -kMaxStepP, kMaxStepP),
                         kMinPressure, kMaxPressure);
    if (solves_t(mode))
      new_t = std::clamp(t + std::clamp(lin.step(column++), -kMaxStepT, kMaxStepT),
                         kMinTemperature, kMaxTemperature);
    const bool small = std::abs(new_p - p) < kSettledP && std::abs(new_t - t) < kSettledT;
    p = new_p;
    t = new_t;
    if (small) {
      settled = true;
      break;
    }
  }
  // The loop's last linearisation belongs to the point before the final move, so the covariance
  // and χ² need a fresh one at the point reached.
  lin = linearise(assemblage, system, dataset, mode, p, t);
  result.p_kbar = p;
  result.t_k = t;
  if (lin.status != FitStatus::solved) {
    result.status = lin.status;
    return result;
  }
  result.status = settled ? FitStatus::solved : FitStatus::not_converged;
  // Settled on a limit with the least-squares point beyond it: no solution inside.
  Eigen::Index column = 0;
  // At the lower limit a step further down, or at the upper limit one further up, beyond the
  // settling tolerance means the point was pinned there; for example, P held at 0.05 kbar with a
  // step of −0.3 kbar. This overrides both solved and not_converged.
  const auto beyond = [](double x, double step, double low, double high, double tolerance) {
    return (x <= low && step < -tolerance) || (x >= high && step > tolerance);
  };
  if (solves_p(mode) && beyond(p, lin.step(column++), kMinPressure, kMaxPressure, kSettledP))
    result.status = FitStatus::outside_limits;
  if (solves_t(mode) &&
      beyond(t, lin.step(column++), kMinTemperature, kMaxTemperature, kSettledT))
    result.status = FitStatus::outside_limits;

  // linearise has just confirmed that F is invertible, so its inverse is the covariance of the
  // solved unknowns, in the same column order.
  const Eigen::MatrixXd f_inv = lin.f.inverse();
  column = 0;
  if (solves_p(mode)) {
    const Eigen::Index ip = column++;
    result.covariance(0, 0) = f_inv(ip, ip);
    result.sd_p = std::sqrt(f_inv(ip, ip));
  }
  if (solves_t(mode)) {
    const Eigen::Index it = column++;
    result.covariance(1, 1) = f_inv(it, it);
    result.sd_t = std::sqrt(f_inv(it, it));
  }
  // Only in pt are both unknowns in f_inv, P at 0 and T at 1; a fixed unknown keeps 0 variance and
  // no sd.
  if (mode == Mode::pt) {
    result.covariance(0, 1) = result.covariance(1, 0) = f_inv(0, 1);
    result.cor = f_inv(0, 1) / (*result.sd_p * *result.sd_t);
  }
  // χ² = rᵀC⁻¹r at the result. sigfit = √(χ²/dof) and its 95 % limit exist only when dof > 0; for
  // example, 5 reactions in pt give dof 3.
  const Eigen::VectorXd c_inv_r = lin.c_factor.solve(lin.r);
  result.chi2 = lin.r.dot(c_inv_r);
  result.dof = k - unknowns;
  if (result.dof > 0) {
    result.sigfit = std::sqrt(result.chi2 / result.dof);
    result.sigfit_95 = sigfit_limit(result.dof);
  }
  result.residuals = lin.r;
  result.residual_sd = lin.c.diagonal().cwiseSqrt();

  if (diagnostics) {
    // e: the least adjustment of w that makes every reaction hold.
    const Eigen::VectorXd e = lin.sigma_w * system.n.transpose() * c_inv_r;
    // e* scales each adjustment by that member's own sd of w; a member with zero sd gets 0 rather
    // than a division by zero.
    const Eigen::VectorXd sd_w = lin.sigma_w.diagonal().cwiseSqrt();
    result.e_star = (sd_w.array() > 0).select(e.array() / sd_w.array(), 0.0);
    // hat is the diagonal of A·F⁻¹·Aᵀ with A = Σ_w^½·Nᵀ·C⁻¹·J, one entry per member.
    const Eigen::MatrixXd w_half = symmetric_sqrt(lin.sigma_w);
    const Eigen::MatrixXd a = w_half * system.n.transpose() * lin.c_factor.solve(lin.j);
    result.hat = (a * f_inv * a.transpose()).diagonal();
  }
  return result;
}

}  // namespace

// Turns a std::domain_error into no_properties; P, T and every other field of that result stay at
// their defaults.
FitResult fit(const Assemblage& assemblage, const ReactionSystem& system,
              const thermo::Dataset& dataset, Mode mode, double p_kbar, double t_k,
              bool diagnostics) {
  try {
    return fit_within_equations(assemblage, system, dataset, mode, p_kbar, t_k, diagnostics);
  } catch (const std::domain_error&) {
    // A Tait equation beyond its range, at some 1700 K and above for a few end-members.
    FitResult result;
    result.status = FitStatus::no_properties;
    result.mode = mode;
    result.reactions = static_cast<int>(system.reactions.size());
    return result;
  }
}

}  // namespace dovrel::pt
