#include <gtest/gtest.h>

#include <cmath>

#include "output/end_members.hpp"

namespace dovrel {
namespace {

// The end-member rules of the report, one end-member per case, on one site.
TEST(EndMemberRows, ActivitySdAndWhetherTheReportPrintsNumbers) {
  struct Case {
    double a, gamma, s;
    bool has_activity;
    double sd;  // expected when there is an activity
    bool reported;
    bool has_percent = has_activity;
  };
  // actsd(x, 1) = x · max(0.025, 0.15 (1 − x)²).
  const double floor_006 = 0.06 * 0.15 * 0.94 * 0.94;  // 0.0079524, above s = 0.004
  const double floor_102 = 1.02 * 0.025;
  const double floor_5e9 = 5e-9 * 0.15 * (1 - 5e-9) * (1 - 5e-9);
  const Case cases[] = {
      {0.05, 1.2, 0.004, true, floor_006, true},
      {0.5, 1, 0.02, true, 0.02, true},           // floor 0.5 · 0.15 · 0.25 below s
      {0.85, 1.2, 0.01, true, floor_102, false},  // a·γ = 1.02 above 1.01
      {5e-9, 1, 0, true, floor_5e9, false},       // a at or below 1e-8
      {0.1, 1, 0.1, true, 0.1, false},            // a not above its sd (the floor is below)
      {0, 1.3, 0, false, 0, false},               // no activity at all
      // A coefficient that underflowed: a·γ is 0 or a denormal, and the sd no finite percent.
      {0.05, 0, 0.004, true, 0.004, false, false},
      {0.05, 1e-310, 0.004, true, 0.004, false, false},
  };
  for (const Case& c : cases) {
    ModelResult result;
    result.nend = 1;
    result.nsites = 1;
    result.end_names[0] = "em";
    result.gamma[0] = c.gamma;
    Uncertainty u;
    u.activity[0] = c.a;
    u.activity_var[0] = c.s * c.s;
    const EndMemberRows rows = end_member_rows(result, u);
    ASSERT_EQ(rows.size(), 1u);
    const EndMemberRow& row = rows[0];
    EXPECT_EQ(row.name, "em");
    EXPECT_EQ(row.ideal_activity, c.a);
    EXPECT_EQ(row.gamma, c.gamma);
    EXPECT_DOUBLE_EQ(row.propagated_sd, c.s);
    EXPECT_EQ(row.reported, c.reported) << c.a;
    ASSERT_EQ(row.activity.has_value(), c.has_activity) << c.a;
    EXPECT_EQ(row.sd.has_value(), c.has_activity);
    ASSERT_EQ(row.rel_sd_pct.has_value(), c.has_percent) << c.gamma;
    if (!c.has_activity) continue;
    EXPECT_DOUBLE_EQ(*row.activity, c.a * c.gamma) << c.a;
    EXPECT_NEAR(*row.sd, c.sd, 1e-15) << c.a;
    if (c.has_percent) {
      EXPECT_NEAR(*row.rel_sd_pct, 100 * c.sd / (c.a * c.gamma), 1e-9) << c.a;
    }
  }
}

TEST(EndMemberRows, OneRowPerEndMemberOfTheModel) {
  ModelResult result;
  result.nend = 3;
  result.end_names = {"py", "alm", "gr"};
  EXPECT_EQ(end_member_rows(result, Uncertainty{}).size(), 3u);
  result.nend = 0;
  EXPECT_TRUE(end_member_rows(result, Uncertainty{}).empty());
}

// Scapolite pads "me" to line up its report; a table or a Python caller looks the name up as
// "me". The report keeps the padding (the golden outputs hold it).
TEST(EndMemberRows, NamesComeWithoutTheReportsPadding) {
  ModelResult result;
  result.nend = 3;
  result.end_names = {"me ", "miz", " x "};
  const EndMemberRows rows = end_member_rows(result, Uncertainty{});
  EXPECT_EQ(rows[0].name, "me");
  EXPECT_EQ(rows[1].name, "miz");
  EXPECT_EQ(rows[2].name, "x");
}

}  // namespace
}  // namespace dovrel
