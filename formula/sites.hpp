// Site filling, the logarithm floor, the asymmetric formalism and the activity uncertainty
// floor that every mineral model shares.
#pragma once

#include <array>
#include <cstddef>

namespace dovrel {

// Places as much of one species on a site as the site and the species allow. `avail` is the
// amount left to place and is reduced by m per unit of site fraction placed (a negative
// amount is set to 0). Returns the site fraction placed, at most `capacity`.
double fillsite(double& avail, double multiplicity, double capacity);

struct SiteShare {
  double a;  // site fraction of the first species
  double b;  // site fraction of the second species
};

// Fills one site with two species in the ratio of their amounts, reducing both amounts by
// what is placed. When the first species runs out both go on the site entirely.
SiteShare sharesite(double& a, double& b, double multiplicity, double capacity);

// ln x with a floor: −30 when x < 1e-20 or ln x < −4.6·n (about 0.01 per site).
double safeln(int n, double x);

// a/(a + b), taken as 0 when both amounts are 0: an iron share such as Fe2/(Fe2 + Mg) of an
// analysis with neither.
double share(double a, double b);

// Floor uncertainty of an activity x spread over `nsites` sites.
double actsd(double x, int nsites);

template <std::size_t N>
using InteractionMatrix = std::array<std::array<double, N>, N>;

// RT ln γ (J) of end-member k in the asymmetric formalism over the first n end-members,
// with proportions x and size parameters alpha. Only W[i][j] with i < j is read. With all
// alpha 1 it is the symmetric formalism, −Σ q_i q_j W_ij.
template <std::size_t N>
double asfgamma(std::size_t k, const InteractionMatrix<N>& W, const std::array<double, N>& alpha,
                const std::array<double, N>& x, std::size_t n = N) {
  double scale = 0;
  for (std::size_t i = 0; i < n; ++i) scale += alpha[i] * x[i];
  std::array<double, N> q{};
  for (std::size_t i = 0; i < n; ++i) {
    const double phi = alpha[i] * x[i] / scale;
    q[i] = (i == k ? 1.0 : 0.0) - phi;
  }
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      sum += q[i] * q[j] * W[i][j] * 2 * alpha[k] / (alpha[i] + alpha[j]);
  return -sum;
}

}  // namespace dovrel
