// Ilmenite-hematite: two sites, Fe2 of site A taken as what balances Ti, coefficients from
// the asymmetric formalism.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set62 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kIlmeniteHematiteFormula;
  d.model_text = "2-site asymmetric non-ideal mixing";
  d.end_names = {"ilm", "hem", "pnt", "gei"};
  return d;
}();
enum { ilm = shared::IlmHem::ilm, hem = shared::IlmHem::hem, pnt = shared::IlmHem::mn_titanate,
       gei = shared::IlmHem::gei, kEnd };

// J.
constexpr InteractionMatrix<kEnd> kW{{
    //  ilm    hem   pnt    gei
    {{0, 31000, 2000, 4000}},  // ilm
    {{0, 0, 30000, 33000}},    // hem
    {{0, 0, 0, 4000}},         // pnt
    {{0, 0, 0, 0}},            // gei
}};
constexpr std::array<double, kEnd> kAlpha{1, 1.3, 1, 1};
}  // namespace

ModelResult ilmenite_hematite(OxideVector& wt, const Evaluation& evaluation) {
  const Conditions& conditions = evaluation.conditions;
  ModelResult r = described(kDescription);
  const double ti_b = shared::ilmenite_hematite_ideal(wt, r, shared::Fe2OnA::BalancesTi);

  std::array<double, kEnd> p{};
  p[ilm] = ti_b - r.cats[Mn] - r.cats[Mg];
  p[hem] = 1 - ti_b;
  p[pnt] = r.cats[Mn];
  p[gei] = r.cats[Mg];
  for (int k : {hem, ilm, pnt, gei})
    r.gamma[k] = std::exp(asfgamma(k, kW, kAlpha, p) / conditions.rt);
  return r;
}

}  // namespace dovrel::set62
