#include "thermo/properties.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dovrel::thermo {
namespace {

const EndMemberData& end_member(std::string_view name) {
  const EndMemberData* e = dataset62().find(name);
  if (e == nullptr) throw std::invalid_argument(std::string(name));
  return *e;
}

constexpr double kKelvinAtZeroCelsius = 273.15;

TEST(ThermoProperties, PublishedCheckValues) {
  struct Case {
    const char* name;
    double p_kbar, t_c;
    double g, v, s;  // kJ, kJ/kbar, kJ/K
  };
  const Case cases[] = {
      {"q", 1, 700, -976.0256, 2.361538, 0.1141993},
      {"q", 10, 500, -934.1791, 2.262635, 0.0957590},
      {"py", 10, 600, -6546.2232, 11.434440, 0.7130179},
      {"alm", 6, 550, -5599.5581, 11.635310, 0.7769649},
      {"ab", 5, 600, -4157.5464, 10.149246, 0.4956022},
      {"abh", 5, 600, -4156.3953, 10.171348, 0.5040608},
      {"an", 8, 700, -4470.0469, 10.098994, 0.5216972},
      {"ky", 8, 600, -2686.0750, 4.454670, 0.2582002},
      {"sill", 4, 650, -2718.5798, 5.017657, 0.2807333},
      {"mu", 6, 600, -6290.5767, 14.206509, 0.7430661},
      {"H2O", 6, 600, -359.0315, 2.122555, 0.1374099},
      {"H2O", 1, 400, -343.6635, 2.588914, 0.1309507},
      {"CO2", 5, 700, -539.4877, 4.557487, 0.1911155},
      {"ilm", 5, 600, -1351.0210, 3.213270, 0.2346156},
      {"dol", 10, 600, -2466.8823, 6.505235, 0.3729130},
  };
  // The values agree with an independent implementation to about 2 J in G: so G to 3 J, and
  // V and S to 2 J over 10 kbar and over 100 K.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.p_kbar << " kbar, " << c.t_c << " C");
    const Properties p = properties(end_member(c.name), c.p_kbar, c.t_c + kKelvinAtZeroCelsius);
    EXPECT_NEAR(p.g, c.g, 0.003);
    EXPECT_NEAR(p.v, c.v, 2e-4);
    EXPECT_NEAR(p.s, c.s, 2e-5);
  }
}

// S, V and Cp against central differences of G and S, on each branch: no order, Landau below
// and above T_c, Bragg–Williams with f = 0.9 and f = 0.5, with ΔH = W, and where its equation
// has three roots (cordierite at 2000 K), and both fluids, one where the liquid and vapour
// roots are searched for.
TEST(ThermoProperties, DerivativesOfG) {
  struct Case {
    const char* name;
    double p_kbar, t_k;
  };
  const Case cases[] = {
      {"py", 10, 873.15},  {"q", 10, 773.15},  {"q", 1, 973.15},   {"ab", 5, 873.15},
      {"sp", 3, 1073.15},  {"sill", 4, 923.15}, {"crd", 1, 2000},   {"H2O", 6, 873.15},
      {"H2O", 2, 573.15},  {"CO2", 5, 973.15},
  };
  constexpr double dp = 1e-3, dt = 1e-2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.p_kbar << " kbar, " << c.t_k << " K");
    const EndMemberData& e = end_member(c.name);
    const Properties at = properties(e, c.p_kbar, c.t_k);
    const Properties hotter = properties(e, c.p_kbar, c.t_k + dt);
    const Properties colder = properties(e, c.p_kbar, c.t_k - dt);
    const double v = (gibbs_energy(e, c.p_kbar + dp, c.t_k) -
                      gibbs_energy(e, c.p_kbar - dp, c.t_k)) / (2 * dp);
    EXPECT_EQ(gibbs_energy(e, c.p_kbar, c.t_k), at.g);
    // S and V are wanted to 1e-7 (kJ/K, kJ/kbar); the differences are closer than that.
    EXPECT_NEAR(at.s, -(hotter.g - colder.g) / (2 * dt), 1e-7);
    EXPECT_NEAR(at.v, v, 1e-7);
    EXPECT_NEAR(at.cp, c.t_k * (hotter.s - colder.s) / (2 * dt), 1e-6);
    EXPECT_NEAR(at.h, at.g + c.t_k * at.s, 1e-9);
  }
}

