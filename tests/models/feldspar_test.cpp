#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "formula/normalise.hpp"
#include "models/dispatcher.hpp"
#include "models/set2/models.hpp"
#include "models/set62/models.hpp"
#include "support/recording_console.hpp"

namespace dovrel {
namespace {

using testing::RecordingConsole;

// Weight percents of a feldspar with site fractions an, ab and san on 8 oxygens
// (Ca an, Na ab, K san, Al 1 + an, Si 3 − an).
OxideVector feldspar_of(double an, double ab, double san) {
  OxideVector wt{};
  wt[SiO2] = (3 - an) * 60.09;
  wt[Al2O3] = (1 + an) / 2 * 101.94;
  wt[CaO] = an * 56.08;
  wt[Na2O] = ab / 2 * 61.98;
  wt[K2O] = san / 2 * 94.2;
  return wt;
}

Formula on_8_oxygens(const OxideVector& wt) {
  Formula f;
  oxnorm(wt, 8, f);
  return f;
}

double san_fraction(const OxideVector& wt) {
  const OxideVector c = on_8_oxygens(wt).cats;
  return c[K] / (c[Ca] + c[Na] + c[K]);
}

// The plagioclase transition temperature of an analysis, computed as the models compute it.
double transition_of(const OxideVector& wt) {
  const OxideVector c = on_8_oxygens(wt).cats;
  return 2632 * (c[Ca] / (c[Ca] + c[Na] + c[K]) - 0.12);
}

// The round composition lands a rounding step off an exact x(san) threshold: move K2O and
// Na2O by a few units in the last place until the normalised fraction is exactly `target`.
OxideVector with_exact_san(OxideVector wt, double target) {
  const OxideVector start = wt;
  for (int k = -20; k <= 20; ++k)
    for (int n = -20; n <= 20; ++n) {
      wt = start;
      for (int i = 0; i < std::abs(k); ++i) wt[K2O] = std::nextafter(wt[K2O], k > 0 ? 1e9 : 0);
      for (int i = 0; i < std::abs(n); ++i)
        wt[Na2O] = std::nextafter(wt[Na2O], n > 0 ? 1e9 : 0);
      if (san_fraction(wt) == target) return wt;
    }
  ADD_FAILURE() << "no analysis near the composition has x(san) = " << target;
  return start;
}

constexpr double kAt550 = 823;
constexpr double kAtTransition = 0;  // T is set to the analysis's own transition temperature

struct Case {
  const char* what;
  double an, ab, san;   // site fractions of the analysis
  double exact_san;     // > 0: nudge the analysis so that x(san) is exactly this
  double t_k, p_kbar;
  std::string_view model_text, warning;
  int nend;
  std::array<std::string_view, 3> names;
  std::array<double, 3> ln_a;
  std::array<double, 3> rt_ln_gamma;  // J
};

void check(const Case& c, Model model) {
  SCOPED_TRACE(c.what);
  OxideVector wt = feldspar_of(c.an, c.ab, c.san);
  if (c.exact_san > 0) wt = with_exact_san(wt, c.exact_san);
  const double t = c.t_k == kAtTransition ? transition_of(wt) : c.t_k;
  const Conditions at = Conditions::at(c.p_kbar, t);
  const OxideVector before = wt;
  RecordingConsole console;
  const ModelResult r = model(wt, {at, console});
  EXPECT_EQ(wt, before);
  EXPECT_EQ(r.model_text, c.model_text);
  EXPECT_EQ(r.ferric_text, "Ferric from:  all ferric");
  EXPECT_EQ(r.warning, c.warning);
  EXPECT_EQ(r.oxygens, 8);
  EXPECT_EQ(r.nsites, 1);
  ASSERT_EQ(r.nend, c.nend);
  for (int i = 0; i < c.nend; ++i) {
    SCOPED_TRACE(c.names[i]);
    EXPECT_EQ(r.end_names[i], c.names[i]);
    EXPECT_NEAR(r.ln_a[i], c.ln_a[i], 1e-9);
    EXPECT_NEAR(std::log(r.gamma[i]) * at.rt, c.rt_ln_gamma[i], 1e-5);
  }
  EXPECT_NEAR(r.cats[Si], 3 - c.an, 1e-9);
  EXPECT_TRUE(console.lines.empty());
}

// ln of the fractions: ln 0.6 = −0.5108256238, ln 0.38 = −0.9675840263, ln 0.65 = −0.4307829161,
// ln 0.3 = −1.203972804, ln 0.05 = −2.995732274, ln 0.2 = −1.609437912, ln 0.85 = −0.1625189295,
// ln 0.1 = −2.302585093, ln 0.5 = −0.6931471806, ln 0.4 = −0.9162907319, ln 0.8 = −0.2231435513.
constexpr std::string_view k62Text = "Marrick & Fennow 2003 model";
constexpr std::array<std::string_view, 3> k62Names{"ab", "an", "san"};

// At 823 K and 6 kbar: W(ab,san) = 1000·(25.1 − 8.8884 + 2.058) = 18269.6 J (19641.6 J at
// 10 kbar); E(ab) = 570 − 3390.76 = −2820.76 J; E(an) = 7030 − 3835.18 = 3194.82 J. With
// alpha(ab) = 0.643 an end-member at infinite dilution in another gets W·2α_k/(α_i + α_k).
const Case kSet62Cases[] = {
    {"anorthite: Ttr 2316 K above T, Ibar1; san keeps ln a 0 without K", 1, 0, 0, 0, kAt550,
     6, k62Text, "Ibar1 plag assumed", 3, k62Names, {-30, 0, 0},
     {15000 * 2 * 0.643 / 1.643 - 2820.76, 0, 40000}},
    {"albite: x(an) below 0.12 makes Ttr negative, Cbar1 with E(an)", 0, 1, 0, 0, kAt550, 6,
     k62Text, "Cbar1 plag assumed", 3, k62Names, {0, -30, -30},
     {0, 3100 * 2 / 1.643 + 3194.82, 18269.6 * 2 / 1.643}},
    {"sanidine at 10 kbar: alkali feldspar, no E(an), ln a(an) 0 since x(an) < 0.1", 0, 0, 1,
     0, kAt550, 10, k62Text, "Alkali feldspar assumed", 3, k62Names, {-30, 0, 0},
     {19641.6 * 2 * 0.643 / 1.643, 40000, 0}},
    {"An60 Ab38 Or2 Ibar1: ln a(san) 0 whatever K", 0.6, 0.38, 0.02, 0, kAt550, 6, k62Text,
     "Ibar1 plag assumed", 3, k62Names, {-0.9675840263, -0.5108256238, 0},
     {2849.590013, 1716.191586, 29682.59615}},
    {"An30 Ab65 Or5: Ttr 473.76 K below T, Cbar1", 0.3, 0.65, 0.05, 0, kAt550, 6, k62Text,
     "Cbar1 plag assumed", 3, k62Names, {-0.4307829161, -1.203972804, -2.995732274},
     {202.1569815, 5245.173869, 25121.84717}},
    {"An20 Ab60 Or20: alkali feldspar keeps ln a(an), drops E(an)", 0.2, 0.6, 0.2, 0, kAt550,
     6, k62Text, "Alkali feldspar assumed", 3, k62Names,
     {-0.5108256238, -1.609437912, -1.609437912}, {500.9116416, 6191.683004, 15257.70483}},
    {"x(san) exactly 0.1: alkali text, yet E(an) and ln a(an) stay", 0.05, 0.85, 0.1, 0.1,
     kAt550, 6, k62Text, "Alkali feldspar assumed", 3, k62Names,
     {-0.1625189295, -2.995732274, -2.302585093}, {214.5511567, 8768.376888, 17191.45452}},
    {"An50 Ab50 at T exactly Ttr (1000.16 K): Ibar1", 0.5, 0.5, 0, 0, kAtTransition, 6,
     k62Text, "Ibar1 plag assumed", 3, k62Names, {-0.6931471806, -0.6931471806, 0},
     {798.6425273, 2796.601011, 27788.42927}},
};

TEST(FeldsparSet62, Cases) {
  for (const Case& c : kSet62Cases) check(c, &set62::feldspar);
}

constexpr std::string_view kPlagText = "Marrick & Fennow 1992 model 1";
constexpr std::string_view kAlkaliText = "Sendrow & Ilverd 1969";
constexpr std::array<std::string_view, 3> kPlagNames{"an", "ab"};
constexpr std::array<std::string_view, 3> kAlkaliNames{"san", "ab"};

// At 823 K: x_tr = 0.00038·823 + 0.12 = 0.43274. Alkali feldspar: RT ln γ(san) =
// (1 − x)²[34910 + 2x(28790 − 34910)] − RT(1 − x)²[16.136 + 2x(18.251 − 16.136)]/8.3143.
const Case kSet2Cases[] = {
    {"An60 Ab40, I1", 0.6, 0.4, 0, 0, kAt550, 6, kPlagText, "plag is I1 structure", 2,
     kPlagNames, {-0.5108256238, -0.9162907319},
     {10000 * 0.16, 10000 * 0.36 - 9000 * 0.43274 * 0.43274}},
    {"An20 Ab80, C1", 0.2, 0.8, 0, 0, kAt550, 6, kPlagText, "plag is C1 structure", 2,
     kPlagNames, {-1.609437912, -0.2231435513},
     {1000 * 0.64 + 9000 * 0.56726 * 0.56726, 1000 * 0.04}},
    {"albite: Ttr negative, C1", 0, 1, 0, 0, kAt550, 6, kPlagText, "plag is C1 structure", 2,
     kPlagNames, {-30, 0}, {1000 + 9000 * 0.56726 * 0.56726, 0}},
    {"An50 Ab50 at T exactly Ttr (1000.16 K): I1", 0.5, 0.5, 0, 0, kAtTransition, 6,
     kPlagText, "plag is I1 structure", 2, kPlagNames, {-0.6931471806, -0.6931471806},
     {2500, 2500 - 9000 * 0.5000608 * 0.5000608}},
    {"Or60 Ab40: alkali feldspar, no text", 0, 0.4, 0.6, 0, kAt550, 6, kAlkaliText, "", 2,
     kAlkaliNames, {-0.5108256238, -0.9162907319}, {1951.56768, 7220.85948}},
    {"x(san) exactly 0.05: alkali feldspar", 0.3, 0.65, 0.05, 0.05, kAt550, 6, kAlkaliText,
     "", 2, kAlkaliNames, {-2.995732274, -0.4307829161}, {18811.71677, 2938.562524}},
};

TEST(FeldsparSet2, Cases) {
  for (const Case& c : kSet2Cases) check(c, &set2::feldspar);
}

const Model kBothSets[] = {&set62::feldspar, &set2::feldspar};

// The batch driver hands the model all iron as Fe2O3: it enters the formula, not the
// activities.
TEST(Feldspar, FerricIronChangesFormulaNotActivities) {
  for (const Model model : kBothSets) {
    OxideVector plain = feldspar_of(0.3, 0.67, 0.03);
    OxideVector ferric = plain;
    ferric[Fe2O3] = 0.5 * kFeOToFe2O3;
    RecordingConsole console;
    const Conditions at = Conditions::at(6, kAt550);
    const ModelResult a = model(plain, {at, console});
    const ModelResult b = model(ferric, {at, console});
    EXPECT_EQ(ferric[Fe2O3], 0.5 * kFeOToFe2O3);
    EXPECT_EQ(b.cats[Fe2], 0);
    EXPECT_GT(b.cats[Fe3], 0.006);
    EXPECT_LT(b.cats[Si], a.cats[Si]);
    for (int i = 0; i < a.nend; ++i) {
      EXPECT_NEAR(a.ln_a[i], b.ln_a[i], 1e-12);
      EXPECT_NEAR(a.gamma[i], b.gamma[i], 1e-12);
    }
  }
}

// Neither CaO, Na2O nor K2O: the site fractions are 0/0 and the sample is skipped.
TEST(Feldspar, NoCaNaKIsSkipped) {
  for (const ModelSet* set : {&set62_models(), &set2_models()}) {
    OxideVector wt{};
    wt[SiO2] = 60;
    wt[Al2O3] = 30;
    RecordingConsole console;
    EXPECT_FALSE(evaluate_mineral(*set, fsp, wt, Conditions::at(6, kAt550), console).has_value());
  }
}

}  // namespace
}  // namespace dovrel
