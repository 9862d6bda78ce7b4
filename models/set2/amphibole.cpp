// Amphibole, model set 2: the shared model with these energies and a three-member sodic group.
#include "models/set2/models.hpp"
#include "models/shared/amphibole.hpp"

namespace dovrel::set2 {

namespace {
using shared::AmphiboleSites;
using shared::SodicProportions;

constexpr std::string_view kModelText = "Mixing model of Ruvel et al. (2005)";
constexpr double kFeMgW = 17500;  // J

// Calcic group. Positions: tr, fact, ts, parg, gl, Fe3, K, M4 Fe-Mg, Mn, Ti.
constexpr InteractionMatrix<10> kCalcicW{{
    //  tr  fact     ts   parg    gl    Fe3  K
    {0, kJ(10), kJ(20), kJ(33), kJ(65), kJ(20), 0, 0, 0, 0},  // tr
    {0, 0, kJ(12.5), kJ(-1.9), kJ(39.3), kJ(12.5), 0, 0, 0, 0},  // fact
    {0, 0, 0, kJ(-38.5), kJ(25), 0, 0, 0, 0, 0},  // ts
    {0, 0, 0, 0, kJ(50), kJ(-38.5), 0, 0, 0, 0},  // parg
    {0, 0, 0, 0, 0, kJ(45.9), 0, 0, 0, 0},  // gl
    {}, {}, {}, {}, {},
}};

// Sodic group, J: gl, fgl, rieb (the fourth position is not used).
enum { gl, fgl, rieb };
constexpr InteractionMatrix<4> kSodicW{{
    // gl   fgl   rieb
    {0, 10000, 10000, 0},  // gl
    {0, 0, 0, 0},          // fgl
    {}, {},
}};
constexpr std::array<double, 4> kSodicAlpha{1, 1, 1, 1};

// The iron share alone splits gl from fgl; Fe3/2 is x(Fe3,M2).
SodicProportions sodic_proportions(const AmphiboleSites& s) {
  SodicProportions p{};
  p[gl] = 1 - s.xfe;
  p[fgl] = s.xfe - s.fe3_m2;
  p[rieb] = s.fe3_m2;
  return p;
}

constexpr shared::AmphiboleConstants kConstants{.model_text = kModelText,
                                                .femg_w = kFeMgW,
                                                .calcic_w = kCalcicW,
                                                .sodic_reported = 3,
                                                .sodic_w = kSodicW,
                                                .sodic_alpha = kSodicAlpha,
                                                .sodic_proportions = &sodic_proportions};
}  // namespace

ModelResult amphibole(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  return shared::amphibole(wt, conditions, kConstants);
}

}  // namespace dovrel::set2