TEST(ThermoProperties, CombinationIsTheSumOfItsEndMembers) {
  const Dataset& d = dataset62();
  // The garnet model's made end-member kho: py − gr + andr.
  const Combination kho = {{1, *d.index_of("py")}, {-1, *d.index_of("gr")},
                           {1, *d.index_of("andr")}};
  const Properties py = properties(end_member("py"), 7, 900);
  const Properties gr = properties(end_member("gr"), 7, 900);
  const Properties andr = properties(end_member("andr"), 7, 900);
  const Properties sum = properties(d, kho, 7, 900);
  EXPECT_DOUBLE_EQ(sum.g, py.g - gr.g + andr.g);
  EXPECT_DOUBLE_EQ(sum.h, py.h - gr.h + andr.h);
  EXPECT_DOUBLE_EQ(sum.s, py.s - gr.s + andr.s);
  EXPECT_DOUBLE_EQ(sum.v, py.v - gr.v + andr.v);
  EXPECT_DOUBLE_EQ(sum.cp, py.cp - gr.cp + andr.cp);
}

// Below 1 kbar and 400 °C the equation of state can hold both a liquid and a vapour root; the
// one of lower G is taken. Water boils at 26 bar at 500 K and at 123 bar at 600 K.
TEST(ThermoProperties, WaterIsLiquidOrVapourByItsBoilingPressure) {
  struct Case {
    double p_kbar, t_k;
    bool liquid;
  };
  const Case cases[] = {
      {0.05, 500, true}, {0.05, 600, false}, {0.1, 600, false}, {0.2, 600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p_kbar << " kbar, " << c.t_k << " K");
    const double v = properties(end_member("H2O"), c.p_kbar, c.t_k).v;
    // Liquid water is near 2 kJ/kbar (20 cm³/mol); its vapour is tens of times larger.
    if (c.liquid) {
      EXPECT_LT(v, 3);
    } else {
      EXPECT_GT(v, 20);
    }
  }
}

TEST(ThermoProperties, FluidGIsContinuousWhereItsRootSearchChanges) {
  for (const char* name : {"H2O", "CO2"}) {
    SCOPED_TRACE(name);
    const Properties at = properties(end_member(name), 1, 673.15);
    const Properties below = properties(end_member(name), 1 - 1e-9, 673.15 - 1e-9);
    EXPECT_NEAR(below.g, at.g, 1e-8);
    EXPECT_NEAR(below.v, at.v, 1e-8);
    EXPECT_NEAR(below.s, at.s, 1e-8);
  }
}

TEST(ThermoProperties, FugacityTermIsGAboveOneBarG) {
  EXPECT_TRUE(is_fluid("H2O"));
  EXPECT_TRUE(is_fluid("CO2"));
  EXPECT_FALSE(is_fluid("q"));
  EXPECT_FALSE(is_fluid("h2o"));
  for (const char* name : {"H2O", "CO2"}) {
    SCOPED_TRACE(name);
    const EndMemberData& e = end_member(name);
    EXPECT_NEAR(gibbs_energy(e, 8, 900) - fluid_rt_ln_fugacity(name, 8, 900),
                gibbs_energy(e, 2, 900) - fluid_rt_ln_fugacity(name, 2, 900), 1e-9);
  }
  EXPECT_THROW(fluid_rt_ln_fugacity("q", 8, 900), std::invalid_argument);
}

TEST(ThermoProperties, AqueousSpeciesAndMeltsAreRefused) {
  for (const char* name : {"Na+", "qL", "lcL"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(properties(end_member(name), 5, 800), std::invalid_argument);
  }
}

// Pyrophyllite's thermal pressure outgrows its bulk modulus near 1900 K: above, the volume
// integral has no volume at 1 bar to start from, whatever P.
TEST(ThermoProperties, TaitEquationWithoutVolumeThrows) {
  EXPECT_NO_THROW(properties(end_member("prl"), 5, 1800));
  EXPECT_THROW(properties(end_member("prl"), 5, 1950), std::domain_error);
}

}  // namespace
}  // namespace dovrel::thermo
