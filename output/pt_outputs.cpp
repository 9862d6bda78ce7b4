/*
 * Writes the outputs of a P–T run: a readable report made of one heading and, per assemblage, a
 * block with end-members, reactions, result, diagnostics, rounds and notes, plus two CSV tables
 * whose heads come from the column lists. write_pt_row and write_pt_end_member_rows fill cells in
 * the same order as pt_columns and pt_end_member_columns, so a change to one needs the same change
 * to the other. Where a PtResult has no result, report sections print "none" or are skipped, and
 * most numeric CSV cells are left empty. The private helpers write missing values as empty cells
 * or dashes.
 */
#include "output/pt_outputs.hpp"

#include <optional>

#include <fmt/format.h>

#include "output/csv_tables.hpp"

namespace dovrel {

namespace {

using pt::Mode;

// The long wording of a mode for the report heading; mode_code gives the short form the CSV uses.
std::string_view mode_text(Mode mode) {
  switch (mode) {
    case Mode::pt:
      return "average P-T";
    case Mode::p_at_t:
      return "average P at a given T";
    case Mode::t_at_p:
      return "average T at a given P";
  }
  // Reached only for a value outside the three enumerators, and then gives an empty text.
  return {};
}

// A missing value becomes an empty cell, so the columns after it stay in place.
std::string optional_csv(const std::optional<double>& value) {
  return value ? csv_number(*value) : std::string();
}

// A missing value prints as a right-aligned dash, so the diagnostics columns keep their width;
// e.g. 1.234 with 2 decimals in width 7 gives "   1.23".
std::string optional_fixed(const std::optional<double>& value, int decimals, int width) {
  return value ? fmt::format("{:>{}.{}f}", *value, width, decimals)
               : fmt::format("{:>{}}", "-", width);
}

// An assemblage from a classic file has an empty name and gets the bare title.
std::string title(const PtAssemblageOutcome& outcome) {
  return outcome.name.empty() ? std::string("Assemblage")
                              : fmt::format("Assemblage {}", outcome.name);
}

// Lists every end-member of the assemblage, pure ones included: one without a sample shows
// "(pure)", one without a mineral shows "-", and an sd of zero or less prints as a dash.
void write_end_members(std::ostream& out, const pt::PtResult& r) {
  out << "End-members: activity at the result and its sd, what each stands for in the "
         "dataset\n";
  out << fmt::format("  {:<14} {:<7} {:<8} {:>10} {:>10}  {}\n", "phase", "mineral",
                     "name", "activity", "sd", "stands for");
  for (const pt::EndMember& e : r.assemblage.end_members) {
    const std::string sd = e.sd > 0 ? fmt::format("{:>10.4g}", e.sd) : fmt::format("{:>10}", "-");
    std::string what = e.stands_for;
    // The "; " separator goes in only when both parts have text, so none dangles.
    if (!e.note.empty()) what += (what.empty() ? "" : "; ") + e.note;
    out << fmt::format("  {:<14} {:<7} {:<8} {:>10.4g} {}  {}\n",
                       e.sample.empty() ? "(pure)" : e.sample, e.mineral.empty() ? "-" : e.mineral,
                       e.name, e.activity, sd, what);
  }
}

void write_reactions(std::ostream& out, const pt::PtResult& r) {
  // With reactions present, their text is listed even without a result; the residual and the P and
  // T where each holds need a result.
  if (r.reactions.empty()) return;
  out << "\nReactions: residual and its sd at the result (kJ); where each holds at the "
         "result's T and at its P\n";
  for (std::size_t j = 0; j < r.reactions.size(); ++j) {
    const pt::ReactionLine& line = r.reactions[j];
    out << fmt::format("  {:>2}  {}\n", j + 1, line.text);
    // Without a result only the numbered reaction text is printed.
    if (!r.has_result()) continue;
    out << fmt::format("      residual {:.2f} sd {:.2f};", line.residual, line.sd);
    // The P where the reaction holds at the result's T, or a note that it holds at no P there; the
    // T at the result's P follows in the same way.
    out << (line.p_at_result_t ? fmt::format(" P {:.2f} kbar at {:.1f} degC;",
                                             *line.p_at_result_t, r.t_c)
                               : std::string(" no P at the result's T;"));
    out << (line.t_at_result_p ? fmt::format(" T {:.1f} degC at {:.2f} kbar",
                                             *line.t_at_result_p, r.fit.p_kbar)
                               : std::string(" no T at the result's P"))
        << '\n';
  }
}

// Prints P and T with their sd where fitted, and a coordinate without an sd as given; then cor,
// sigfit against its 95 % limit, the fit counts, and the averages at the result's T and at its P
// where those fits solved.
void write_result(std::ostream& out, const pt::PtResult& r) {
  const pt::FitResult& f = r.fit;
  out << "\nResult\n";
  if (!r.has_result()) {
    out << "  none\n";
    return;
  }
  if (f.sd_p)
    out << fmt::format("  P = {:.2f} +- {:.2f} kbar\n", f.p_kbar, *f.sd_p);
  else
    out << fmt::format("  P = {:.2f} kbar (given)\n", f.p_kbar);
  if (f.sd_t)
    out << fmt::format("  T = {:.1f} +- {:.1f} degC\n", r.t_c, *f.sd_t);
  else
    out << fmt::format("  T = {:.1f} degC (given)\n", r.t_c);
  if (f.cor) out << fmt::format("  cor = {:.3f}\n", *f.cor);
  // Whether sigfit passes is decided by FitResult::passes, not here.
  if (f.sigfit)
    out << fmt::format("  sigfit = {:.2f} (95 % limit {:.2f}): {}\n", *f.sigfit, *f.sigfit_95,
                       f.passes() ? "passes" : "fails");
  else
    out << "  sigfit: none (no degrees of freedom)\n";
  out << fmt::format("  degrees of freedom {}, independent reactions {}, chi2 {:.3f}\n", f.dof,
                     f.reactions, f.chi2);
  const auto& p_at_t = r.p_at_result_t;
  // The average P at the result's T is printed only where that fit is present and solved.
  if (p_at_t && p_at_t->status == pt::FitStatus::solved)
    out << fmt::format("  average P at {:.1f} degC: {:.2f} +- {:.2f} kbar\n", r.t_c,
                       p_at_t->p_kbar, *p_at_t->sd_p);
  const auto& t_at_p = r.t_at_result_p;
  // t_k is in kelvin; subtracting kCelsiusToKelvin prints it in degC like the rest of the block.
  if (t_at_p && t_at_p->status == pt::FitStatus::solved)
    out << fmt::format("  average T at {:.2f} kbar: {:.1f} +- {:.1f} degC\n", f.p_kbar,
                       t_at_p->t_k - pt::kCelsiusToKelvin, *t_at_p->sd_t);
}

// Needs a result; each end-member with an e* gets a row, and the one with the largest |e*| is
// marked.
void write_diagnostics(std::ostream& out, const pt::PtResult& r) {
  if (!r.has_result()) return;
  out << "\nDiagnostics: e* (the least adjustment of G + RT ln a that makes every reaction "
         "hold, over its sd),\n"
         "hat (leverage), and the result with the end-member's sd of ln a x 10\n";
  out << fmt::format("  {:<14} {:<8} {:>7} {:>6} {:>8} {:>8} {:>8}\n", "phase", "name", "e*",
                     "hat", "P x10", "T x10", "sf x10");
  // Index of the end-member with the largest |e*|; it stays empty when dof is 0, so no row is
  // marked then, and on a tie the first keeps the mark because the comparison is strict.
  std::optional<std::size_t> largest;
  for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
    const auto& e = r.diagnostics[i].e_star;
    if (e && r.fit.dof > 0 &&
        (!largest || std::abs(*e) > std::abs(*r.diagnostics[*largest].e_star)))
      largest = i;
  }
  // Diagnostics are indexed like assemblage.end_members; end-members without e* are left out of
  // the table.
  for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
    const pt::EndMemberDiagnostics& d = r.diagnostics[i];
    if (!d.e_star) continue;
    const pt::EndMember& e = r.assemblage.end_members[i];
    out << fmt::format("  {:<14} {:<8} {} {} {} {} {}{}\n", e.sample.empty() ? "(pure)" : e.sample,
                       e.name, optional_fixed(d.e_star, 2, 7), optional_fixed(d.hat, 2, 6),
                       optional_fixed(d.p_x10, 2, 8), optional_fixed(d.t_c_x10, 1, 8),
                       optional_fixed(d.sigfit_x10, 2, 8), largest == i ? "  largest |e*|" : "");
  }
}

