// Model set 2: the models of dovrel2, each placed by its mineral code.
#include "models/set2/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel {

namespace {
// Builds at compile time the table indexed by mineral code; each slot points to a set-2 model or
// to one shared with the other set.
constexpr std::array<Model, kMineralCount> models_by_mineral() {
  std::array<Model, kMineralCount> m{};
  m[mu] = &set2::muscovite;
  m[bi] = &set2::biotite;
  m[amph] = &set2::amphibole;
  m[fsp] = &set2::feldspar;
  m[ep] = &shared::epidote;
  m[g] = &set2::garnet;
  m[cpx] = &set2::clinopyroxene;
  m[opx] = &set2::orthopyroxene;
  m[chl] = &shared::chlorite;
  m[ta] = &set2::talc;
  m[scap] = &shared::scapolite;
  m[ol] = &shared::olivine;
  m[ctd] = &set2::chloritoid;
  m[cd] = &set2::cordierite;
  m[st] = &set2::staurolite;
  m[sp] = &set2::spinel;
  m[carb] = &set2::carbonate;
  m[ilhem] = &set2::ilmenite_hematite;
  m[spr] = &set2::sapphirine;
  m[osm] = &set2::osumilite;
  m[stp] = &shared::stilpnomelane;
  m[pmp] = &shared::pumpellyite;
  m[pre] = &shared::prehnite;
  return m;
}
constexpr std::array<Model, kMineralCount> kModels = models_by_mineral();
// Stops the build if every_mineral_has_a_model rejects the table, so a mineral code added without
// a model cannot compile.
static_assert(every_mineral_has_a_model(kModels));
}  // namespace

const ModelSet& set2_models() {
  // A function-local static is built once on the first call and then returned by reference on
  // every call; C++ makes that first initialisation thread-safe. The title line is left empty.
  static const ModelSet set{.program = "dovrel2",
                            .caption = "Dovrel 2",
                            .title_line = "",
                            .models = kModels,
                            .name = "2"};
  return set;
}

}  // namespace dovrel
