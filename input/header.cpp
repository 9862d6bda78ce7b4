/*
 * Maps header names to oxide columns. normalise lowercases a name and drops all blanks, then
 * removes at most one trailing unit, bare or bracketed, together with an underscore before it.
 * find_oxide_column compares the result with each oxide's lower-cased bare name, then with FeO or
 * Fe2O3 followed by a total-iron suffix. find_oxide_columns applies this to each name in order.
 * oxide_column_conflict then looks through that list for two columns landing on the same oxide.
 */
#include "input/header.hpp"

#include <array>
#include <cctype>

#include <fmt/format.h>

namespace dovrel {

namespace {

// Units that may follow an oxide name, bare or in brackets: "SiO2 wt%", "SiO2 (wt.%)".
constexpr std::array<std::string_view, 6> kUnits{"wt.-%", "wt.%", "wt-%", "wt%", "mass%", "%"};
// The empty pair lets a unit match with no bracket; it is tried before the bracketed forms.
constexpr std::array<std::array<std::string_view, 2>, 3> kBrackets{{{"", ""}, {"(", ")"}, {"[", "]"}}};

// What follows "FeO" or "Fe2O3" in a total-iron column: "FeOt", "FeO*", "Fe2O3(tot)".
constexpr std::array<std::string_view, 6> kTotalIronSuffixes{"t", "*", "tot", "total", "(t)",
                                                              "(tot)"};

// Lower case, without blanks, without a trailing unit and the '_' before it.
std::string normalise(std::string_view name) {
  std::string s;
  // Blanks are removed anywhere in the name, so "Si O2 wt %" becomes "sio2wt%".
  for (const char c : name)
    if (!std::isspace(static_cast<unsigned char>(c)))
      s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& [open, close] : kBrackets) {
    for (const std::string_view unit : kUnits) {
      const std::string suffix = fmt::format("{}{}{}", open, unit, close);
      // The name must be longer than the suffix, so a header that is only a unit, such as "%",
      // stays whole instead of becoming empty. Example: "SiO2_wt%" gives "sio2_wt%", then "sio2_"
      // after the unit, then "sio2".
      if (s.size() > suffix.size() && s.ends_with(suffix)) {
        s.resize(s.size() - suffix.size());
        if (s.ends_with('_')) s.pop_back();
        // Only one unit is removed: "sio2wt%%" keeps a "wt%" after its last "%" goes.
        return s;
      }
    }
  }
  return s;
}

std::string_view oxide_name(Oxide oxide) { return bare_name(kOxides[oxide].oxide_text); }

std::string lower_oxide_name(Oxide oxide) {
  std::string s(oxide_name(oxide));
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<OxideColumn> find_oxide_column(std::string_view name) {
  const std::string s = normalise(name);
  // After the plain oxide names, total iron is tried: "FeOt" normalises to "feot", which is "feo"
  // plus "t", giving FeO with factor 1.
  for (std::size_t i = 0; i < kOxideCount; ++i)
    if (s == lower_oxide_name(static_cast<Oxide>(i))) return OxideColumn{static_cast<Oxide>(i)};
  for (const std::string_view suffix : kTotalIronSuffixes) {
    if (s == lower_oxide_name(FeO) + std::string(suffix)) return OxideColumn{FeO, 1, true};
    // An Fe2O3 total is read as FeO: 10 in an "Fe2O3t" column counts as 8.9981 wt% FeO.
    if (s == lower_oxide_name(Fe2O3) + std::string(suffix))
      return OxideColumn{FeO, kFe2O3ToFeO, true};
  }
  return std::nullopt;
}

std::vector<std::optional<OxideColumn>> find_oxide_columns(
    std::span<const std::string_view> names) {
  std::vector<std::optional<OxideColumn>> columns;
  columns.reserve(names.size());
  for (const std::string_view name : names) columns.push_back(find_oxide_column(name));
  return columns;
}

std::optional<std::string> oxide_column_conflict(
    std::span<const std::string_view> names,
    const std::vector<std::optional<OxideColumn>>& columns) {
  // Every pair is compared once, later column against each earlier one, and the first clash found
  // ends the search. "FeO" then "FeOt" both give FeO, so the message names both and adds the
  // total-iron note.
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (!columns[j]) continue;
    for (std::size_t i = 0; i < j; ++i) {
      if (!columns[i] || columns[i]->oxide != columns[j]->oxide) continue;
      const bool iron = columns[i]->total_iron || columns[j]->total_iron;
      return fmt::format("the columns \"{}\" and \"{}\" both give {}{}; keep one of them",
                         names[i], names[j], oxide_name(columns[j]->oxide),
                         iron ? " (a total-iron column holds all the iron)" : "");
    }
  }
  return std::nullopt;
}

std::string too_many_values(std::size_t values, std::size_t columns) {
  return fmt::format("{} values for {} columns: decimal commas?", values, columns);
}

}  // namespace dovrel
