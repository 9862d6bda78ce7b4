/*
 * Reads a tab-separated table that tells, per mineral, end-member name and phase condition, which
 * combination of dataset end-members (with dH, dS and dV corrections) stands for the end-member,
 * or that it is left out. Rows are parsed once, kept in file order and searched by of. of takes
 * the first row whose mineral, name and condition all match, then falls back to the dataset
 * end-member of the same name, and otherwise leaves the end-member out. standard_states62 builds
 * the table for the embedded dataset on first use. A malformed line throws std::runtime_error with
 * its line number.
 */
#include "pt/standard_states.hpp"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "input/minerals.hpp"
#include "thermo/embedded_data.hpp"

namespace dovrel::pt {

namespace {

constexpr double kPotassicLimit = 0.1;  // the feldspar model's own limits on x(san) and x(an)
constexpr double kCalcicLimit = 0.1;

struct NamedCondition {
  std::string_view text;
  RowCondition condition;
};
// The condition field must match one of these texts exactly; each text maps to one test in holds.
constexpr NamedCondition kConditions[] = {
    {"any", RowCondition::any},
    {"calcic group", RowCondition::calcic_group},
    {"Ibar1 plagioclase", RowCondition::ibar1_plagioclase},
    {"x(san) > 0.1 and x(an) < 0.1", RowCondition::potassic_not_calcic},
    {"x(san) > 0.1", RowCondition::potassic},
};

bool holds(RowCondition condition, const PhaseFacts& phase) {
  switch (condition) {
    case RowCondition::any:
      return true;
    case RowCondition::calcic_group:
      return phase.calcic_amphibole;
    case RowCondition::ibar1_plagioclase:
      return phase.ibar1_plagioclase;
    case RowCondition::potassic_not_calcic:
      // The comparisons are strict, so an x(san) of exactly 0.1 fails both potassic tests; x(san)
      // 0.3 with x(an) 0.1 passes potassic but not potassic_not_calcic.
      return phase.x_san > kPotassicLimit && phase.x_an < kCalcicLimit;
    case RowCondition::potassic:
      return phase.x_san > kPotassicLimit;
  }
  return false;
}

// Keeps empty parts so that adjacent separators preserve field positions: "a\t\tb" gives three
// parts, and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A blank field reads as 0; otherwise std::stod must consume the whole field. std::stod's
// std::invalid_argument and std::out_of_range both derive from std::logic_error, so "1.5x" or a
// non-number ends in the line's error.
double number_or_zero(std::string_view field, std::size_t line) {
  if (field.empty()) return 0;
  try {
    std::size_t used = 0;
    const double value = std::stod(std::string(field), &used);
    if (used == field.size()) return value;
  } catch (const std::logic_error&) {
  }
  throw std::runtime_error(fmt::format("standard states, line {}: \"{}\" is no number", line,
                                       field));
}

// "py -1*gr andr": terms separated by blanks, each an optional "coefficient*" and a name.
thermo::Combination parse_combination(std::string_view text, const thermo::Dataset& dataset,
                                      std::size_t line) {
  thermo::Combination combination;
  // Blank terms from repeated spaces are skipped, and a term without '*' has coefficient 1, so "py
  // -1*gr andr" gives py with 1, gr with −1 and andr with 1.
  for (std::string_view term : split(text, ' ')) {
    if (term.empty()) continue;
    double coefficient = 1;
    if (const std::size_t star = term.find('*'); star != std::string_view::npos) {
      coefficient = number_or_zero(term.substr(0, star), line);
      term = term.substr(star + 1);
    }
    const auto index = dataset.index_of(term);
    if (!index)
      throw std::runtime_error(
          fmt::format("standard states, line {}: no end-member \"{}\" in the dataset", line, term));
    combination.emplace_back(coefficient, *index);
  }
  return combination;
}

// The sign is always written, "+" for zero and above.
std::string signed_amount(double value, std::string_view unit) {
  return fmt::format("{}{} {}", value < 0 ? "-" : "+", std::abs(value), unit);
}

// Only non-zero corrections are appended, in the order dH, dS, dV, inside one pair of brackets
// after the combination.
std::string describe(const StandardState& state, const thermo::Dataset& dataset) {
  std::string text = combination_text(state.combination, dataset);
  std::vector<std::string> corrections;
  if (state.dh != 0) corrections.push_back("dH " + signed_amount(state.dh, "kJ"));
  if (state.ds != 0) corrections.push_back("dS " + signed_amount(state.ds, "kJ/K"));
  if (state.dv != 0) corrections.push_back("dV " + signed_amount(state.dv, "kJ/kbar"));
  if (!corrections.empty()) text += " (" + fmt::format("{}", fmt::join(corrections, ", ")) + ")";
  return text;
}

}  // namespace

// The first term carries a leading "-" only when it is negative; later terms are joined by " + "
// or " - ". A coefficient of size 1 shows just the name, so py with 1 and gr with −1 read "py -
// gr".
std::string combination_text(const thermo::Combination& combination,
                             const thermo::Dataset& dataset) {
  std::string text;
  for (const auto& [coefficient, index] : combination) {
    const std::string& name = dataset.end_members()[index].name;
    const double size = std::abs(coefficient);
    const std::string term = size == 1 ? name : fmt::format("{} {}", size, name);
    if (text.empty())
      text = (coefficient < 0 ? "-" : "") + term;
    else
      text += (coefficient < 0 ? " - " : " + ") + term;
  }
  return text;
}

// Fields are: 0 mineral or alias, 1 end-member name, 2 condition, 3 combination or "leave out",
// 4–6 dH, dS, dV, 7 reason. Fields past 3 may be missing and read as empty, which means zero
// corrections and an empty reason. A trailing CR is removed, and blank lines and lines starting
// with # are skipped.
StandardStates::StandardStates(std::string_view table, const thermo::Dataset& dataset)
    : dataset_(dataset) {
  std::size_t line = 0;
  for (std::string_view text : split(table, '\n')) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text.front() == '#') continue;
    const std::vector<std::string_view> fields = split(text, '\t');
    if (fields.size() < 4)
      throw std::runtime_error(fmt::format("standard states, line {}: too few fields", line));
    const auto mineral = find_mineral_or_alias(fields[0]);
    if (!mineral)
      throw std::runtime_error(
          fmt::format("standard states, line {}: unknown mineral \"{}\"", line, fields[0]));
    std::optional<RowCondition> condition;
    for (const NamedCondition& named : kConditions)
      if (named.text == fields[2]) condition = named.condition;
    if (!condition)
      throw std::runtime_error(
          fmt::format("standard states, line {}: unknown condition \"{}\"", line, fields[2]));
    Row row{*mineral, std::string(fields[1]), *condition, {}};
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
    row.state.reason = std::string(field(7));
    // A left-out row keeps only its reason; its combination and corrections are not read.
    if (fields[3] == "leave out") {
      row.state.left_out = true;
    } else {
      row.state.combination = parse_combination(fields[3], dataset, line);
      row.state.dh = number_or_zero(field(4), line);
      row.state.ds = number_or_zero(field(5), line);
      row.state.dv = number_or_zero(field(6), line);
      row.state.stands_for = describe(row.state, dataset);
    }
    rows_.push_back(std::move(row));
  }
}

// The first matching row wins, so a row with a specific condition applies only if it comes before
// an "any" row for the same mineral and name.
StandardState StandardStates::of(const PhaseFacts& phase, std::string_view name) const {
  for (const Row& row : rows_)
    if (row.mineral == phase.mineral && row.name == name && holds(row.condition, phase))
      return row.state;
  if (auto state = pure(name)) return *state;
  StandardState state;
  state.left_out = true;
  state.reason = "no end-member of this name in the dataset";
  return state;
}

// Only a dataset end-member with properties can stand for itself, with coefficient 1 and no
// corrections.
std::optional<StandardState> StandardStates::pure(std::string_view name) const {
  const auto index = dataset_.index_of(name);
  if (!index || !thermo::has_properties(dataset_.end_members()[*index])) return std::nullopt;
  StandardState state;
  state.combination = {{1.0, *index}};
  state.stands_for = std::string(name);
  return state;
}

// A function-local static: the table is parsed once, on the first call, and any parse error
// propagates out of that call.
const StandardStates& standard_states62() {
  static const StandardStates states(thermo::standard_states_62_text(), thermo::dataset62());
  return states;
}

}  // namespace dovrel::pt
