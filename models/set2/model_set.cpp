// Model set 2: the models of dovrel2, in mineral-code order.
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel {

const ModelSet& set2_models() {
  static const ModelSet set{
      "dovrel2",
      "Dovrel 2",
      "",
      {
          &set2::muscovite,      // mu
          &set2::biotite,        // bi
          &set2::amphibole,      // amph
          &set2::feldspar,       // fsp
          &shared::epidote,      // ep
          &set2::garnet,         // g
          &set2::clinopyroxene,  // cpx
          &set2::orthopyroxene,  // opx
          &shared::chlorite,     // chl
          &set2::talc,           // ta
          &shared::scapolite,    // scap
          &shared::olivine,      // ol
          &set2::chloritoid,     // ctd
          &set2::cordierite,     // cd
          &set2::staurolite,     // st
          &set2::spinel,         // sp
          &set2::carbonate,      // carb
          &set2::ilmenite_hematite, // ilhem
          &set2::sapphirine,     // spr
          &set2::osumilite,      // osm
          &shared::stilpnomelane, // stp
          &shared::pumpellyite,   // pmp
          &shared::prehnite,      // pre
      }};
  return set;
}

}  // namespace dovrel
