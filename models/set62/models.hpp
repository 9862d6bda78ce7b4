// The mineral models of model set 62 that differ from the other set, in mineral-code order.
#pragma once

#include "models/model.hpp"

namespace dovrel::set62 {

// Each model takes the analysis by non-const reference, so it may change the weight percents it is
// given, as staurolite does when Fe2O3 is zero, and returns a fresh ModelResult.
ModelResult muscovite(OxideVector& wt, const Evaluation& evaluation);
ModelResult biotite(OxideVector& wt, const Evaluation& evaluation);
ModelResult amphibole(OxideVector& wt, const Evaluation& evaluation);
ModelResult feldspar(OxideVector& wt, const Evaluation& evaluation);
ModelResult garnet(OxideVector& wt, const Evaluation& evaluation);
ModelResult clinopyroxene(OxideVector& wt, const Evaluation& evaluation);
ModelResult orthopyroxene(OxideVector& wt, const Evaluation& evaluation);
ModelResult talc(OxideVector& wt, const Evaluation& evaluation);
// Of the Evaluation, these models use conditions: rt divides the asfgamma energy before exp gives
// gamma, and pressure and temperature set the P-T dependent energies.
ModelResult chloritoid(OxideVector& wt, const Evaluation& evaluation);
ModelResult cordierite(OxideVector& wt, const Evaluation& evaluation);
ModelResult staurolite(OxideVector& wt, const Evaluation& evaluation);
ModelResult spinel(OxideVector& wt, const Evaluation& evaluation);
ModelResult carbonate(OxideVector& wt, const Evaluation& evaluation);
ModelResult ilmenite_hematite(OxideVector& wt, const Evaluation& evaluation);
ModelResult sapphirine(OxideVector& wt, const Evaluation& evaluation);
ModelResult osumilite(OxideVector& wt, const Evaluation& evaluation);

}  // namespace dovrel::set62
