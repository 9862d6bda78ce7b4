/*
 * Turns what is typed in the P–T controls into PtRunSettings, or into one message for people, and
 * lists samples for those controls. pt_settings parses the start P and T and puts the given value
 * of a one-unknown mode over one of them. It then checks the result with conditions_error and
 * merges the checked boxes with the typed other phases. It reads the H2O and CO2 activities only
 * where those are among the pure phases. The first problem found ends it as the string
 * alternative.
 */
#include "run/pt_form.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "app/front_end.hpp"

namespace dovrel {

namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Blanks and tabs are trimmed at both ends, and text with nothing else gives nothing without
// calling parse_number; "  6.5 " has begin 2 and end 4, so "6.5" is parsed.
std::optional<double> number(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t");
  const auto end = text.find_last_not_of(" \t");
  if (begin == std::string_view::npos) return std::nullopt;
  return parse_number(text.substr(begin, end - begin + 1));
}

std::string not_a_number(std::string_view field, std::string_view text) {
  return fmt::format("The {} must be a number, got \"{}\".", field, text);
}

}  // namespace

std::vector<std::string> other_phase_names(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    // With no separator left, find_first_of gives npos and min turns it into the text's size, so
    // the last name is taken too.
    const std::size_t end = std::min(text.find_first_of(", \t", start), text.size());
    // Runs of separators, as in "q, ky", leave empty pieces, which are dropped here.
    if (end > start) names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::optional<std::string> other_phases_error(std::string_view text) {
  for (const std::string& name : other_phase_names(text))
    if (auto error = pure_phase_error(name)) return *error;
  return std::nullopt;
}

std::variant<PtRunSettings, std::string> pt_settings(const PtForm& form) {
  PtRunSettings settings;
  settings.mode = form.mode;
  settings.independent = form.independent;
  const auto p = number(form.start_p);
  if (!p) return not_a_number("start pressure (P kb, above)", form.start_p);
  const auto t = number(form.start_t);
  if (!t) return not_a_number("start temperature (T C, above)", form.start_t);
  settings.p_kbar = *p;
  settings.t_c = *t;
  // The given value replaces the start T for p_at_t and the start P for the other one-unknown
  // mode, before the conditions check, so the check sees the values the run uses.
  if (form.mode != pt::Mode::pt) {
    const bool at_t = form.mode == pt::Mode::p_at_t;
    const auto given = number(form.given);
    if (!given) return not_a_number(at_t ? "given temperature" : "given pressure", form.given);
    (at_t ? settings.t_c : settings.p_kbar) = *given;
  }
  // Only P and T are filled, and these are the only fields conditions_error reads.
  RunSettings conditions;
  conditions.pressure_kbar = settings.p_kbar;
  conditions.temperature_c = settings.t_c;
  if (auto error = conditions_error(conditions)) return *error;

  std::vector<std::string> with = form.pure_phases;
  if (auto error = other_phases_error(form.other_phases)) return *error;
  // The checked boxes come first in their order, then each typed name not already present, so
  // typing "q" with its box checked adds nothing.
  for (std::string& name : other_phase_names(form.other_phases))
    if (!contains(with, name)) with.push_back(std::move(name));
  // An activity field is read only where its phase is among the pure phases; otherwise its text is
  // ignored even if it is no number. The test !(x > 0) also rejects a NaN.
  for (const auto& [name, text] : {std::pair{"H2O", &form.a_h2o}, std::pair{"CO2", &form.a_co2}}) {
    if (!contains(with, name)) continue;
    const auto activity = number(*text);
    if (!activity || !(*activity > 0))
      return fmt::format("The activity of {} must be a number above 0, got \"{}\".", name, *text);
    settings.activities.emplace_back(name, *activity);
  }
  settings.with = std::move(with);
  return settings;
}

// q is always first, then H2O if any sample needs it, then CO2; no samples gives just q.
std::vector<std::string> default_pure_phases(const std::vector<const RunSample*>& samples) {
  std::vector<std::string> names{"q"};
  if (std::any_of(samples.begin(), samples.end(), [](const RunSample* s) { return s->needs_h2o; }))
    names.emplace_back("H2O");
  if (std::any_of(samples.begin(), samples.end(), [](const RunSample* s) { return s->needs_co2; }))
    names.emplace_back("CO2");
  return names;
}

std::vector<std::string> assemblage_names(const std::vector<RunSample>& samples) {
  std::vector<std::string> names;
  for (const RunSample& sample : samples)
    if (sample.record.assemblage && !contains(names, *sample.record.assemblage))
      names.push_back(*sample.record.assemblage);
  return names;
}

// map::emplace never overwrites, so each mineral keeps its first position, and stable_sort keeps
// input order within a mineral. Minerals g, bi, g, pl give first positions 0, 1 and 3 and the
// order 0, 2, 1, 3.
std::vector<std::size_t> listing_order(const std::vector<RunSample>& samples) {
  std::map<std::string, std::size_t> first;  // mineral: its first sample's position
  for (std::size_t i = 0; i < samples.size(); ++i) first.emplace(samples[i].mineral, i);
  std::vector<std::size_t> order(samples.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return first.at(samples[a].mineral) < first.at(samples[b].mineral);
  });
  return order;
}

}  // namespace dovrel