// Each round's fitted P and T, numbered from 1, then whether the rounds settled; nothing when
// there is no history.
void write_rounds(std::ostream& out, const pt::PtResult& r) {
  if (r.history.empty()) return;
  out << "\nRounds: the result of each fit, the activities evaluated at the round before's\n";
  for (std::size_t i = 0; i < r.history.size(); ++i)
    out << fmt::format("  {:>2}  {:.3f} kbar  {:.2f} degC\n", i + 1, r.history[i].p_kbar,
                       r.history[i].t_c);
  out << (r.converged ? "  settled\n" : "  not settled\n");
}

}  // namespace

// The codes the CSV "mode" column holds; an unknown value gives an empty text.
std::string_view mode_code(Mode mode) {
  switch (mode) {
    case Mode::pt:
      return "PT";
    case Mode::p_at_t:
      return "P";
    case Mode::t_at_p:
      return "T";
  }
  return {};
}

// The mode decides which of P and T is the start and which is held fixed; e.g. p_at_t with t_c 600
// and p_kbar 6 writes "Mode: average P at a given T: 600 degC (from 6 kbar)".
void write_pt_report_heading(std::ostream& out, const PtRunDescription& run) {
  out << fmt::format("{} average P-T of {}\n", run.program, run.file);
  switch (run.mode) {
    case Mode::pt:
      out << fmt::format("Mode: {}, from {} kbar and {} degC\n", mode_text(run.mode),
                         run.p_kbar, run.t_c);
      break;
    case Mode::p_at_t:
      out << fmt::format("Mode: {}: {} degC (from {} kbar)\n", mode_text(run.mode), run.t_c,
                         run.p_kbar);
      break;
    case Mode::t_at_p:
      out << fmt::format("Mode: {}: {} kbar (from {} degC)\n", mode_text(run.mode), run.p_kbar,
                         run.t_c);
      break;
  }
  // Given activities come from a table and are each independent; otherwise the independent flag
  // picks between sd only and the correlations of the models' uncertainty step.
  if (run.given_activities)
    out << "Activities: as given in the table, each independent\n";
  else
    out << fmt::format("Activities: of the models at each result until it settles; {}\n",
                       run.independent ? "each independent (sd only)"
                                       : "correlated within a phase as the models' "
                                         "uncertainty step gives");
  out << "Dataset: end-members of model set 62 with their enthalpy covariance\n";
}

