/*
 * Runs a mineral's model with the calling thread's undefined-arithmetic note cleared just before
 * the call and read just after it. A result is dropped when the note is set or a checked value is
 * not finite, and the kept result's texts are trimmed.
 */
#include "models/dispatcher.hpp"

#include <cmath>

#include "models/checked_arithmetic.hpp"

namespace dovrel {

namespace {

constexpr std::size_t kMaxText = 80;

// Trims owned text in place at 80 bytes.
void cut(std::string& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}

// Narrows the view without copying the constant text it points into.
void cut(std::string_view& text) { text = text.substr(0, kMaxText); }

// Only the first nend ln_a and gamma entries are checked; the rest hold the defaults -20 and 1.
bool all_finite(const ModelResult& r) {
  for (double c : r.cats)
    if (!std::isfinite(c)) return false;
  for (int i = 0; i < r.nend; ++i)
    if (!std::isfinite(r.ln_a[i]) || !std::isfinite(r.gamma[i])) return false;
  return std::isfinite(r.oxide_total) && std::isfinite(r.cation_total) &&
         std::isfinite(r.ferric_ratio);
}

}  // namespace

std::optional<ModelResult> evaluate_mineral(const ModelSet& set, Mineral mineral,
                                            OxideVector& wt, const Conditions& conditions,
                                            Console& console) {
  const Model model = set.models[mineral];
  if (model == nullptr) return std::nullopt;
  clear_undefined_arithmetic();
  ModelResult result = model(wt, Evaluation{conditions, console});
  if (met_undefined_arithmetic() || !all_finite(result)) return std::nullopt;
  // wt is checked as well because the model may rewrite its ferric and ferrous iron; a rejected
  // result still leaves wt rewritten.
  for (double w : wt)
    if (!std::isfinite(w)) return std::nullopt;
  cut(result.model_text);
  cut(result.ferric_text);
  cut(result.warning);
  return result;
}

}  // namespace dovrel
