/*
 * Resolves mineral names. Spaces are trimmed from the name, which is then compared ignoring case,
 * first with the classic codes in code order and then with the alias table. aliases_of collects
 * the aliases of one mineral in table order.
 */
#include "input/minerals.hpp"

#include <algorithm>
#include <cctype>

namespace dovrel {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The four-iterator std::equal treats different lengths as unequal, so "g" never matches "Grt".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<Mineral> find_mineral_or_alias(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (std::size_t i = 0; i < kMineralCount; ++i)
    if (equal_ignoring_case(kMineralCodes[i], name)) return static_cast<Mineral>(i);
  for (const MineralAlias& a : kMineralAliases)
    if (equal_ignoring_case(a.alias, name)) return a.mineral;
  return std::nullopt;
}

std::vector<std::string_view> aliases_of(Mineral mineral) {
  std::vector<std::string_view> names;
  for (const MineralAlias& a : kMineralAliases)
    if (a.mineral == mineral) names.push_back(a.alias);
  return names;
}

}  // namespace dovrel
