// The amphibole model that both sets run: ferric estimate, site terms, proportions, group
// test and ideal activities are common; the sets differ in their constants below.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "formula/sites.hpp"
#include "models/model.hpp"

namespace dovrel::shared {

// Site terms of one amphibole formula on 23 oxygens. Fractions of a site unless noted.
struct AmphiboleSites {
  double xfe;     // Fe2/(Fe2 + Mg)
  double b;       // Fe-Mg on M4 per formula unit
  double si_t1;
  double al_t1;
  double al_m2;
  double mg_m2;
  double fe_m2;
  double fe3_m2;  // Fe3/2
  double mg_m13;
  double fe_m13;
  double ca_m4;
  double na_m4;
  double mg4;     // Mg on M4 per formula unit (0 to 2)
  double fe4;     // Fe2 on M4 per formula unit (0 to 2)
  double na_a;
  double v_a;     // vacancy on A
};

// The calcic proportions run over ten positions: the five end-members, then Fe3, K, the
// Fe-Mg of M4, Mn and Ti.
inline constexpr std::size_t kCalcicPositions = 10;
// The sodic end-members, in order: gl, fgl, rieb, tr (a set may use the first three only).
inline constexpr std::size_t kSodicPositions = 4;
using SodicProportions = std::array<double, kSodicPositions>;

struct AmphiboleConstants {
  std::string_view model_text;  // kept by the calcic and no-group cases
  double femg_w;                // J, Mg-Fe2 of the Fe-Mg group
  InteractionMatrix<kCalcicPositions> calcic_w;  // J
  int sodic_reported;           // sodic end-members reported, from the first
  InteractionMatrix<kSodicPositions> sodic_w;  // J
  std::array<double, kSodicPositions> sodic_alpha;
  SodicProportions (*sodic_proportions)(const AmphiboleSites&);
};

// Normalisation factor of the ferric estimate, from the upper and lower limits that the
// amphibole formula puts on it (cations on 23 oxygens, before the estimate).
double amphibole_ferric_factor(const OxideVector& cats);

ModelResult amphibole(OxideVector& wt, const Conditions& conditions,
                      const AmphiboleConstants& constants);

}  // namespace dovrel::shared
