// Undefined arithmetic is noted by the models' own code, so that builds without floating-point
// exception flags (WebAssembly) skip the same samples. Where the machine has the flags, they
// must agree with the notes sample for sample.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>

#include "formula/normalise.hpp"
#include "models/checked_arithmetic.hpp"
#include "models/dispatcher.hpp"
#include "support/recording_console.hpp"
#include "support/stressed_analyses.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

constexpr int kUndefinedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// A value the compiler cannot fold: the operation happens at run time, raising its flags.
double opaque(double x) {
  const volatile double y = x;
  return y;
}

TEST(CheckedArithmetic, NotesWhatTheFlagsWouldRaise) {
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    const char* what;
    std::function<double()> operation;
    bool undefined;
  };
  const Case cases[] = {
      {"log(0)", [] { return checked_log(opaque(0)); }, true},
      {"log(-1)", [] { return checked_log(opaque(-1)); }, true},
      {"log(1e-300)", [] { return checked_log(opaque(1e-300)); }, false},
      {"exp(710)", [] { return checked_exp(opaque(710)); }, true},
      {"exp(709)", [] { return checked_exp(opaque(709)); }, false},
      // Underflow is not undefined.
      {"exp(-800)", [] { return checked_exp(opaque(-800)); }, false},
      {"pow(0, -1)", [] { return checked_pow(opaque(0), opaque(-1)); }, true},
      {"pow(-8, 1/3)", [] { return checked_pow(opaque(-8), opaque(1.0 / 3)); }, true},
      {"pow(1e200, 2)", [] { return checked_pow(opaque(1e200), opaque(2)); }, true},
      {"pow(-2, 3)", [] { return checked_pow(opaque(-2), opaque(3)); }, false},
      {"sqrt(-1e-300)", [] { return checked_sqrt(opaque(-1e-300)); }, true},
      {"sqrt(0)", [] { return checked_sqrt(opaque(0)); }, false},
      {"1/0", [] { return checked_div(opaque(1), opaque(0)); }, true},
      {"0/0", [] { return checked_div(opaque(0), opaque(0)); }, true},
      {"max/0.5", [huge] { return checked_div(opaque(huge), opaque(0.5)); }, true},
      {"1/3", [] { return checked_div(opaque(1), opaque(3)); }, false},
  };
  for (const Case& c : cases) {
    clear_undefined_arithmetic();
    std::feclearexcept(FE_ALL_EXCEPT);
    const volatile double result = c.operation();
    static_cast<void>(result);
    EXPECT_EQ(met_undefined_arithmetic(), c.undefined) << c.what;
    EXPECT_EQ(std::fetestexcept(kUndefinedFlags) != 0, c.undefined) << c.what << " (flags)";
  }
  clear_undefined_arithmetic();
}

// Analyses whose undefined arithmetic the model hides: a division by zero that min and max
// drop from the amphibole's ferric limits, and the logarithm of a negative number inside the
// order-equation bisection of model set 2's biotite.
TEST(CheckedArithmetic, HiddenFaultsSkipTheSample) {
  constexpr OxideVector kHornblende{43.5, 1.2, 11.8, 0.05, 0, 14.2, 0.25, 11.6, 11.4, 1.6, 0.45};
  constexpr OxideVector kBiotite{35.6, 2.1, 18.9, 0.05, 0, 19.8, 0.2, 9.3, 0.02, 0.25, 9.2};
  struct Case {
    const char* what;
    const ModelSet& set;
    Mineral mineral;
    OxideVector wt;
  };
  OxideVector no_si_ca = kHornblende, no_mg = kBiotite, no_fe = kBiotite;
  no_si_ca[SiO2] = no_si_ca[CaO] = 0;
  no_mg[MgO] = 0;
  no_fe[FeO] = 0;
  const Case cases[] = {
      {"amphibole without Si and Ca, set 62", set62_models(), amph, no_si_ca},
      {"amphibole without Si and Ca, set 2", set2_models(), amph, no_si_ca},
      {"Mg-free biotite, set 2", set2_models(), bi, no_mg},
      {"Fe-free biotite, set 2", set2_models(), bi, no_fe},
  };
  RecordingConsole console;
  const Conditions conditions = Conditions::at(6, 823);
  for (const Case& c : cases) {
    OxideVector wt = c.wt;
    wtpercent(wt);
    OxideVector model_wt = wt;
    const ModelResult own = c.set.models[c.mineral](model_wt, Evaluation{conditions, console});
    bool finite = true;
    for (int e = 0; e < own.nend; ++e)
      finite = finite && std::isfinite(own.ln_a[e]) && std::isfinite(own.gamma[e]);
    EXPECT_TRUE(finite) << c.what << ": the fault is no longer hidden; pick another analysis";
    EXPECT_FALSE(evaluate_mineral(c.set, c.mineral, wt, conditions, console)) << c.what;
  }
}

