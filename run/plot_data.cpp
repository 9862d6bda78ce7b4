/*
 * Turns evaluated samples into plot data. plot_sample keeps a sample's name, mineral, oxygens,
 * cation values with their standard deviations, and end-member activities as the report shows
 * them. The other functions take the list of PlotSamples and one mineral. choices lists the names
 * that can be plotted for a quantity, and default_choices narrows many cations down to the four
 * with the widest range. series gives, for each chosen name, one value and one sd per sample of
 * that mineral, in the same order as sample_names.
 */
#include "run/plot_data.hpp"

#include <algorithm>

#include "output/end_members.hpp"
#include "output/fields.hpp"

namespace dovrel {

namespace {

constexpr std::size_t kDefaultCations = 4;

// The activity and sd of each end-member as the report prints them, and nothing where it
// prints dashes.
std::vector<EndMemberValue> end_member_values(const SampleEvaluation& evaluation) {
  std::vector<EndMemberValue> values;
  for (const EndMemberRow& row :
       end_member_rows(evaluation.result, evaluation.uncertainty)) {
    EndMemberValue value{row.name};
    if (row.reported) {
      value.activity = *row.activity;
      value.sd = *row.sd;
    }
    values.push_back(value);
  }
  return values;
}

template <class Visit>
void for_each_of(const std::vector<PlotSample>& samples, Mineral mineral, Visit visit) {
  for (const PlotSample& sample : samples)
    if (sample.mineral == mineral) visit(sample);
}

std::optional<Cation> cation_named(std::string_view name) {
  // Matches the names that cation_name gives. Any other name, such as an end-member's, gives
  // nothing.
  for (std::size_t i = 0; i < kOxideCount; ++i)
    if (cation_name(static_cast<Cation>(i)) == name) return static_cast<Cation>(i);
  return std::nullopt;
}

}  // namespace

std::string cation_name(Cation cation) {
  return std::string(without_blanks(kOxides[cation].cation_text));
}

std::optional<PlotSample> plot_sample(const SampleOutcome& outcome) {
  if (outcome.evaluation == nullptr || !outcome.mineral) return std::nullopt;
  const SampleEvaluation& evaluation = *outcome.evaluation;
  PlotSample sample{outcome.record.name, *outcome.mineral, evaluation.result.oxygens,
                    end_member_values(evaluation), evaluation.result.cats, {}};
  // The sd is the square root of the propagated variance.
  for (std::size_t i = 0; i < kOxideCount; ++i)
    sample.cation_sd[i] = std::sqrt(evaluation.uncertainty.cation_var[i]);
  return sample;
}

std::vector<Mineral> minerals_in(const std::vector<PlotSample>& samples) {
  // Each mineral appears once, in the order it is first met.
  std::vector<Mineral> minerals;
  for (const PlotSample& sample : samples)
    if (std::find(minerals.begin(), minerals.end(), sample.mineral) == minerals.end())
      minerals.push_back(sample.mineral);
  return minerals;
}

std::vector<std::string> choices(const std::vector<PlotSample>& samples, Mineral mineral,
                                 Quantity quantity) {
  std::vector<std::string> names;
  // Activity choices are the end-members with a non-NaN activity in some sample of the mineral,
  // each named once, in the order first met.
  if (quantity == Quantity::activity) {
    for_each_of(samples, mineral, [&](const PlotSample& sample) {
      for (const EndMemberValue& value : sample.end_members)
        if (!std::isnan(value.activity) &&
            std::find(names.begin(), names.end(), value.name) == names.end())
          names.emplace_back(value.name);
    });
    return names;
  }
  // Cation choices follow oxide order and keep only the cations that are non-zero in at least one
  // sample.
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    bool present = false;
    for_each_of(samples, mineral, [&](const PlotSample& sample) {
      present = present || sample.cations[i] != 0;
    });
    if (present) names.push_back(cation_name(static_cast<Cation>(i)));
  }
  return names;
}

std::vector<std::string> default_choices(const std::vector<PlotSample>& samples,
                                         Mineral mineral, Quantity quantity) {
  std::vector<std::string> names = choices(samples, mineral, quantity);
  if (quantity == Quantity::activity || names.size() <= kDefaultCations) return names;
  // The range, highest minus lowest, of the cation over the samples of the mineral. The name
  // always comes from choices, so cation_named finds it.
  const auto spread = [&](const std::string& name) {
    const Cation cation = *cation_named(name);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for_each_of(samples, mineral, [&](const PlotSample& sample) {
      low = std::min(low, sample.cations[cation]);
      high = std::max(high, sample.cations[cation]);
    });
    return high - low;
  };
  std::vector<std::string> by_spread = names;
  // A stable sort, so cations with equal spread keep their oxide order. For spreads a 0.5, b 0.1,
  // c 0.5, d 0.2, e 0.3, f 0 the top four are a, c, e, d.
  std::stable_sort(by_spread.begin(), by_spread.end(),
                   [&](const auto& a, const auto& b) { return spread(a) > spread(b); });
  by_spread.resize(kDefaultCations);
  // The four are returned in oxide order, not by spread: a, c, d, e in the example above.
  std::erase_if(names, [&](const std::string& name) {
    return std::find(by_spread.begin(), by_spread.end(), name) == by_spread.end();
  });
  return names;
}

std::vector<std::string> sample_names(const std::vector<PlotSample>& samples, Mineral mineral) {
  std::vector<std::string> names;
  for_each_of(samples, mineral, [&](const PlotSample& sample) { names.push_back(sample.name); });
  return names;
}

std::vector<Series> series(const std::vector<PlotSample>& samples, Mineral mineral,
                           Quantity quantity, const std::vector<std::string>& chosen) {
  std::vector<Series> all;
  for (const std::string& name : chosen) {
    Series one{name, {}, {}};
    const std::optional<Cation> cation = cation_named(name);
    for_each_of(samples, mineral, [&](const PlotSample& sample) {
      double value = kNoValue, sd = kNoValue;
      // A chosen name that is not a cation, or an end-member that a sample lacks, gives kNoValue,
      // so every series has one entry per sample. Where an end-member name occurs twice, the last
      // one wins.
      if (quantity == Quantity::cations && cation) {
        value = sample.cations[*cation];
        sd = sample.cation_sd[*cation];
      } else if (quantity == Quantity::activity) {
        for (const EndMemberValue& end_member : sample.end_members)
          if (end_member.name == name) {
            value = end_member.activity;
            sd = end_member.sd;
          }
      }
      one.value.push_back(value);
      one.sd.push_back(sd);
    });
    all.push_back(std::move(one));
  }
  return all;
}

}  // namespace dovrel
