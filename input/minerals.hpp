// Mineral names as people write them: the classic codes ("g"), the IUGS abbreviations
// (Whitney and Evans 2010, "Grt") and English names ("garnet"), all case-insensitive.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "formula/oxides.hpp"

namespace dovrel {

struct MineralAlias {
  std::string_view alias;  // as usually written; matched ignoring case
  Mineral mineral;
};

// Every alias besides the classic codes, grouped by mineral in mineral-code order.
inline constexpr MineralAlias kMineralAliases[] = {
    {"Ms", mu},      {"muscovite", mu},   {"Phg", mu},        {"phengite", mu},
    {"Pg", mu},      {"paragonite", mu},
    {"Bt", bi},      {"biotite", bi},     {"Phl", bi},        {"phlogopite", bi},
    {"Amp", amph},   {"amphibole", amph}, {"Hbl", amph},      {"hornblende", amph},
    {"Gln", amph},   {"glaucophane", amph}, {"Act", amph},    {"actinolite", amph},
    {"feldspar", fsp}, {"Pl", fsp},       {"plagioclase", fsp}, {"Kfs", fsp},
    {"K-feldspar", fsp}, {"Ab", fsp},     {"albite", fsp},    {"An", fsp},
    {"anorthite", fsp},
    {"epidote", ep}, {"Czo", ep},         {"clinozoisite", ep}, {"Zo", ep},
    {"zoisite", ep},
    {"Grt", g},      {"garnet", g},
    {"clinopyroxene", cpx}, {"Omp", cpx}, {"omphacite", cpx}, {"Di", cpx},
    {"diopside", cpx}, {"Aug", cpx},      {"augite", cpx},
    {"orthopyroxene", opx}, {"En", opx},  {"enstatite", opx},
    {"chlorite", chl},
    {"Tlc", ta},     {"talc", ta},
    {"Scp", scap},   {"scapolite", scap},
    {"olivine", ol},
    {"Cld", ctd},    {"chloritoid", ctd},
    {"Crd", cd},     {"cordierite", cd},
    {"staurolite", st},
    {"Spl", sp},     {"spinel", sp},      {"Mag", sp},        {"magnetite", sp},
    {"Chr", sp},     {"chromite", sp},    {"Hc", sp},         {"hercynite", sp},
    {"Cb", carb},    {"carbonate", carb}, {"Cal", carb},      {"calcite", carb},
    {"Dol", carb},   {"dolomite", carb},  {"Mgs", carb},      {"magnesite", carb},
    {"Sd", carb},    {"siderite", carb},
    {"Ilm", ilhem},  {"ilmenite", ilhem}, {"Hem", ilhem},     {"hematite", ilhem},
    {"sapphirine", spr},
    {"osumilite", osm},
    {"stilpnomelane", stp},
    {"pumpellyite", pmp},
    {"Prh", pre},    {"prehnite", pre},
};

// The mineral of a classic code or an alias, ignoring case and surrounding blanks. The
// classic codes keep their meaning: no alias is spelt like another mineral's code.
std::optional<Mineral> find_mineral_or_alias(std::string_view name);

// The aliases of one mineral, in table order (for help texts).
std::vector<std::string_view> aliases_of(Mineral mineral);

}  // namespace dovrel
