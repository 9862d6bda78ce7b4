#include <gtest/gtest.h>

#include <cmath>

#include "models/checked_arithmetic.hpp"
#include "models/dispatcher.hpp"
#include "support/fake_models.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::fake_models;
using testing::RecordingConsole;

TEST(Calcmineral, RunsTheModelOfTheMineral) {
  OxideVector wt{};
  wt[MgO] = 50;
  RecordingConsole console;
  const auto r = evaluate_mineral(fake_models(), ol, wt, Conditions{}, console);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->end_names[0], "lin");
  EXPECT_DOUBLE_EQ(r->cats[MgO], 100);
}

TEST(Calcmineral, NoModelGivesNothing) {
  OxideVector wt{};
  RecordingConsole console;
  EXPECT_FALSE(evaluate_mineral(fake_models(), cpx, wt, Conditions{}, console));
}

TEST(Calcmineral, UndefinedArithmeticGivesNothing) {
  RecordingConsole console;
  OxideVector no_mg{};
  no_mg[SiO2] = 40;  // 40/0: division by zero
  EXPECT_FALSE(evaluate_mineral(fake_models(), g, no_mg, Conditions{}, console));
  OxideVector empty{};  // 0/0
  EXPECT_FALSE(evaluate_mineral(fake_models(), g, empty, Conditions{}, console));
  OxideVector fine{};
  fine[SiO2] = 40;
  fine[MgO] = 40;
  EXPECT_TRUE(evaluate_mineral(fake_models(), g, fine, Conditions{}, console));
}

// Takes the logarithm of SiO2 − 50 and hides a NaN behind the floor: the result is finite,
// but the arithmetic was undefined for less than 50 % SiO2.
ModelResult hiding_model(OxideVector& wt, const Evaluation&) {
  ModelResult r;
  r.nend = 1;
  const double ln = checked_log(wt[SiO2] - 50);
  r.ln_a[0] = std::isnan(ln) ? -30 : ln;
  return r;
}

TEST(Calcmineral, HiddenUndefinedArithmeticDecidesWhateverWasNotedBefore) {
  ModelSet set{"fake", "Fake", "", {}};
  set.models[ol] = &hiding_model;
  RecordingConsole console;
  OxideVector low{}, high{};
  low[SiO2] = 40;
  high[SiO2] = 60;
  struct Case {
    bool noted_before;  // undefined arithmetic the thread met before this evaluation
    OxideVector* wt;
    bool evaluated;
  };
  const Case cases[] = {
      {false, &low, false},  // the hidden log(-10) still fails the evaluation
      {false, &high, true},
      {true, &high, true},  // an earlier evaluation's fault does not count
      {true, &low, false},
  };
  for (const Case& c : cases) {
    clear_undefined_arithmetic();
    if (c.noted_before) note_undefined_arithmetic();
    EXPECT_EQ(evaluate_mineral(set, ol, *c.wt, Conditions{}, console).has_value(), c.evaluated)
        << "noted before " << c.noted_before << ", SiO2 " << (*c.wt)[SiO2];
  }
}

TEST(Calcmineral, CutsTextsTo80Characters) {
  OxideVector wt{};
  RecordingConsole console;
  const auto r = evaluate_mineral(fake_models(), mu, wt, Conditions{}, console);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->model_text, std::string(80, 'm'));
  EXPECT_EQ(r->ferric_text, std::string(80, 'f'));
  EXPECT_EQ(r->warning, std::string(80, 'w'));
}

}  // namespace
}  // namespace dovrel
