// Activities of dataset end-members that make every reaction among them hold at a chosen P–T:
// with element potentials μ fitted to G + RT ln a of target activities, RT ln a = A·μ − G
// exactly, so that N·(G + RT ln a) = N·A·μ = 0 for every reaction N.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "thermo/dataset.hpp"
#include "thermo/properties.hpp"

namespace dovrel::testing {

struct HoldingActivity {
  std::string name;
  double activity;
};

inline std::vector<HoldingActivity> holding_at(
    const std::vector<std::pair<std::string, double>>& targets, double p_kbar, double t_k) {
  const thermo::Dataset& dataset = thermo::dataset62();
  const auto m = static_cast<Eigen::Index>(targets.size());
  Eigen::MatrixXd a(m, static_cast<Eigen::Index>(thermo::kElementSlots));
  Eigen::VectorXd g(m), wanted(m);
  const double rt = thermo::kR * t_k;
  for (Eigen::Index i = 0; i < m; ++i) {
    const auto& [name, target] = targets[static_cast<std::size_t>(i)];
    const thermo::EndMemberData& e = *dataset.find(name);
    for (std::size_t el = 0; el < thermo::kElementSlots; ++el)
      a(i, static_cast<Eigen::Index>(el)) = e.composition[el];
    g(i) = thermo::properties(e, p_kbar, t_k).g;
    wanted(i) = g(i) + rt * std::log(target);
  }
  const Eigen::VectorXd mu = a.completeOrthogonalDecomposition().solve(wanted);
  std::vector<HoldingActivity> holding;
  for (Eigen::Index i = 0; i < m; ++i)
    holding.push_back({targets[static_cast<std::size_t>(i)].first,
                       std::exp(((a * mu)(i) - g(i)) / rt)});
  return holding;
}

// A pelite-like assemblage: garnet, plagioclase, two micas, biotite, kyanite, quartz, water.
inline const std::vector<std::pair<std::string, double>> kPeliteTargets{
    {"py", 0.02},  {"alm", 0.5},  {"gr", 0.02}, {"an", 0.4},    {"ab", 0.6}, {"mu", 0.7},
    {"pa", 0.1},   {"phl", 0.05}, {"ann", 0.1}, {"east", 0.05}, {"ky", 1},   {"q", 1},
    {"H2O", 1}};

}  // namespace dovrel::testing
