// The mineral models of model set 62 that differ from the other set, in mineral-code order.
#pragma once

#include "models/model.hpp"

namespace dovrel::set62 {

ModelResult muscovite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult biotite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult amphibole(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult feldspar(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult garnet(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult clinopyroxene(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult orthopyroxene(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult talc(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult chloritoid(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult cordierite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult staurolite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult spinel(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult carbonate(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult ilmenite_hematite(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult sapphirine(OxideVector& wt, const Conditions& conditions, Console& console);
ModelResult osumilite(OxideVector& wt, const Conditions& conditions, Console& console);

}  // namespace dovrel::set62
