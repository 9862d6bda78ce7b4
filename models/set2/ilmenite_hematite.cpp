// Ilmenite-hematite: two sites, the analysed Fe2 on site A, ideal mixing.
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kIlmeniteHematiteFormula;
  d.model_text = "2-site ideal mixing ";
  d.end_names = {"ilm", "hem", "prh", "gei"};
  return d;
}();
}  // namespace

ModelResult ilmenite_hematite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);  // ideal: every gamma stays 1
  shared::ilmenite_hematite_ideal(wt, r, shared::Fe2OnA::Analysed);
  return r;
}

}  // namespace dovrel::set2
