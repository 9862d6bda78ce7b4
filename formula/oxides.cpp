#include "formula/oxides.hpp"

namespace dovrel {

std::optional<Oxide> find_oxide(std::string_view header_field) {
  for (std::size_t i = 0; i < kOxideCount; ++i)
    if (bare_name(kOxides[i].oxide_text) == header_field) return static_cast<Oxide>(i);
  return std::nullopt;
}

std::optional<Mineral> find_mineral(std::string_view code) {
  for (std::size_t i = 0; i < kMineralCount; ++i)
    if (kMineralCodes[i] == code) return static_cast<Mineral>(i);
  return std::nullopt;
}

}  // namespace dovrel
