// Pumpellyite: octahedral Al and Fe3 shared between M2 and the mixed M1 site, ideal mixing.
#include <algorithm>
#include <cmath>

#include "formula/sites.hpp"
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr double kOxygens = 24.5;
constexpr int kNsites = 6;
constexpr ModelDescription kDescription{
    .model_text = "Ideal M2-M1 site mixing",
    .ferric_text = "Ferric from:  Al + Cr + Ti + Fe3 = 5 for 24.5 oxygens. Max Ratio = 0.9",
    .oxygens = kOxygens,
    .nsites = kNsites,
    .end_names = {"mapm", "fapm", "julg"},
};
constexpr double kTrivalent = 5;  // Al + Cr + Ti + Fe3 per formula unit
constexpr double kMaxFerricRatio = 0.9;
constexpr double kTetrahedral = 6;  // Si + tetrahedral Al
constexpr double kM2 = 4;           // M2 positions
enum { mapm, fapm, julg };

double positive_part(double amount) { return amount > 0 ? amount : 0; }
}  // namespace

ModelResult pumpellyite(OxideVector& wt, const Evaluation& /*evaluation*/) {
  ModelResult r = described(kDescription);
  oxnorm(wt, kOxygens, r);

  // Scaling by 44/b and turning 49·(1 − 44/b) of Fe2 into Fe3 leaves Al + Cr + Ti + Fe3 at 5.
  const double charge = 2 * kOxygens;
  const double total = charge - r.cats[Al] - r.cats[Cr] - r.cats[Ti];
  const double target = charge - kTrivalent;
  ferric_if_due(wt, r, total, target, kOxygens, kMaxFerricRatio);

  const OxideVector& c = r.cats;
  const double al_t = std::max(kTetrahedral - c[Si], 0.0);
  const double al_o = c[Al] - al_t;
  const double x_fe3 = share(c[Fe3], al_o);  // Fe3 share of the octahedral trivalent cations
  const double m2_room = kM2 - c[Cr] - c[Ti];
  const double al_m2 = (1 - x_fe3) * m2_room;
  const double fe3_m2 = x_fe3 * m2_room;
  const double fe3_m1 = positive_part(c[Fe3] - fe3_m2);
  const double al_m1 = positive_part(al_o - al_m2);

  const double al_m2_term = std::pow(al_m2 / kM2, 4);
  r.ln_a[mapm] = safeln(kNsites, al_m2_term * c[Mg] * al_m1);
  r.ln_a[fapm] = safeln(kNsites, al_m2_term * c[Fe2] * al_m1);
  r.ln_a[julg] = safeln(kNsites, std::pow(fe3_m2 / kM2, 4) * c[Fe2] * fe3_m1);
  return r;
}

}  // namespace dovrel::shared
