// The numbers of a run that the plot can show: for each evaluated sample, in input order, its
// end-members' activities and its cations, each with its standard deviation. No Qt in it.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.hpp"

namespace dovrel {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

struct EndMemberValue {
  std::string_view name;  // as the model names it
  double activity = kNoValue;  // a * gamma, as the report prints it; NaN where it prints "-"
  double sd = kNoValue;
};

struct PlotSample {
  std::string name;
  Mineral mineral{};
  double oxygens = 0;  // the formula's oxygen basis
  std::vector<EndMemberValue> end_members;
  OxideVector cations{};
  OxideVector cation_sd{};
};

// The sample's plot numbers, or nothing for a sample that was skipped.
std::optional<PlotSample> plot_sample(const SampleOutcome& outcome);

enum class Quantity { activity, cations };

struct Series {
  std::string name;  // end-member or cation
  std::vector<double> value, sd;  // one per sample of the mineral, NaN where there is none
};

// The minerals among the samples, in the order they first appear.
std::vector<Mineral> minerals_in(const std::vector<PlotSample>& samples);

// What can be chosen for a mineral: its end-members that have an activity in some sample, or
// its cations that are not zero in some sample (a trace of Cr or K too), in their usual order.
std::vector<std::string> choices(const std::vector<PlotSample>& samples, Mineral mineral,
                                 Quantity quantity);

// What is chosen before the user chooses: every end-member; the four cations that vary most
// along the samples (the zoning, not the framework cations).
std::vector<std::string> default_choices(const std::vector<PlotSample>& samples,
                                         Mineral mineral, Quantity quantity);

std::vector<std::string> sample_names(const std::vector<PlotSample>& samples, Mineral mineral);

// One series per chosen name, over the samples of the mineral in input order.
std::vector<Series> series(const std::vector<PlotSample>& samples, Mineral mineral,
                           Quantity quantity, const std::vector<std::string>& chosen);

// The cation's name as the report prints it, without its blanks ("Fe2").
std::string cation_name(Cation cation);

}  // namespace dovrel
