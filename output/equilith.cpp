/*
 * Writes the opening line and the closing components line of the equilith file, around the sample
 * lines the report gives.
 */
#include "output/equilith.hpp"

namespace dovrel {

void write_equilith_heading(std::ostream& equilith) {
  equilith << "% equilith file (requires editing before use)\n";
}

void write_equilith_closing(std::ostream& equilith, bool needs_h2o, bool needs_co2) {
  equilith << "  q";
  if (needs_h2o) equilith << " H2O";
  if (needs_co2) equilith << " CO2";
  equilith << "\n% add your other end-members here\n*\n";
}

}  // namespace dovrel
