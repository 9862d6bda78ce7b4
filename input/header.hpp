// Oxide column names of a header, shared by the classic and the spreadsheet reader:
// case-insensitive, blanks and a trailing unit ignored ("SiO2", "sio2", "SiO2 (wt%)"), and the
// usual total-iron columns ("FeOt", "FeO*", "Fe2O3t") read as FeO.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formula/oxides.hpp"

namespace dovrel {

// Weight percent Fe2O3 to the weight percent FeO of the same iron.
inline constexpr double kFe2O3ToFeO = 0.89981;

struct OxideColumn {
  Oxide oxide;
  double factor = 1;        // the column's value times this is the weight percent of oxide
  bool total_iron = false;  // all the iron, given as FeO or as Fe2O3
};

// The oxide that a header name gives, if any.
std::optional<OxideColumn> find_oxide_column(std::string_view name);

// The oxide column of each header name, in order.
std::vector<std::optional<OxideColumn>> find_oxide_columns(std::span<const std::string_view> names);

// Two columns that give the same oxide (an FeO and a total-iron column, say) would leave one
// of them silently unused: the message naming both, or nothing when every oxide has at most
// one column.
std::optional<std::string> oxide_column_conflict(
    std::span<const std::string_view> names,
    const std::vector<std::optional<OxideColumn>>& columns);

// The warning for a line with more values than the header has columns, which decimal commas
// in a comma-separated line give.
std::string too_many_values(std::size_t values, std::size_t columns);

}  // namespace dovrel
