#include <gtest/gtest.h>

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
