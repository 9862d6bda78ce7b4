// Ilmenite-hematite: two sites, the analysed Fe2 on site A, ideal mixing.
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr std::string_view kModelText = "2-site ideal mixing ";
}  // namespace

ModelResult ilmenite_hematite(OxideVector& wt, const Conditions& /*conditions*/,
                              Console& /*console*/) {
  ModelResult r;
  r.gamma.fill(1);  // ideal
  shared::ilmenite_hematite_ideal(wt, r, kModelText, "prh", shared::Fe2OnA::Analysed);
  return r;
}

}  // namespace dovrel::set2
