// The eleven analysed components and the 23 mineral codes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dovrel {

inline constexpr std::size_t kOxideCount = 11;

// Oxide order; the same positions name the cations (Si, Ti, Al, ...).
enum Oxide : std::size_t { SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O };
enum Cation : std::size_t { Si, Ti, Al, Cr, Fe3, Fe2, Mn, Mg, Ca, Na, K };

// Weight percents or cations per formula unit, in oxide order.
using OxideVector = std::array<double, kOxideCount>;

struct OxideInfo {
  std::string_view oxide_text;   // 5 characters, blanks included, as printed
  std::string_view cation_text;  // 5 characters, blanks included, as printed
  double molecular_weight;
  int oxygens;
  int cations;
};

inline constexpr std::array<OxideInfo, kOxideCount> kOxides{{
    {" SiO2", "   Si", 60.09, 2, 1},
    {" TiO2", "   Ti", 79.9, 2, 1},
    {"Al2O3", "   Al", 101.94, 3, 2},
    {"Cr2O3", "   Cr", 152.02, 3, 2},
    {"Fe2O3", "  Fe3", 159.7, 3, 2},
    {"  FeO", "  Fe2", 71.85, 1, 1},
    {"  MnO", "   Mn", 70.94, 1, 1},
    {"  MgO", "   Mg", 40.32, 1, 1},
    {"  CaO", "   Ca", 56.08, 1, 1},
    {" Na2O", "   Na", 61.98, 1, 2},
    {"  K2O", "    K", 94.2, 1, 2},
}};

// An oxide or cation name without the blanks it is printed with: "SiO2", "Fe3".
constexpr std::string_view bare_name(std::string_view printed) {
  while (printed.starts_with(' ')) printed.remove_prefix(1);
  return printed;
}

// Weight percent FeO to the weight percent Fe2O3 of the same iron. Kept as written on purpose,
// though 159.7/(2 · 71.85) is 1.1113431: the verified outputs were made with it.
inline constexpr double kFeOToFe2O3 = 1.111341;

inline constexpr std::size_t kMineralCount = 23;

// Mineral codes in the order that selects the model of each set.
enum Mineral : std::size_t {
  mu, bi, amph, fsp, ep, g, cpx, opx, chl, ta, scap, ol,
  ctd, cd, st, sp, carb, ilhem, spr, osm, stp, pmp, pre
};

inline constexpr std::array<std::string_view, kMineralCount> kMineralCodes{
    "mu", "bi", "amph", "fsp", "ep", "g", "cpx", "opx", "chl", "ta", "scap", "ol",
    "ctd", "cd", "st", "sp", "carb", "ilhem", "spr", "osm", "stp", "pmp", "pre"};

// The mineral of a sample code ("g"), if it is one of the 23 (case-sensitive).
std::optional<Mineral> find_mineral(std::string_view code);

}  // namespace dovrel