// The run description is not read here; the block is written from the outcome alone, its sections
// in a fixed order.
void write_pt_report_assemblage(std::ostream& out, const PtRunDescription&,
                                const PtAssemblageOutcome& outcome) {
  const pt::PtResult& r = outcome.result;
  out << "\n== " << title(outcome) << " ==\n";
  out << "Pure phases: "
      << (outcome.pure_phases.empty() ? std::string("none")
                                      : fmt::format("{}", fmt::join(outcome.pure_phases, ", ")))
      << "\n\n";
  write_end_members(out, r);
  write_reactions(out, r);
  write_result(out, r);
  write_diagnostics(out, r);
  write_rounds(out, r);
  if (!r.notes.empty()) {
    out << "\nNotes\n";
    for (const std::string& note : r.notes) out << "  - " << note << '\n';
  }
}

// Column names of the per-assemblage table, in the order write_pt_row fills its cells.
std::vector<std::string> pt_columns() {
  return {"assemblage", "mode", "P_kbar", "sd_P_kbar", "T_C",       "sd_T_C",    "cor",  "sigfit",
          "sigfit_95",  "chi2", "dof",    "reactions", "rounds",    "converged", "notes"};
}

// Column names of the per-end-member table, in the order write_pt_end_member_rows fills its cells.
std::vector<std::string> pt_end_member_columns() {
  return {"assemblage", "sample", "mineral", "end_member", "stands_for", "activity", "sd",
          "used",       "note",   "e_star",  "hat",        "P_kbar_x10", "T_C_x10",  "sigfit_x10"};
}

