// Checks shared by the mineral model tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "models/model.hpp"

namespace dovrel::testing {

// The first n end-members against hand-worked ln a and RT ln γ (J).
template <std::size_t N>
void expect_end_members(const ModelResult& r, int n, const std::array<double, N>& ln_a,
                        const std::array<double, N>& rt_ln_gamma, double rt,
                        double ln_a_tolerance, double rt_ln_gamma_tolerance) {
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(r.end_names[k]);
    EXPECT_NEAR(r.ln_a[k], ln_a[k], ln_a_tolerance);
    EXPECT_NEAR(rt * std::log(r.gamma[k]), rt_ln_gamma[k], rt_ln_gamma_tolerance);
  }
}

}  // namespace dovrel::testing
