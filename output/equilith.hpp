// The frame of the equilith data file (_eqd.txt); the sample lines come with the report.
#pragma once

#include <ostream>

namespace dovrel {

void write_equilith_heading(std::ostream& equilith);

// The components line ("  q", with " H2O" and " CO2" where a model of the run needs them),
// the note to add the other end-members, and the end mark.
void write_equilith_closing(std::ostream& equilith, bool needs_h2o, bool needs_co2);

}  // namespace dovrel
