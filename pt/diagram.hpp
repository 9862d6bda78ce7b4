// What the P–T tab draws of a result: where each reaction holds with the result's activities,
// the result with its 1 sd and 95 % ellipses (or, with P or T given, its ±1 sd bar), and the
// axes around them. T in °C across, P in kbar up. No Qt in it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <Eigen/Core>

#include "pt/average_pt.hpp"
#include "thermo/dataset.hpp"

namespace dovrel {

// The χ² 95 % quantile with 2 degrees of freedom is −2 ln 0.05 = 5.991: the 95 % ellipse lies
// √5.991 sd out.
inline constexpr double kEllipse95Radius = 2.447746830680816;
// With one unknown, its 95 % interval is ±1.96 sd.
inline constexpr double kInterval95Radius = 1.959963984540054;

struct DiagramPoint {
  double t_c = 0;
  double p_kbar = 0;
};

struct AxisRange {
  double low = 0;
  double high = 0;
  double span() const { return high - low; }
  bool contains(double x) const { return x >= low && x <= high; }
};

struct DiagramAxes {
  AxisRange t_c, p_kbar;
};

// One reaction's line: its pieces within the axes (a piece ends where the reaction has no
// root in range) and where its number goes, if it shows at all.
struct ReactionTrace {
  std::size_t reaction = 0;  // in the result's reactions
  std::vector<std::vector<DiagramPoint>> pieces;
  std::optional<DiagramPoint> label;
};

struct PtDiagram {
  DiagramAxes axes;
  DiagramPoint result;
  std::vector<ReactionTrace> reactions;               // those that show
  std::vector<DiagramPoint> ellipse_1sd, ellipse_95;  // closed; empty with P or T given
};

// The points of the ellipse (x - c)ᵀ C⁻¹ (x - c) = radius², closed (the first point again at the
// end); C is cov(P, T) in kbar and K, which in °C is the same.
std::vector<DiagramPoint> covariance_ellipse(DiagramPoint centre, const Eigen::Matrix2d& covariance,
                                             double radius, int points = 240);

// Centred on the result, each axis spans four times the result's 95 % extent (of the ellipse;
// of the interval for the one found with P or T given), at least 100 degC and 2 kbar, so that
// lines far from the result cannot squeeze the ellipse to a dot. P stays at or above 0.
DiagramAxes diagram_axes(const pt::FitResult& fit);

// The result's diagram; nothing for an assemblage without a result.
std::optional<PtDiagram> pt_diagram(const pt::PtResult& result, const thermo::Dataset& dataset);

}  // namespace dovrel
