// Small model sets with simple, hand-checkable models for tests of the frame.
#pragma once

#include <cmath>

#include "models/model.hpp"

namespace dovrel::testing {

// cats = 2 · wt; one end-member with ln a = MgO/100 − 1; the ferric ratio is read from
// wt[TiO2] / 10 so tests can set it.
inline ModelResult linear_model(OxideVector& wt, const Evaluation&) {
  ModelResult r;
  r.model_text = "linear";
  r.ferric_text = "none";
  r.oxygens = 4;
  r.nsites = 1;
  r.nend = 1;
  r.end_names[0] = "lin";
  for (std::size_t i = 0; i < kOxideCount; ++i) r.cats[i] = 2 * wt[i];
  r.ln_a[0] = wt[MgO] / 100 - 1;
  r.ferric_ratio = wt[TiO2] / 10;
  return r;
}

// Divides by MgO: undefined for an analysis without it.
inline ModelResult dividing_model(OxideVector& wt, const Evaluation&) {
  ModelResult r;
  r.nend = 1;
  r.ln_a[0] = std::log(wt[SiO2] / wt[MgO]);
  return r;
}

// Texts longer than 80 characters.
inline ModelResult wordy_model(OxideVector&, const Evaluation&) {
  ModelResult r;
  static const std::string model_text(100, 'm');
  static const std::string ferric_text(81, 'f');
  r.model_text = model_text;
  r.ferric_text = ferric_text;
  r.warning = std::string(80, 'w');
  return r;
}

inline const ModelSet& fake_models() {
  static const ModelSet set = [] {
    ModelSet s{"fake", "Fake", "", {}};
    s.models[ol] = &linear_model;
    s.models[g] = &dividing_model;
    s.models[mu] = &wordy_model;
    return s;
  }();
  return set;
}

}  // namespace dovrel::testing
