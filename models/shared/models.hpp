// Mineral models that both model sets use unchanged.
#pragma once

#include "models/model.hpp"

namespace dovrel::shared {

ModelResult olivine(OxideVector& wt, const Evaluation& evaluation);
ModelResult epidote(OxideVector& wt, const Evaluation& evaluation);
ModelResult stilpnomelane(OxideVector& wt, const Evaluation& evaluation);
ModelResult pumpellyite(OxideVector& wt, const Evaluation& evaluation);
ModelResult prehnite(OxideVector& wt, const Evaluation& evaluation);
ModelResult chlorite(OxideVector& wt, const Evaluation& evaluation);
ModelResult scapolite(OxideVector& wt, const Evaluation& evaluation);

// The parts of the descriptions that both sets share; each set's model adds its own.
inline constexpr ModelDescription kGarnetDescription{
    .model_text = "2-site mixing + Regular solution gammas",
    .ferric_text = "Ferric from:  Cation Sum = 8 for 12 oxygens",
    .parameter_line = "mixing terms from regular solution",
    .oxygens = 12,
    .nsites = 3,
};
inline constexpr ModelDescription kChloritoidDescription{
    .model_text = "2 site mixing:  (1-site Fe-Mg-Mn, 1/2-site Al-Fe3+)",
    .ferric_text = "Ferric from:  Cation Sum = 4 for 6 oxygens. Max Ratio = 0.2",
    .parameter_line = "WFeMg=1.5, WMgMn=1.5, WFeMn=0 (kJ)",
    .oxygens = 6,
    .nsites = 1,
    .end_names = {"mctd", "fctd", "mnctd"},
    .needs_h2o = true,
};
inline constexpr ModelDescription kCordieriteFormula{
    .ferric_text = "Ferric from:  Cation Sum = 11 for 18 oxygens. Max Ratio = 0.2",
    .oxygens = 18,
    .nsites = 2,
};
inline constexpr ModelDescription kStauroliteFormula{
    .oxygens = 46,
    .nsites = 4,
    .end_names = {"mst", "fst"},
    .needs_h2o = true,
};
inline constexpr ModelDescription kSapphirineFormula{
    .ferric_text = "Ferric from:  Cation Sum = 14 for 20 oxygens. Max Ratio = 0.7",
    .oxygens = 20,
    .nsites = 4,
};
inline constexpr ModelDescription kOsumiliteFormula{
    .ferric_text = "Ferric from:  Cation Sum = 18 for 30 oxygens. Max Ratio = 0.4",
    .oxygens = 30,
    .nsites = 3,
};
inline constexpr ModelDescription kIlmeniteHematiteFormula{
    .ferric_text = "Ferric from:  Cation Sum = 2 for 3 oxygens",
    .oxygens = 3,
    .nsites = 2,
};
inline constexpr ModelDescription kTalcFormula{
    .ferric_text = "Ferric from:  Cation Sum = 7 for 11 oxygens. Max Ratio = 0.1",
    .oxygens = 11,
    .nsites = 3,
    .end_names = {"ta", "fta", "tats"},
    .needs_h2o = true,
};
inline constexpr ModelDescription kSpinelFormula{
    .ferric_text = "Ferric from:  Cation Sum = 3 for 4 oxygens. Max Ratio = 0.9",
    .oxygens = 4,
};
inline constexpr ModelDescription kPyroxeneFormula{
    .ferric_text = "Ferric from:  Cation Sum = 4 for 6 oxygens",
    .oxygens = 6,
    .nsites = 2,
};

// Talc, both sets: the 11-oxygen formula with the ferric estimate above 7
// cations scaled to ferric_target, and the T1, M1 and M2 fractions. left is the work copy
// after the sites took their cations.
struct TalcSites {
  double si_t1, al_t1, al_m1, mg_m2, fe_m2, mg_m1, fe_m1;
  OxideVector left;
};
TalcSites talc_sites(OxideVector& wt, ModelResult& r, double ferric_target);

// Chloritoid, cordierite and staurolite, both sets: the formula (with the ferric estimate of
// chloritoid and cordierite).
void chloritoid_formula(OxideVector& wt, ModelResult& r);
void cordierite_formula(OxideVector& wt, ModelResult& r);
void staurolite_formula(const OxideVector& wt, ModelResult& r);
// Set-2 chloritoid and cordierite: Mg, Fe2 and Mn as fractions of their sum, and gamma[0..2]
// of their Mg, Fe2 and Mn end-members in a ternary regular solution with the energies Fe-Mg
// and Mg-Mn (Fe-Mn ideal) over `positions` positions.
struct FeMgMn {
  double mg, fe, mn;
};
FeMgMn fe_mg_mn_fractions(const OxideVector& cats);
void fe_mg_mn_regular(double w_femg, double w_mgmn, double positions, const FeMgMn& x,
                      double rt, ModelResult& r);

// Spinel, both sets: the formula and its ferric estimate.
void spinel_formula(OxideVector& wt, ModelResult& r);

// Ilmenite-hematite, both sets: end-member positions, the Fe2 of site A, and the common part
// (formula, ferric estimate, sites, ideal activities). Returns x(Ti,B).
namespace IlmHem {
enum : std::size_t { ilm, hem, mn_titanate, gei };
}
enum class Fe2OnA { BalancesTi, Analysed };
double ilmenite_hematite_ideal(OxideVector& wt, ModelResult& r, Fe2OnA fe2_on_a);

inline constexpr ModelDescription kCarbonateFormula{
    .ferric_text = "Ferric from:  all ferrous",
    .oxygens = 0,  // normalised to cations, not oxygens
    .needs_co2 = true,
};

// Carbonate, both sets: 2-cation normalisation, the dolomite A and B fractions and the
// structure test. fe_b and mg_b are 0 without Fe2, Mg and Mn.
struct CarbonateSites {
  double ca_a, fe_b, mg_b;
  bool dolomite;
};
CarbonateSites carbonate_sites(const OxideVector& wt, ModelResult& r);
// The ordered dolomite and ankerite terms with a Fe-Mg energy w_fe_mg (J).
void dolomite_activities(const CarbonateSites& s, double w_fe_mg, double rt, std::size_t dol,
                         std::size_t ank, ModelResult& r);

// Sapphirine and osumilite formulas, both sets: normalisation, ferric estimate and (osumilite)
// the site fractions of A, B, C and T.
void sapphirine_formula(OxideVector& wt, ModelResult& r);
struct OsumiliteSites {
  double x_fe, si_t, al_t, al_c, mg_c, mg_b, fe_b, k_a;
};
OsumiliteSites osumilite_sites(OxideVector& wt, ModelResult& r);

// Garnet formula common to both sets: 12-oxygen normalisation, ferric estimate and
// the Y site. al is the Al fraction of Y before Fe3 and Ti take their room.
struct GarnetY {
  double al, fe3, cr;
};
GarnetY garnet_formula(OxideVector& wt, ModelResult& r);

// The square root of 2 in the Tschermak activities of both pyroxenes, truncated to six
// figures as the model was first written. Kept on purpose: the verified outputs were made with
// it. The full value would raise ln a by 2.5e-6, which changes no printed digit of the example
// or the published analyses but could move a last digit on another analysis.
inline constexpr double kTruncatedSqrt2 = 1.41421;

// Pyroxene formula on 6 oxygens with the ferric estimate to 4 cations, the cation deficit v
// and the T, M1 and M2-Mg fills. c is the work copy of cats, less what the fills took.
struct PyroxeneSites {
  OxideVector c;
  double v, t_si, t_al, m1_al, m1_mg, m1_fe2, m2_mg;
};
PyroxeneSites pyroxene_sites(OxideVector& wt, ModelResult& r, double max_ferric_ratio,
                             bool warn_high_si);
ModelResult clinopyroxene(OxideVector& wt, const Conditions& conditions, bool warn_high_si);
ModelResult orthopyroxene(OxideVector& wt, const Conditions& conditions, bool warn_high_si);

}  // namespace dovrel::shared
