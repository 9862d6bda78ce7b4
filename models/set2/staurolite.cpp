// Staurolite: ideal Fe2-Mg mixing on the four X positions, Mn diluting both; all iron
// ferrous.
#include <cmath>

#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kStauroliteFormula;
  d.model_text = "4-site ideal Fe-Mg  mixing";
  d.ferric_text = "Ferric from:  all ferrous";
  return d;
}();
enum { mst, fst };
}  // namespace

ModelResult staurolite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  shared::staurolite_formula(wt, r);
  r.gamma.fill(1);
  const OxideVector c = r.cats;

  const double xfe = share(c[Fe2], c[Mg] + c[Mn]);
  r.ln_a[mst] = safeln(r.nsites, std::pow(1 - xfe, 4));
  r.ln_a[fst] = safeln(r.nsites, std::pow(xfe, 4));
  return r;
}

}  // namespace dovrel::set2
