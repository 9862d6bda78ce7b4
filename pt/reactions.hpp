// The independent reactions among the end-members of an assemblage: an integer basis of the
// null space of their formula matrix.
#pragma once

#include <vector>

#include "thermo/dataset.hpp"

namespace dovrel::pt {

// One reaction: a coefficient per end-member, in the order of the compositions it came from;
// negative on the left (consumed), positive on the right (produced). Whole numbers without a
// common divisor, the first non-zero one negative.
using Reaction = std::vector<long long>;

// A basis of the reactions among the given compositions: as many as the compositions exceed
// the rank of their formula matrix. Exact: amounts are taken to 1e-4 of an atom, as the dataset
// gives them, and the elimination runs on fractions.
std::vector<Reaction> independent_reactions(const std::vector<thermo::Composition>& compositions);

}  // namespace dovrel::pt
