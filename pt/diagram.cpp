#include "pt/diagram.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <Eigen/Eigenvalues>

namespace dovrel {

namespace {

constexpr double kMinSpanT = 100;  // degC
constexpr double kMinSpanP = 2;    // kbar
constexpr double kSpanOverExtent = 4;
constexpr int kGridSteps = 160;  // along the axis a line is traced across
// Lines are traced a little beyond the axes, so that they run to the frame.
constexpr double kOverhang = 0.05;
// A number sits this far inside the frame (as a fraction of the axes), so it is not cut.
constexpr double kLabelInset = 0.07;

AxisRange widened(const AxisRange& range, double fraction) {
  return {range.low - fraction * range.span(), range.high + fraction * range.span()};
}

AxisRange around(double centre, double sd, double radius, double min_span) {
  const double extent = std::isfinite(sd) ? 2 * radius * sd : 0;
  const double half = std::max(kSpanOverExtent * extent, min_span) / 2;
  return {centre - half, centre + half};
}

// dP/dT of each reaction's line through the result, from its residuals either side; a
// reaction whose residual hardly changes with P has a steep slope. Nothing where an end-member
// has no properties close by.
std::optional<Eigen::VectorXd> line_slopes(const pt::PtResult& result,
                                           const thermo::Dataset& dataset) {
  const double p = result.fit.p_kbar;
  const double t = result.fit.t_k;
  const double dp = std::min(1e-3, p / 2);
  constexpr double dt = 1e-2;
  try {
    const auto r = [&](double p_kbar, double t_k) {
      return pt::reaction_residuals(result.assemblage, result.system, dataset, p_kbar, t_k);
    };
    const Eigen::VectorXd by_p = (r(p + dp, t) - r(p - dp, t)) / (2 * dp);
    const Eigen::VectorXd by_t = (r(p, t + dt) - r(p, t - dt)) / (2 * dt);
    return Eigen::VectorXd(-by_t.array() / by_p.array());
  } catch (const std::domain_error&) {
    return std::nullopt;
  }
}

// The pieces of one reaction's line: along T (the P where it holds at each T of a grid) for a
// line flatter than the axes' diagonal, else along P, so that no step of the grid moves the
// line more than a step across. Newton starts from the root before; a piece ends where there
// is none within the axes.
std::vector<std::vector<DiagramPoint>> trace(const pt::PtResult& result, std::size_t reaction,
                                             const thermo::Dataset& dataset,
                                             const DiagramAxes& axes, bool along_t) {
  AxisRange grid = widened(along_t ? axes.t_c : axes.p_kbar, kOverhang);
  if (!along_t) grid.low = std::max(grid.low, pt::kMinPressure);  // no P below the fit's
  const AxisRange kept = widened(along_t ? axes.p_kbar : axes.t_c, kOverhang);
  const double start = along_t ? result.fit.p_kbar : result.t_c;
  std::vector<std::vector<DiagramPoint>> pieces;
  std::vector<DiagramPoint> piece;
  double guess = start;
  const auto end_piece = [&] {
    if (piece.size() > 1) pieces.push_back(std::move(piece));
    piece.clear();
    guess = start;
  };
  for (int i = 0; i <= kGridSteps; ++i) {
    const double x = grid.low + grid.span() * i / kGridSteps;
    std::optional<double> root;
    if (along_t) {
      root = pt::reaction_pressure(result.assemblage, result.system, reaction, dataset,
                                   x + pt::kCelsiusToKelvin, guess);
    } else if (const auto t_k =
                   pt::reaction_temperature(result.assemblage, result.system, reaction, dataset, x,
                                            guess + pt::kCelsiusToKelvin)) {
      root = *t_k - pt::kCelsiusToKelvin;
    }
    if (!root || !kept.contains(*root)) {
      end_piece();
      continue;
    }
    piece.push_back(along_t ? DiagramPoint{x, *root} : DiagramPoint{*root, x});
    guess = *root;
  }
  end_piece();
  return pieces;
}

struct Unit {
  double u, v;  // across and up, 0 to 1 over the axes
};

Unit unit(const DiagramAxes& axes, DiagramPoint point) {
  return {(point.t_c - axes.t_c.low) / axes.t_c.span(),
          (point.p_kbar - axes.p_kbar.low) / axes.p_kbar.span()};
}

double distance(Unit a, Unit b) { return std::hypot(a.u - b.u, a.v - b.v); }

// Each number on its line, inside the frame, as far as it can be from the result (where the
// lines crowd), from the other lines and from the numbers already placed.
void place_labels(PtDiagram& diagram) {
  const Unit centre = unit(diagram.axes, diagram.result);
  std::vector<Unit> placed;
  for (ReactionTrace& trace : diagram.reactions) {
    std::vector<Unit> others;
    for (const ReactionTrace& other : diagram.reactions)
      if (&other != &trace)
        for (const auto& piece : other.pieces)
          for (const DiagramPoint& point : piece) others.push_back(unit(diagram.axes, point));
    double best = -1;
    for (const double inset : {kLabelInset, 0.0}) {
      for (const auto& piece : trace.pieces)
        for (const DiagramPoint& point : piece) {
          const Unit at = unit(diagram.axes, point);
          if (std::min({at.u, at.v, 1 - at.u, 1 - at.v}) < inset) continue;
          double score = distance(at, centre);
          for (const Unit& label : placed) score = std::min(score, 2 * distance(at, label));
          for (const Unit& line : others) score = std::min(score, 3 * distance(at, line));
          if (score > best) {
            best = score;
            trace.label = point;
          }
        }
      if (trace.label) break;  // else, a line that only grazes the frame: anywhere on it
    }
    if (trace.label) placed.push_back(unit(diagram.axes, *trace.label));
  }
}

bool shows(const ReactionTrace& trace, const DiagramAxes& axes) {
  for (const auto& piece : trace.pieces)
    for (const DiagramPoint& point : piece)
      if (axes.t_c.contains(point.t_c) && axes.p_kbar.contains(point.p_kbar)) return true;
  return false;
}

}  // namespace

std::vector<DiagramPoint> covariance_ellipse(DiagramPoint centre, const Eigen::Matrix2d& covariance,
                                             double radius, int points) {
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen(covariance);
  // Rounding can leave a tiny negative eigenvalue: a flat ellipse, not a NaN.
  const Eigen::Matrix2d axes =
      eigen.eigenvectors() * eigen.eigenvalues().cwiseMax(0).cwiseSqrt().asDiagonal() * radius;
  std::vector<DiagramPoint> ellipse;
  for (int i = 0; i <= points; ++i) {
    const double angle = 2 * std::numbers::pi * (i % points) / points;
    const Eigen::Vector2d offset = axes * Eigen::Vector2d(std::cos(angle), std::sin(angle));
    ellipse.push_back({centre.t_c + offset(1), centre.p_kbar + offset(0)});  // (P, T) order
  }
  return ellipse;
}

DiagramAxes diagram_axes(const pt::FitResult& fit) {
  const double radius = fit.mode == pt::Mode::pt ? kEllipse95Radius : kInterval95Radius;
  DiagramAxes axes{around(fit.t_k - pt::kCelsiusToKelvin, fit.sd_t.value_or(0), radius, kMinSpanT),
                   around(fit.p_kbar, fit.sd_p.value_or(0), radius, kMinSpanP)};
  axes.p_kbar.low = std::max(axes.p_kbar.low, 0.0);
  return axes;
}

std::optional<PtDiagram> pt_diagram(const pt::PtResult& result, const thermo::Dataset& dataset) {
  if (!result.has_result()) return std::nullopt;
  PtDiagram diagram;
  diagram.axes = diagram_axes(result.fit);
  diagram.result = {result.t_c, result.fit.p_kbar};
  if (result.fit.mode == pt::Mode::pt) {
    diagram.ellipse_1sd = covariance_ellipse(diagram.result, result.fit.covariance, 1);
    diagram.ellipse_95 =
        covariance_ellipse(diagram.result, result.fit.covariance, kEllipse95Radius);
  }
  const std::optional<Eigen::VectorXd> slopes = line_slopes(result, dataset);
  const double diagonal = diagram.axes.p_kbar.span() / diagram.axes.t_c.span();
  for (std::size_t j = 0; j < result.system.reactions.size(); ++j) {
    const bool along_t = !slopes || std::abs((*slopes)(static_cast<Eigen::Index>(j))) <= diagonal;
    ReactionTrace line{j, trace(result, j, dataset, diagram.axes, along_t), std::nullopt};
    if (shows(line, diagram.axes)) diagram.reactions.push_back(std::move(line));
  }
  place_labels(diagram);
  return diagram;
}

}  // namespace dovrel
