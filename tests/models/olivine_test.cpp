/*
 * Runs the shared olivine model on pure forsterite at 6 kbar and 823 K, checking its cations,
 * end-member activities, activity coefficients and report texts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/dispatcher.hpp"
#include "models/shared/models.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

const Conditions kAt550 = Conditions::at(6, 823);

// Forsterite Mg2SiO4: 57.30 MgO, 42.70 SiO2 (2 Mg, 1 Si on 4 oxygens to 3 decimals).
OxideVector forsterite() {
  // The weights are one mole of SiO2 and two of MgO, so normalising gives exactly 2 Mg and 1 Si.
  OxideVector wt{};
  wt[SiO2] = 60.09;
  wt[MgO] = 2 * 40.32;
  return wt;
}

TEST(Olivine, PureForsteriteFillsBothSitesWithMg) {
  OxideVector wt = forsterite();
  RecordingConsole console;
  const ModelResult r = shared::olivine(wt, {kAt550, console});
  EXPECT_EQ(r.nend, 2);
  EXPECT_EQ(r.nsites, 2);
  EXPECT_EQ(r.end_names[0], "fo");
  EXPECT_EQ(r.end_names[1], "fa");
  EXPECT_NEAR(r.cats[Mg], 2.0, 1e-12);
  EXPECT_NEAR(r.cats[Si], 1.0, 1e-12);
  EXPECT_NEAR(r.ln_a[0], 0.0, 1e-12);
  // With no Fe, the fa activity takes the −30 floor in place of ln 0.
  EXPECT_EQ(r.ln_a[1], -30);
  EXPECT_NEAR(r.gamma[0], 1.0, 1e-12);
  // 8000 J is the 4 kJ W on each of the two sites, with Fe at infinite dilution.
  EXPECT_NEAR(r.gamma[1], std::exp(8000 / kAt550.rt), 1e-12);
  EXPECT_EQ(r.model_text, "2-site mixing with reg solution W = 4 kJ per site");
  EXPECT_EQ(r.ferric_text, "Ferric from:  Cation Sum = 3 for 4 oxygens. Max Ratio = 0.1");
  EXPECT_TRUE(r.warning.empty());
}

}  // namespace
}  // namespace dovrel
