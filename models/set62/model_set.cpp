// Model set 62: the models of dovrel62, each placed by its mineral code.
#include "models/set62/models.hpp"
#include "models/shared/models.hpp"

namespace dovrel {

namespace {
// Fills the table by mineral code at compile time: set62 supplies the models declared in
// models.hpp, shared supplies the rest, and any code not assigned here stays a value-initialised
// null entry.
constexpr std::array<Model, kMineralCount> models_by_mineral() {
  std::array<Model, kMineralCount> m{};
  m[mu] = &set62::muscovite;
  m[bi] = &set62::biotite;
  m[amph] = &set62::amphibole;
  m[fsp] = &set62::feldspar;
  m[ep] = &shared::epidote;
  m[g] = &set62::garnet;
  m[cpx] = &set62::clinopyroxene;
  m[opx] = &set62::orthopyroxene;
  m[chl] = &shared::chlorite;
  m[ta] = &set62::talc;
  m[scap] = &shared::scapolite;
  m[ol] = &shared::olivine;
  m[ctd] = &set62::chloritoid;
  m[cd] = &set62::cordierite;
  m[st] = &set62::staurolite;
  m[sp] = &set62::spinel;
  m[carb] = &set62::carbonate;
  m[ilhem] = &set62::ilmenite_hematite;
  m[spr] = &set62::sapphirine;
  m[osm] = &set62::osumilite;
  m[stp] = &shared::stilpnomelane;
  m[pmp] = &shared::pumpellyite;
  m[pre] = &shared::prehnite;
  return m;
}
constexpr std::array<Model, kMineralCount> kModels = models_by_mineral();
// Because kModels is constexpr, this check of the finished table runs when the program is built,
// before any caller can read it.
static_assert(every_mineral_has_a_model(kModels));
}  // namespace

const ModelSet& set62_models() {
  // A function-local static, built once on the first call; every caller then gets a reference to
  // the same set, made from kModels.
  static const ModelSet set{.program = "dovrel62",
                            .caption = "Dovrel 62",
                            .title_line = "Output from program dovrel62.",
                            .models = kModels,
                            .name = "62"};
  return set;
}

}  // namespace dovrel
