// Osumilite: ideal mixing on A, B, C (three positions) and T.
#include "formula/sites.hpp"
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel::set2 {

namespace {
constexpr ModelDescription kDescription = [] {
  ModelDescription d = shared::kOsumiliteFormula;
  d.model_text =
      "ideal  mixing-on-sites: [K,Na] (Mg,Fe)2 [Al,Mg,Fe]3 Si10 [Al,Si]2 O30";
  d.end_names = {"osm1", "osm2", "fosm"};
  return d;
}();
enum { osm1, osm2, fosm };
}  // namespace

ModelResult osumilite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  const shared::OsumiliteSites s = shared::osumilite_sites(wt, r);

  // Powers follow the site multiplicities: two B positions, three C positions and two T positions.
  const double mg_b2 = s.mg_b * s.mg_b;
  const double al_c3 = s.al_c * s.al_c * s.al_c;
  const double al_t2 = s.al_t * s.al_t;
  r.ln_a[osm1] = safeln(3, mg_b2 * s.k_a * al_c3 * al_t2);
  // osm2 puts one Mg on C and one Si on T, so it takes single factors of those in place of the
  // squared and cubed Al terms.
  r.ln_a[osm2] = safeln(3, 27 * s.k_a * mg_b2 * s.mg_c * s.al_c * s.al_c * s.si_t * s.al_t);
  r.ln_a[fosm] = safeln(3, s.fe_b * s.fe_b * s.k_a * al_c3 * al_t2);
  // Only ideal activities are set; temperature and pressure are not read.
  return r;
}

}  // namespace dovrel::set2
