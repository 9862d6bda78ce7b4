/*
 * Finds a mineral code by linear search of kMineralCodes; an unknown code gives nullopt.
 */
#include "formula/oxides.hpp"

namespace dovrel {

std::optional<Mineral> find_mineral(std::string_view code) {
  for (std::size_t i = 0; i < kMineralCount; ++i)
    if (kMineralCodes[i] == code) return static_cast<Mineral>(i);
  return std::nullopt;
}

}  // namespace dovrel
