// Amphibole, model set 62: the shared model with these energies and a four-member sodic group.
#include "models/set62/models.hpp"
#include "models/shared/amphibole.hpp"

namespace dovrel::set62 {

namespace {
using shared::AmphiboleSites;
using shared::SodicProportions;

constexpr std::string_view kModelText = "Mixing model of Lodrey et al. (2007)";
constexpr double kFeMgW = 33500;  // J

// Calcic group. Positions: tr, fact, ts, parg, gl, Fe3, K, M4 Fe-Mg, Mn, Ti.
constexpr InteractionMatrix<10> kCalcicW{{
    //  tr fact    ts  parg    gl   Fe3     K
    {0, kJ(20), kJ(20), kJ(25), kJ(65), 0, kJ(25), 0, 0, 0},  // tr
    {0, 0, kJ(27.5), kJ(27), kJ(71), kJ(27.5), kJ(25), 0, 0, 0},  // fact
    {0, 0, 0, kJ(-40), kJ(25), 0, kJ(-30), 0, 0, 0},  // ts
    {0, 0, 0, 0, kJ(50), kJ(-40), kJ(10), 0, 0, 0},  // parg
    {0, 0, 0, 0, 0, kJ(25), kJ(50), 0, 0, 0},  // gl
    {0, 0, 0, 0, 0, 0, kJ(-40), 0, 0, 0},  // Fe3
    {}, {}, {}, {},
}};

// Sodic group, J: gl, fgl, rieb, tr.
enum { gl, fgl, rieb, tr };
constexpr InteractionMatrix<4> kSodicW{{
    // gl   fgl   rieb     tr
    {0, 12000, 12000, 65000},  // gl
    {0, 0, 0, 81000},          // fgl
    {0, 0, 0, 81000},          // rieb
    {},
}};
constexpr std::array<double, 4> kSodicAlpha{0.8, 0.8, 0.8, 0.8};

// The glaucophane pair shares the Al of M2 by the iron share; Fe3/2 is x(Fe3,M2).
SodicProportions sodic_proportions(const AmphiboleSites& s) {
  SodicProportions p{};
  p[gl] = (1 - s.xfe) * s.al_m2;
  p[fgl] = s.xfe * s.al_m2 - s.fe3_m2;
  p[rieb] = s.fe3_m2;
  p[tr] = s.mg_m2;
  return p;
}

constexpr shared::AmphiboleConstants kConstants{.model_text = kModelText,
                                                .femg_w = kFeMgW,
                                                .calcic_w = kCalcicW,
                                                .sodic_reported = 4,
                                                .sodic_w = kSodicW,
                                                .sodic_alpha = kSodicAlpha,
                                                .sodic_proportions = &sodic_proportions};
}  // namespace

ModelResult amphibole(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  return shared::amphibole(wt, conditions, kConstants);
}

}  // namespace dovrel::set62