namespace {
// Heads are joined with commas as they stand, without CSV quoting.
void write_header(std::ostream& out, const std::vector<std::string>& columns) {
  out << fmt::format("{}\n", fmt::join(columns, ","));
}
}  // namespace

void write_pt_header(std::ostream& out) { write_header(out, pt_columns()); }
void write_pt_end_members_header(std::ostream& out) { write_header(out, pt_end_member_columns()); }

// Without a result the P, T, sd, cor and sigfit cells stay empty, while dof, reactions, rounds and
// converged are written in every case; chi2 also needs degrees of freedom.
void write_pt_row(std::ostream& out, const PtAssemblageOutcome& outcome) {
  const pt::PtResult& r = outcome.result;
  const pt::FitResult& f = r.fit;
  const bool result = r.has_result();
  // Both helpers empty their cell when there is no result, whatever the value holds.
  const auto number = [&](double v) { return result ? csv_number(v) : std::string(); };
  const auto optional = [&](const std::optional<double>& v) {
    return result ? optional_csv(v) : std::string();
  };
  std::vector<std::string> cells{
      csv_field(outcome.name),
      std::string(mode_code(f.mode)),
      number(f.p_kbar),
      optional(f.sd_p),
      number(r.t_c),
      optional(f.sd_t),
      optional(f.cor),
      optional(f.sigfit),
      optional(f.sigfit_95),
      result && f.dof > 0 ? csv_number(f.chi2) : std::string(),
      std::to_string(f.dof),
      std::to_string(f.reactions),
      std::to_string(r.rounds),
      r.converged ? "true" : "false",
      csv_field(fmt::format("{}", fmt::join(r.notes, "; ")))};
  out << fmt::format("{}\n", fmt::join(cells, ","));
}

// One row per end-member, pure ones included, in the order of assemblage.end_members.
void write_pt_end_member_rows(std::ostream& out, const PtAssemblageOutcome& outcome) {
  const pt::PtResult& r = outcome.result;
  for (std::size_t i = 0; i < r.assemblage.end_members.size(); ++i) {
    const pt::EndMember& e = r.assemblage.end_members[i];
    // An end-member past the end of diagnostics gets a default-constructed EndMemberDiagnostics
    // for its diagnostic cells.
    const pt::EndMemberDiagnostics d =
        i < r.diagnostics.size() ? r.diagnostics[i] : pt::EndMemberDiagnostics{};
    // A pure end-member leaves its sd cell empty; the used cell says whether it took part in the
    // fit.
    std::vector<std::string> cells{csv_field(outcome.name),
                                   csv_field(e.sample),
                                   csv_field(e.mineral),
                                   csv_field(e.name),
                                   csv_field(e.stands_for),
                                   csv_number(e.activity),
                                   e.pure ? std::string() : csv_number(e.sd),
                                   e.in_fit ? "true" : "false",
                                   csv_field(e.note),
                                   optional_csv(d.e_star),
                                   optional_csv(d.hat),
                                   optional_csv(d.p_x10),
                                   optional_csv(d.t_c_x10),
                                   optional_csv(d.sigfit_x10)};
    out << fmt::format("{}\n", fmt::join(cells, ","));
  }
}

}  // namespace dovrel
