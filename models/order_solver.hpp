// The order-disorder equation of a cation shared between two sites, and the bisection that
// finds its order parameter.
#pragma once

#include "models/model.hpp"

namespace dovrel {

// The fixed terms of the order equation, in the order the models pass them. The model that
// orders Fe3 over M1 and M3 (epidote) passes f = e5 = e6 = e7 = 0; the one that orders Fe2 over
// M1 and M2 with Al fixed on M1 (biotite) passes its own energies in these places.
struct OrderTerms {
  double m1;             // multiplicity of the first site
  double m3;             // multiplicity of the second site
  double temperature_k;  // kelvin
  double dh;             // ordering enthalpy, J
  double e5, e6, e7;     // energies that multiply f, J
  double wef, wcf, wce;  // interaction energies, J
  double f;              // fixed fraction of the first site held by a third cation
  double s;              // mean fraction of the ordering cation
};

// The order equation at order parameter q: zero at equilibrium, J.
double ordereq(const OrderTerms& terms, double q);

// The root in q of ordereq between x1 and x2 to within xacc, by at most 40 halvings. A bracket
// without a sign change, and a search that needs more halvings, each write their lines to the
// console and pause; the search returns its current estimate all the same.
double RTBIS(const OrderTerms& terms, double x1, double x2, double xacc, Console& console);

}  // namespace dovrel
