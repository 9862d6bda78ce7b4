// Steps that the muscovite and biotite models of both sets share.
#pragma once

#include "formula/sites.hpp"
#include "models/model.hpp"

namespace dovrel::shared {

// Ferric estimate of the micas on 11 oxygens: when the tetrahedral plus octahedral cation sum
// (all but Na, Ca, K) exceeds `target`, the analysis gives no Fe2O3 and some FeO.
void mica_ferric(OxideVector& wt, ModelResult& r, double target, double max_ratio);

// Muscovite site fractions and the proportions of mu, cel, fcel and pa, from the cations and
// the excess octahedral occupancy o (which the two sets reckon differently).
struct MuscoviteSites {
  double xfe;     // Fe2/(Fe2 + Mg)
  double a;       // Al per T1 position
  double v;       // A-site vacancy
  double o;       // octahedral occupancy beyond 6 cations
  double k_a, na_a, ca_a;
  double v_m1;
  double al_m2a, mg_m2a, fe_m2a;
  double al_m2b;
  double al_t1, si_t1;
  double p_mu, p_cel, p_fcel, p_pa;
};

// What both sets' muscovite and biotite models share of their descriptions.
inline constexpr ModelDescription kMuscoviteFormula{
    .ferric_text = "Ferric from:  Tet + Oct cation sum = 6.05 for 11 oxygens. Max Ratio = 0.7",
    .oxygens = 11,
    .nsites = 2,
    .end_names = {"mu", "cel", "fcel", "pa"},
    .needs_h2o = true,
};
inline constexpr ModelDescription kBiotiteFormula{
    .model_text =
        "Al-M1 ordered, site-mixing model  + macroscopic RS gammas: (ann, phl, east, obi)",
    .ferric_text = "Ferric from:  Tet + Oct cation sum = 6.9 for 11 oxygens. Max Ratio = 0.15",
    .oxygens = 11,
    .nsites = 3,
    .end_names = {"phl", "ann", "east"},
    .needs_h2o = true,
};

// The muscovite formula on 11 oxygens with its ferric estimate.
void muscovite_formula(OxideVector& wt, ModelResult& r);

// `cap_al_m2a`: Al on M2A at most 1.
MuscoviteSites muscovite_sites(const OxideVector& cats, double o, bool cap_al_m2a);

// ln a of mu, cel, fcel and pa, the first four end-members of both sets.
void muscovite_ln_a(const MuscoviteSites& x, ModelResult& r);

// Proportions of the formalism: mu, cel, fcel, pa in the first four positions, Fe3 and Ti in
// the positions `ferric` and `titanium`, the rest 0.
template <std::size_t N>
std::array<double, N> muscovite_proportions(const MuscoviteSites& x, const OxideVector& cats,
                                            std::size_t ferric, std::size_t titanium) {
  std::array<double, N> p{};
  p[0] = x.p_mu;
  p[1] = x.p_cel;
  p[2] = x.p_fcel;
  p[3] = x.p_pa;
  p[ferric] = cats[Fe3];
  p[titanium] = cats[Ti];
  return p;
}

// The biotite formula on 11 oxygens with its ferric estimate and two Si on the fixed
// tetrahedral site.
struct BiotiteFormula {
  OxideVector c;  // the cations left after the tetrahedral filling
  double si_t1;   // Si placed per T1 position
  double al_t1;   // Al placed per T1 position
  double al;      // octahedral Al
};
BiotiteFormula biotite_formula(OxideVector& wt, ModelResult& r);

struct BiotiteSites {
  double k;
  double si_t1, al_t1;
  double al_m1, mg_m1, fe_m1;
  double mg_m2, fe_m2;
};

// ln a of phl, ann and east, the end-members both sets report.
void biotite_ln_a(const BiotiteSites& x, ModelResult& r);

}  // namespace dovrel::shared
