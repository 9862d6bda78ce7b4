// Model set 62: the models of dovrel62, in mineral-code order.
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel {

const ModelSet& set62_models() {
  static const ModelSet set{
      "dovrel62",
      "Dovrel 62",
      "Output from program dovrel62.",
      {
          &set62::muscovite,     // mu
          &set62::biotite,       // bi
          &set62::amphibole,     // amph
          &set62::feldspar,      // fsp
          &shared::epidote,      // ep
          &set62::garnet,        // g
          &set62::clinopyroxene, // cpx
          &set62::orthopyroxene, // opx
          &shared::chlorite,     // chl
          &set62::talc,          // ta
          &shared::scapolite,    // scap
          &shared::olivine,      // ol
          &set62::chloritoid,    // ctd
          &set62::cordierite,    // cd
          &set62::staurolite,    // st
          &set62::spinel,        // sp
          &set62::carbonate,     // carb
          &set62::ilmenite_hematite, // ilhem
          &set62::sapphirine,    // spr
          &set62::osumilite,     // osm
          &shared::stilpnomelane, // stp
          &shared::pumpellyite,   // pmp
          &shared::prehnite,      // pre
      }};
  return set;
}

}  // namespace dovrel
