#include "models/order_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

TEST(OrderSolver, OrderEquationTakesEveryTermInItsPlace) {
  // Each energy a different value, so a term in the wrong place changes the result.
  const OrderTerms terms{.first_multiplicity = 1,
                         .second_multiplicity = 2,
                         .temperature_k = 1000,
                         .ordering_enthalpy = -1000,
                         .w_poor_rich = 20,
                         .w_poor_ordered = 10,
                         .w_rich_ordered = 30,
                         .w_fixed_poor = 300,
                         .w_fixed_rich = 200,
                         .w_fixed_ordered = 100,
                         .fixed_fraction = 0.2,
                         .mean_fraction = 0.5};
  // At Q 0.1 the proportions are poor g = 0.8 * 0.5 - 0.1 = 0.3, rich h = 0.5 - 0.05 = 0.45
  // and ordered r = 1 - 0.2 - 0.3 - 0.45 = 0.05; times m1 m2 = 2 the Q-derivative of
  // G = RT(site mixing) + sum W p p' is 2RT ln(0.5 * 0.55 / (0.3 * 0.45)) + dH plus
  // fixed term (3*100 - 2*300 - 1*200) * 0.2 = -100, poor term (3*10 - 1*20) * 0.3 = 3,
  // rich term (3*30 - 2*20) * 0.45 = 22.5 and ordered term -(2*10 + 1*30) * 0.05 = -2.5.
  const double expected =
      2 * 8.3143 * 1000 * std::log(0.275 / 0.135) - 1000 - 100 + 3 + 22.5 - 2.5;
  EXPECT_NEAR(order_equation(terms, 0.1), expected, 1e-9);
}

// With s = 0.5, f = 0 and no energies but dH the equation is 2RT ln((0.5 + Q)/(0.5 - Q)) + dH,
// whose root is 0.5 tanh(-dH / 4RT).
OrderTerms half_filled(double kelvin, double dh) {
  return {.first_multiplicity = 1,
          .second_multiplicity = 1,
          .temperature_k = kelvin,
          .ordering_enthalpy = dh,
          .w_poor_rich = 0,
          .w_poor_ordered = 0,
          .w_rich_ordered = 0,
          .w_fixed_poor = 0,
          .w_fixed_rich = 0,
          .w_fixed_ordered = 0,
          .fixed_fraction = 0,
          .mean_fraction = 0.5};
}

struct Case {
  const char* name;
  OrderTerms terms;
  double x1, x2, xacc;
  double root;       // expected result
  double tolerance;
  std::vector<std::string> lines;
};

const double kRoot823 = 0.5 * std::tanh(25000 / (4 * 823 * 8.3143));
const std::string kPause = "pause in RTBIS";
const std::string kBracket = "Root must be bracketed for bisection.";
const std::string kTooMany = "pause in RTBIS - too many bisections";

const Case kCases[] = {
    {"bracketed", half_filled(823, -25000), 1e-6, 0.5 - 1e-6, 1e-6, kRoot823, 1e-6, {}},
    {"bracket given high end first", half_filled(823, -25000), 0.5 - 1e-6, 1e-6, 1e-6,
     kRoot823, 1e-6, {}},
    // At 100 K, 2RT ln(0.999999/1e-6) = 22973 J stays below 25000 J: no sign change, and the
    // search walks up to the high end.
    {"no sign change", half_filled(100, -25000), 1e-6, 0.5 - 1e-6, 1e-6, 0.5 - 1e-6, 1e-6,
     {kPause, kBracket}},
    // 40 halvings of 0.5 reach 4.5e-13, not 1e-15.
    {"too many halvings", half_filled(823, -25000), 1e-6, 0.5 - 1e-6, 1e-15, kRoot823, 1e-12,
     {kTooMany}},
    // The first midpoint is the exact root 0 (ln 1): the search stops there at once.
    {"midpoint on the root", half_filled(823, 0), -0.25, 0.25, 1e-15, 0, 0, {}},
};

TEST(OrderSolver, BisectionCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    EXPECT_NEAR(bisect_order_parameter(c.terms, c.x1, c.x2, c.xacc, console), c.root, c.tolerance);
    EXPECT_EQ(console.lines, c.lines);
    EXPECT_EQ(console.pauses, c.lines.empty() ? 0 : 1);
  }
}

}  // namespace
}  // namespace dovrel