// The rule the flags gave: undefined arithmetic raised anywhere in the model, or a result that
// is not finite.
bool flags_skip(const ModelSet& set, Mineral mineral, OxideVector wt,
                const Conditions& conditions, Console& console) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const ModelResult r = set.models[mineral](wt, Evaluation{conditions, console});
  if (std::fetestexcept(kUndefinedFlags) != 0) return true;
  for (double c : r.cats)
    if (!std::isfinite(c)) return true;
  for (double w : wt)
    if (!std::isfinite(w)) return true;
  for (int e = 0; e < r.nend; ++e)
    if (!std::isfinite(r.ln_a[e]) || !std::isfinite(r.gamma[e])) return true;
  return !std::isfinite(r.oxide_total) || !std::isfinite(r.cation_total) ||
         !std::isfinite(r.ferric_ratio);
}

class AgreesWithTheFlags : public ::testing::TestWithParam<const char*> {};

TEST_P(AgreesWithTheFlags, OnStressedAnalysesAndTheirUncertaintySteps) {
  const ModelSet& set = std::string_view(GetParam()) == "62" ? set62_models() : set2_models();
  const auto analyses = testing::stressed_analyses(DOVREL_EXAMPLES "/analyses.txt");
  RecordingConsole console;
  int evaluations = 0, skipped = 0, disagreements = 0;
  for (const Conditions& conditions : testing::stressing_conditions()) {
    for (const testing::StressedAnalysis& a : analyses) {
      // The analysis and each of the steps the uncertainty propagation takes from it.
      std::vector<OxideVector> variants{a.wt};
      for (std::size_t k = 0; k < kOxideCount; ++k) {
        if (!(a.wt[k] > 1e-6)) continue;
        variants.push_back(a.wt);
        variants.back()[k] += std::abs(a.wt[k]) > 1e-5 ? 0.001 * a.wt[k] : 1e-5;
      }
      for (const OxideVector& wt : variants) {
        ++evaluations;
        const bool by_flags = flags_skip(set, a.mineral, wt, conditions, console);
        OxideVector evaluated_wt = wt;
        const bool by_notes =
            !evaluate_mineral(set, a.mineral, evaluated_wt, conditions, console);
        skipped += by_notes ? 1 : 0;
        if (by_flags != by_notes && ++disagreements <= 5)
          ADD_FAILURE() << kMineralCodes[a.mineral] << " at " << conditions.pressure_kbar
                        << " kbar, " << conditions.temperature_k << " K: the flags "
                        << (by_flags ? "skip" : "evaluate") << " it, the notes do not";
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  // The stress reaches the faults: a good share of the evaluations are skipped.
  EXPECT_GT(skipped, evaluations / 50) << evaluations << " evaluations";
  std::feclearexcept(FE_ALL_EXCEPT);
}

INSTANTIATE_TEST_SUITE_P(ModelSets, AgreesWithTheFlags, ::testing::Values("62", "2"));

}  // namespace
}  // namespace dovrel
