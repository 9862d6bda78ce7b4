// The order-disorder equation of a cation shared between two sites, and the bisection that
// finds its order parameter.
#pragma once

#include "models/model.hpp"

namespace dovrel {

// Bracket offset and tolerance of the order parameter, in both models that solve for it.
inline constexpr double kOrderTolerance = 1e-6;

// The fixed terms of the order equation. The ordering cation shares two sites with one other
// cation; a third, fixed cation may hold part of the first site. Four end-members span the
// solution: `poor` (the other cation on both sites), `rich` (the ordering cation on both
// sites), `ordered` (the ordering cation on the first site, the other cation on the second)
// and `fixed` (the third cation on the first site). A positive order parameter moves the
// ordering cation onto the first site. Energies in J.
struct OrderTerms {
  double first_multiplicity;   // multiplicity of the first site
  double second_multiplicity;  // multiplicity of the second site
  double temperature_k;
  double ordering_enthalpy;
  double w_poor_rich, w_poor_ordered, w_rich_ordered;
  double w_fixed_poor, w_fixed_rich, w_fixed_ordered;  // 0 where no cation is fixed
  double fixed_fraction;  // fraction of the first site held by the fixed cation
  double mean_fraction;   // mean fraction of the ordering cation over both sites
};

// The order equation at order parameter q: zero at equilibrium, J.
double order_equation(const OrderTerms& terms, double q);

// The root in q of order_equation between x1 and x2 to within xacc, by at most 40 halvings.
// A bracket without a sign change, and a search that needs more halvings, each write their
// lines to the console and pause; the search returns its current estimate all the same.
double bisect_order_parameter(const OrderTerms& terms, double x1, double x2, double xacc,
                              Console& console);

}  // namespace dovrel
