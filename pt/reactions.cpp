/*
 * Computes an integer basis of the reactions among end-members, that is, the null space of their
 * element-by-end-member formula matrix. Amounts are rounded to 1e-4 and held as exact fractions.
 * The matrix is brought to reduced row echelon form by Gauss–Jordan elimination, and each
 * non-pivot column yields one reaction. Any product that would overflow 64 bits throws
 * std::overflow_error instead of producing wrong coefficients.
 */
#include "pt/reactions.hpp"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace dovrel::pt {

namespace {

// A fraction in lowest terms with a positive denominator. The formula amounts and the
// elimination of a few dozen end-members keep numerator and denominator far inside 64 bits;
// a product that would not fit is refused rather than wrapped.
class Fraction {
 public:
  // normalise keeps the sign in the numerator and divides out the gcd, so zero over any
  // denominator becomes 0/1 and equal values have equal fields.
  Fraction(long long numerator = 0, long long denominator = 1) : n_(numerator), d_(denominator) {
    normalise();
  }
  long long numerator() const { return n_; }
  long long denominator() const { return d_; }
  bool zero() const { return n_ == 0; }

  friend Fraction operator-(const Fraction& a, const Fraction& b) {
    const long long l = std::lcm(a.d_, b.d_);
    return {checked_mul(a.n_, l / a.d_) - checked_mul(b.n_, l / b.d_), l};
  }
  // Cancels across the two fractions before multiplying to keep the products small; a gcd of 0
  // arises only when both inputs are 0 and is treated as 1.
  friend Fraction operator*(const Fraction& a, const Fraction& b) {
    const long long g1 = std::gcd(a.n_, b.d_);
    const long long g2 = std::gcd(b.n_, a.d_);
    return {checked_mul(a.n_ / (g1 ? g1 : 1), b.n_ / (g2 ? g2 : 1)),
            checked_mul(a.d_ / (g2 ? g2 : 1), b.d_ / (g1 ? g1 : 1))};
  }
  // The elimination divides only by a pivot it found to be non-zero, so the reciprocal always has
  // a non-zero denominator.
  friend Fraction operator/(const Fraction& a, const Fraction& b) {
    return a * Fraction(b.d_, b.n_);
  }

 private:
  static long long checked_mul(long long a, long long b) {
    long long product = 0;
    if (__builtin_mul_overflow(a, b, &product))
      throw std::overflow_error("reaction coefficients too large");
    return product;
  }
  void normalise() {
    if (d_ < 0) {
      n_ = -n_;
      d_ = -d_;
    }
    const long long g = std::gcd(n_, d_);
    if (g > 1) {
      n_ /= g;
      d_ /= g;
    }
  }
  long long n_;
  long long d_;
};

constexpr double kAmountResolution = 1e4;  // the dataset gives amounts to four decimals

// Rounds to the nearest 1e-4; for example, 2.5 becomes 25000/10000, which the constructor reduces
// to 5/2.
Fraction amount(double value) {
  return {std::llround(value * kAmountResolution), static_cast<long long>(kAmountResolution)};
}

}  // namespace

std::vector<Reaction> independent_reactions(const std::vector<thermo::Composition>& compositions) {
  const std::size_t m = compositions.size();
  // Rows: elements; columns: end-members. Reduced to row echelon form in place.
  std::vector<std::vector<Fraction>> rows;
  // An element absent from every composition gives an all-zero row, which would not change the
  // null space, so it is skipped.
  for (std::size_t e = 0; e < thermo::kElementSlots; ++e) {
    std::vector<Fraction> row(m);
    bool any = false;
    for (std::size_t j = 0; j < m; ++j) {
      row[j] = amount(compositions[j][e]);
      any = any || !row[j].zero();
    }
    if (any) rows.push_back(std::move(row));
  }

  std::vector<std::size_t> pivot_columns;
  std::size_t rank = 0;
  // Gauss–Jordan: each pivot row is scaled to a leading 1 and its column is cleared in every other
  // row, above as well as below, so the free columns can be read off directly. The loop stops once
  // every row has a pivot.
  for (std::size_t col = 0; col < m && rank < rows.size(); ++col) {
    std::size_t pivot = rank;
    while (pivot < rows.size() && rows[pivot][col].zero()) ++pivot;
    if (pivot == rows.size()) continue;
    std::swap(rows[rank], rows[pivot]);
    const Fraction lead = rows[rank][col];
    for (Fraction& x : rows[rank]) x = x / lead;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r == rank || rows[r][col].zero()) continue;
      const Fraction factor = rows[r][col];
      for (std::size_t j = 0; j < m; ++j) rows[r][j] = rows[r][j] - factor * rows[rank][j];
    }
    pivot_columns.push_back(col);
    ++rank;
  }

  // One reaction per free column: that end-member once, the pivots solved for.
  std::vector<Reaction> reactions;
  std::vector<bool> is_pivot(m, false);
  for (const std::size_t c : pivot_columns) is_pivot[c] = true;
  // With one element at amounts 2 and 3 in two end-members, scaling gives the row [1, 3/2]. Column
  // 1 is free, so x = [−3/2, 1], which the lcm 2 turns into [−3, 2].
  for (std::size_t free = 0; free < m; ++free) {
    if (is_pivot[free]) continue;
    std::vector<Fraction> x(m);
    x[free] = Fraction(1);
    for (std::size_t r = 0; r < pivot_columns.size(); ++r)
      x[pivot_columns[r]] = Fraction(0) - rows[r][free];
    long long denominators = 1;
    for (const Fraction& f : x) denominators = std::lcm(denominators, f.denominator());
    Reaction reaction(m);
    long long divisor = 0;
    for (std::size_t j = 0; j < m; ++j) {
      reaction[j] = x[j].numerator() * (denominators / x[j].denominator());
      divisor = std::gcd(divisor, reaction[j]);
    }
    // The free coefficient is 1, so the gcd is never 0. Dividing by −gcd when the first non-zero
    // coefficient is positive makes that coefficient negative.
    long long first = 0;
    for (const long long c : reaction)
      if (c != 0) {
        first = c;
        break;
      }
    if (first > 0) divisor = -divisor;
    for (long long& c : reaction) c /= divisor;
    reactions.push_back(std::move(reaction));
  }
  return reactions;
}

}  // namespace dovrel::pt
