// The outputs of a P–T run: the readable report (BASE_pt.txt) and its two tables, one row per
// assemblage (BASE_pt.csv) and one per end-member (BASE_pt_endmembers.csv).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pt/average_pt.hpp"

namespace dovrel {

struct PtRunDescription {
  std::string_view program;  // "dovrel62"
  std::string file;          // the analysis file as given
  pt::Mode mode = pt::Mode::pt;
  double p_kbar = 6;         // the start, or the given P
  double t_c = 550;          // the start, or the given T
  bool independent = false;
  bool given_activities = false;  // a table of activities: no model runs
};

// One assemblage with what it was computed with.
struct PtAssemblageOutcome {
  std::string name;                      // empty for a classic file
  std::vector<std::string> pure_phases;  // "q", "H2O=0.6"
  pt::PtResult result;
};

// "PT", "P" or "T", as the CSV table names the mode.
std::string_view mode_code(pt::Mode mode);

void write_pt_report_heading(std::ostream& out, const PtRunDescription& run);
void write_pt_report_assemblage(std::ostream& out, const PtRunDescription& run,
                                const PtAssemblageOutcome& outcome);

std::vector<std::string> pt_columns();
std::vector<std::string> pt_end_member_columns();
void write_pt_header(std::ostream& out);
void write_pt_row(std::ostream& out, const PtAssemblageOutcome& outcome);
void write_pt_end_members_header(std::ostream& out);
void write_pt_end_member_rows(std::ostream& out, const PtAssemblageOutcome& outcome);

}  // namespace dovrel
