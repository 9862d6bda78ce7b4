// Chloritoid texts and formula that both model sets use; the sets differ in the M2
// fractions and the activity coefficients.
#include "models/shared/models.hpp"

namespace dovrel::shared {

namespace {
constexpr std::string_view kModelText = "2 site mixing:  (1-site Fe-Mg-Mn, 1/2-site Al-Fe3+)";
constexpr std::string_view kParameterText = "WFeMg=1.5, WMgMn=1.5, WFeMn=0 (kJ)";
constexpr std::string_view kFerricText =
    "Ferric from:  Cation Sum = 4 for 6 oxygens. Max Ratio = 0.2";
constexpr double kOxygens = 6;
constexpr double kCationSum = 4;
constexpr double kMaxFerricRatio = 0.2;
}  // namespace

void chloritoid_formula(OxideVector& wt, ModelResult& r) {
  r.model_text = kModelText;
  r.warning = kParameterText;
  r.ferric_text = kFerricText;
  r.oxygens = kOxygens;
  r.nend = 3;
  r.nsites = 1;
  r.needs_h2o = true;
  r.end_names[0] = "mctd";
  r.end_names[1] = "fctd";
  r.end_names[2] = "mnctd";
  oxnorm(wt, kOxygens, r);
  ferric_if_due(wt, r, r.cation_total, kCationSum, kOxygens, kMaxFerricRatio);
}

}  // namespace dovrel::shared
