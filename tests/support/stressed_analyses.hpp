// Analyses pushed to the edges where models meet undefined arithmetic: each example analysis
// with oxides taken out, left alone, multiplied up or down, and pseudo-random mixtures of those,
// for every mineral, at conditions from the coldest to the hottest a run takes.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "input/minerals.hpp"
#include "input/reader.hpp"
#include "models/model.hpp"

namespace dovrel::testing {

struct StressedAnalysis {
  Mineral mineral;
  OxideVector wt;  // as a run hands it to the model: in weight percent
};

inline std::vector<StressedAnalysis> stressed_analyses(const char* example_file,
                                                       int random_per_example = 150) {
  std::ifstream in(example_file);
  if (!in) throw std::runtime_error("cannot read the example analyses");
  AnalysisReader reader(in, [](std::size_t, const std::string&) {});
  std::vector<StressedAnalysis> out;
  const auto add = [&out](Mineral m, OxideVector wt) {
    wtpercent(wt);
    out.push_back({m, wt});
  };
  std::uint64_t state = 0x9e3779b97f4a7c15;
  const auto next_random = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state >> 33);
  };
  constexpr double kFactors[] = {0, 0, 1e-4, 0.05, 1, 1, 1, 3, 40};
  while (const auto record = reader.next()) {
    const auto mineral = find_mineral_or_alias(record->code);
    if (!mineral) continue;
    const OxideVector base = record->wt;
    add(*mineral, base);
    add(*mineral, OxideVector{});
    for (std::size_t i = 0; i < kOxideCount; ++i) {
      OxideVector without = base, alone{}, more = base, less = base;
      without[i] = 0;
      alone[i] = base[i] > 0 ? base[i] : 10;
      more[i] = base[i] * 30 + 20;
      less[i] = base[i] * 1e-3;
      for (const OxideVector& wt : {without, alone, more, less}) add(*mineral, wt);
      for (std::size_t j = i + 1; j < kOxideCount; ++j) {
        OxideVector pair{};
        pair[i] = base[i] > 0 ? base[i] : 5;
        pair[j] = base[j] > 0 ? base[j] : 5;
        add(*mineral, pair);
        OxideVector without_pair = base;
        without_pair[i] = without_pair[j] = 0;
        add(*mineral, without_pair);
      }
    }
    for (int n = 0; n < random_per_example; ++n) {
      OxideVector wt = base;
      for (double& w : wt) w = (w > 0 ? w : 2) * kFactors[next_random() % std::size(kFactors)];
      add(*mineral, wt);
    }
  }
  return out;
}

// From the coldest and lowest to the hottest and highest conditions a run accepts.
inline std::vector<Conditions> stressing_conditions() {
  return {Conditions::at(6, 823),     Conditions::at(0.001, 274),   Conditions::at(1e-6, 1),
          Conditions::at(100, 2273),  Conditions::at(1000, 5000),  Conditions::at(12, 400)};
}

}  // namespace dovrel::testing
